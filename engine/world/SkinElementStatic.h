#pragma once
// A still skin element: one sprite frame and its extra actions.

#include "world/SkinElement.h"

namespace vantelo_mzk {

class SkinElementStatic : public SkinElement {
public:
    SkinElementStatic(pf::Sprite* sprite, pf::Array* actions) : SkinElement(kSkinTypeStatic, sprite, actions) {}
};

} // namespace vantelo_mzk
