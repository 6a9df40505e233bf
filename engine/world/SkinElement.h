#pragma once
// One element of an object's own skin: a sprite kept for the element's whole
// life, the extra actions restarted on it each time it is shown, and a
// callback to run once when the element's animation is over. This base is
// also the whole of a still element.

#include "pf/base/Ref.h"

namespace pf {
class Array;
class CallFunc;
class Sprite;
} // namespace pf

namespace vantelo_mzk {

class SkinElement : public pf::Ref {
public:
    enum skinType {
        kSkinTypeOnce = 0,
        kSkinTypeLoop = 1,
        kSkinTypeStatic = 2,
        kSkinTypeComplex = 3,
    };

    // Retains the sprite (may be none) and the actions (may be none).
    SkinElement(int type, pf::Sprite* sprite, pf::Array* actions);
    ~SkinElement() override;

    virtual int getType() const { return m_type; }
    // The sprite with its actions restarted; an empty sprite when the element has none.
    virtual pf::Sprite* getSprite();
    virtual pf::CallFunc* getCallback() const { return m_callback; }
    // Retains the new callback and releases the previous one.
    virtual void setCallback(pf::CallFunc* callback);

    bool hasSprite() const { return m_sprite != nullptr; }

protected:
    // Clears the callback and hands over its reference (none when unset).
    pf::CallFunc* takeCallback();

private:
    pf::CallFunc* m_callback = nullptr;
    int m_type = kSkinTypeStatic;
    pf::Sprite* m_sprite = nullptr;
    pf::Array* m_actions = nullptr;
    // Shown instead of a missing sprite; kept so callers always get a live node.
    pf::Sprite* m_emptySprite = nullptr;
};

} // namespace vantelo_mzk
