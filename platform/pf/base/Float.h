#pragma once
// Boxed float, for rates and bridge parameters.

#include "pf/base/Ref.h"

namespace pf {

class Float : public Ref {
public:
    explicit Float(float value) : m_value(value) {}

    static Float* create(float value);

    float getValue() const { return m_value; }
    // True for another Float holding the same value.
    bool isEqual(const Ref* other) const;

    Ref* copy() override;

private:
    float m_value = 0.0f;
};

} // namespace pf
