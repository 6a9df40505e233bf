/*
 * Finds a skin element by name and hands it to the object, together with the callback for the end
 * of its animation.
 */
#include "components/StandardSkinComponent.h"

#include "objects/Object.h"
#include "world/Skin.h"
#include "world/SkinElement.h"

#include "pf/actions/CallFunc.h"

namespace vantelo_mzk {

StandardSkinComponent::StandardSkinComponent(Object* owner, pf::Dictionary* properties)
    : SkinComponent(owner, properties)
{
}

bool StandardSkinComponent::setSkin(const char* name, pf::CallFunc* callback)
{
    Skin* skin = getSkin();
    SkinElement* element = skin ? skin->getElement(name ? name : "default") : nullptr;
    if (!element) {
        // With nothing to show, no animation will end, so the callback runs now and a caller
        // waiting for it still goes on.
        if (callback) callback->execute();
        return false;
    }
    if (callback) element->setCallback(callback);
    if (Object* object = getObject()) object->setSkinElement(element);
    return true;
}

} // namespace vantelo_mzk
