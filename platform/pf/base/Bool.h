#pragma once
// Boxed flag, for bridge parameters and parsed values.

#include "pf/base/BoxedValue.h"

namespace pf {

class Bool : public BoxedValue<Bool, bool> {
public:
    using BoxedValue::BoxedValue;
};

} // namespace pf
