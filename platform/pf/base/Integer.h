#pragma once
// Boxed integer: the usual notification payload and container element.

#include "pf/base/BoxedValue.h"

namespace pf {

class Integer : public BoxedValue<Integer, int> {
public:
    using BoxedValue::BoxedValue;
};

} // namespace pf
