#pragma once
// The display bridge onto the engine's sprites. When a slot switches between
// two plain sprites, the sprite already in the scene stays and only takes the
// other's frame and anchor point.

#include "skeletal/display/IDisplayBridge.h"

#include "pf/base/Ref.h"

#include <optional>

namespace pf {
class Sprite;
class SpriteFrame;
} // namespace pf

namespace skeletal {

class NodeDisplayBridge : public IDisplayBridge, public pf::Ref {
public:
    NodeDisplayBridge() = default;
    ~NodeDisplayBridge() override;

    bool getVisible() override;
    void setVisible(bool visible) override;
    pf::Node* getDisplay() override;
    void setDisplay(pf::Ref* object) override;
    void dispose() override;
    void updateTransform(const pf::AffineTransform& matrix, const SkelTransform& transform) override;
    void updateColor(float alphaOffset, float redOffset, float greenOffset, float blueOffset, float alphaMultiplier,
                     float redMultiplier, float greenMultiplier, float blueMultiplier) override;
    void addDisplay(pf::Node* container, int index) override;
    void removeDisplay() override;

private:
    pf::Sprite* _baseSprite = nullptr;
    pf::SpriteFrame* _baseFrame = nullptr;
    std::optional<pf::Point> _baseAnchorPoint;
    pf::Sprite* _display = nullptr;
};

} // namespace skeletal
