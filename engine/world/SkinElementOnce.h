#pragma once
// A skin element whose frame animation plays once; a callback set on it runs
// when the last frame has been shown.

#include "world/SkinElement.h"

namespace pf {
class FiniteTimeAction;
}

namespace vantelo_mzk {

class SkinElementOnce : public SkinElement {
public:
    // Retains the frame animation.
    SkinElementOnce(pf::Sprite* sprite, pf::FiniteTimeAction* frameAction);
    ~SkinElementOnce() override;

    pf::Sprite* getSprite() override;

private:
    pf::FiniteTimeAction* m_frameAction = nullptr;
};

} // namespace vantelo_mzk
