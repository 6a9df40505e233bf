#pragma once
// Boxed integer: the usual notification payload and container element.

#include "pf/base/Ref.h"

namespace pf {

class Integer : public Ref {
public:
    explicit Integer(int value) : m_value(value) {}

    static Integer* create(int value);

    int getValue() const { return m_value; }
    // True for another Integer holding the same value.
    bool isEqual(const Ref* other) const;

    Ref* copy() override;

private:
    int m_value = 0;
};

} // namespace pf
