#pragma once
// Boxed double, for parsed numbers that need the precision.

#include "pf/base/BoxedValue.h"

namespace pf {

class Double : public BoxedValue<Double, double> {
public:
    using BoxedValue::BoxedValue;
};

} // namespace pf
