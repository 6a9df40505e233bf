#pragma once
// One element of an object's own skin: a sprite kept for the element's whole
// life, and a callback run when its animation ends.

#include "pf/base/Ref.h"

namespace pf {
class CallFunc;
class Sprite;
} // namespace pf

namespace vantelo_mzk {

class SkinElementModel;

class SkinElement : public pf::Ref {
public:
    explicit SkinElement(SkinElementModel* model);
    ~SkinElement() override;

    virtual int getType() const { return m_type; }
    // The element's sprite with its actions restarted; an empty sprite when
    // the element has none.
    virtual pf::Sprite* getSprite();
    virtual pf::CallFunc* getCallback() const { return m_callback; }
    virtual void setCallback(pf::CallFunc* callback);

private:
    pf::CallFunc* m_callback = nullptr;
    int m_type = 2;
    pf::Sprite* m_sprite = nullptr;
};

} // namespace vantelo_mzk
