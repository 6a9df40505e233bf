#pragma once
// A stack of skin elements shown together: each layer's sprite is a child of
// this element's (transparent) sprite, in layer order.

#include "world/SkinElement.h"

namespace vantelo_mzk {

class SkinElementComplex : public SkinElement {
public:
    // Retains the layer elements.
    SkinElementComplex(pf::Sprite* sprite, pf::Array* actions, pf::Array* layers);
    ~SkinElementComplex() override;

    pf::Sprite* getSprite() override;
    pf::Array* getLayers() const { return m_layers; }

private:
    pf::Array* m_layers = nullptr;
};

} // namespace vantelo_mzk
