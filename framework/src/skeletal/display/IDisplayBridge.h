#pragma once
// What a slot needs of the scene graph: one display object it shows, placed in
// and taken out of the armature's display node, with the slot's matrix,
// visibility and colour.

#include "pf/base/Geometry.h"

namespace pf {
class Node;
class Ref;
} // namespace pf

namespace skeletal {

class SkelTransform;

class IDisplayBridge {
public:
    virtual bool getVisible() = 0;
    virtual void setVisible(bool visible) = 0;
    // The display currently shown, or null.
    virtual pf::Node* getDisplay() = 0;
    // Objects the bridge cannot show leave it without a display.
    virtual void setDisplay(pf::Ref* object) = 0;
    virtual void dispose() = 0;
    virtual void updateTransform(const pf::AffineTransform& matrix, const SkelTransform& transform) = 0;
    virtual void updateColor(float alphaOffset, float redOffset, float greenOffset, float blueOffset,
                             float alphaMultiplier, float redMultiplier, float greenMultiplier,
                             float blueMultiplier) = 0;
    // A negative index appends the display as the container's last child.
    virtual void addDisplay(pf::Node* container, int index) = 0;
    virtual void removeDisplay() = 0;
    virtual ~IDisplayBridge() = default;
};

} // namespace skeletal
