/*
 * Looks up the skin model named by the "skin" property and owns the Skin built from it.
 */
#include "components/SkinComponent.h"

#include "components/ComponentKind.h"
#include "world/Skin.h"
#include "world/SkinManager.h"

namespace vantelo_mzk {

SkinComponent::SkinComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindSkin)
{
    const std::string name = propertyValue(properties, "skin");
    // An unknown name leaves m_skin null, so users of getSkin must check it.
    if (SkinModel* model = SkinManager::sharedManager()->getSkinModel(name.c_str())) m_skin = new Skin(model);
}

SkinComponent::~SkinComponent()
{
    pf::safeRelease(m_skin);
}

} // namespace vantelo_mzk
