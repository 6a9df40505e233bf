#pragma once
// Kind base of the components that show an object's named skin elements.

#include "components/Component.h"

namespace pf {
class CallFunc;
}

namespace vantelo_mzk {

class Skin;

class SkinComponent : public Component {
public:
    // True when the element exists and is now shown; the callback runs when
    // the element's animation ends, or at once when there is no element.
    virtual bool setSkin(const char* name, pf::CallFunc* callback) = 0;

    Skin* getSkin() const { return m_skin; }

protected:
    SkinComponent(Object* owner, pf::Dictionary* properties);
    ~SkinComponent() override;

private:
    Skin* m_skin = nullptr;
};

} // namespace vantelo_mzk
