#pragma once
// Boxed float, for rates and bridge parameters.

#include "pf/base/BoxedValue.h"

namespace pf {

class Float : public BoxedValue<Float, float> {
public:
    using BoxedValue::BoxedValue;
};

} // namespace pf
