#pragma once
// Boxed Size, for sizes kept in containers.

#include "pf/base/BoxedValue.h"
#include "pf/base/Geometry.h"

namespace pf {

class SizeValue : public BoxedValue<SizeValue, Size> {
public:
    using BoxedValue::BoxedValue;
};

} // namespace pf
