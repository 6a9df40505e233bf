#pragma once
// A skin element whose frame animation repeats forever; a callback set on it
// runs as soon as it is shown.

#include "world/SkinElement.h"

namespace pf {
class Action;
}

namespace vantelo_mzk {

class SkinElementLoop : public SkinElement {
public:
    // Retains the repeat-forever frame action.
    SkinElementLoop(pf::Sprite* sprite, pf::Array* actions, pf::Action* frameAction);
    ~SkinElementLoop() override;

    pf::Sprite* getSprite() override;

private:
    pf::Action* m_frameAction = nullptr;
};

} // namespace vantelo_mzk
