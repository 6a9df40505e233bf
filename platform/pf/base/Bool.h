#pragma once
// Boxed flag, for bridge parameters and parsed values.

#include "pf/base/Ref.h"

namespace pf {

class Bool : public Ref {
public:
    explicit Bool(bool value) : m_value(value) {}

    static Bool* create(bool value);

    bool getValue() const { return m_value; }
    // True for another Bool holding the same value.
    bool isEqual(const Ref* other) const;

    Ref* copy() override;

private:
    bool m_value = false;
};

} // namespace pf
