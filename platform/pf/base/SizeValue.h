#pragma once
// Boxed Size, for sizes kept in containers.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

namespace pf {

class SizeValue : public Ref {
public:
    explicit SizeValue(const Size& value) : m_value(value) {}

    static SizeValue* create(const Size& value);

    Size getValue() const { return m_value; }
    // True for another SizeValue holding the same value.
    bool isEqual(const Ref* other) const;

    Ref* copy() override;

private:
    Size m_value;
};

} // namespace pf
