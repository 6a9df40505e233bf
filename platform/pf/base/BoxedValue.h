#pragma once
// What every boxed plain value (flag, number, size) does: hold one value,
// compare by kind and value, and copy. Each box is its own class, so a
// payload's kind is found with a dynamic_cast.

#include "pf/base/Ref.h"

namespace pf {

template <class Self, class T> class BoxedValue : public Ref {
public:
    explicit BoxedValue(const T& value) : m_value(value) {}

    static Self* create(const T& value)
    {
        auto* boxed = new Self(value);
        boxed->autorelease();
        return boxed;
    }

    T getValue() const { return m_value; }
    // True for another box of the same kind holding the same value.
    bool isEqual(const Ref* other) const
    {
        const auto* boxed = dynamic_cast<const Self*>(other);
        return boxed && boxed->getValue() == m_value;
    }

    Ref* copy() override { return new Self(m_value); }

protected:
    // For a box its owner refills while no one else holds it.
    void replaceValue(const T& value) { m_value = value; }

private:
    T m_value;
};

} // namespace pf
