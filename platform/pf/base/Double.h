#pragma once
// Boxed double, for parsed numbers that need the precision.

#include "pf/base/Ref.h"

namespace pf {

class Double : public Ref {
public:
    explicit Double(double value) : m_value(value) {}

    static Double* create(double value);

    double getValue() const { return m_value; }
    // True for another Double holding the same value.
    bool isEqual(const Ref* other) const;

    Ref* copy() override;

private:
    double m_value = 0.0;
};

} // namespace pf
