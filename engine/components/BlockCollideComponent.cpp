/*
 * Handles contact with an obstacle in two ways. A player who breaks blocks explodes the object,
 * and the uber state adds a post chosen by the type name. Otherwise the contact goes to the skin,
 * replace and behaviour components of the same object, and a hit on the right side is posted at
 * most once per component.
 */
#include "components/BlockCollideComponent.h"

#include "components/BehaviourComponent.h"
#include "components/CollideSide.h"
#include "components/ReplaceComponent.h"
#include "components/SkinComponent.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "objects/Object.h"
#include "player/Player.h"

namespace vantelo_mzk {

namespace {
bool isHedgehog(const std::string& name)
{
    // Matches a prefix, so "hedgehog2" passes too, while a shorter name does not.
    return name.compare(0, 8, "hedgehog") == 0;
}
} // namespace

BlockCollideComponent::BlockCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void BlockCollideComponent::collide(Player* player, int side, pf::Point penetration)
{
    Object* object = getObject();
    const std::string& name = object->getTypeName();
    if (player->isBreakBlocks()) {
        if (player->isUber()) {
            if (isHedgehog(name))
                Notifier::post(GameManager::kUbberHitHedgeHogNotification);
            else if (name == "bird")
                Notifier::post(GameManager::kUbberHitBirdNotification);
            else
                Notifier::post(GameManager::kUbberHitBlockNotification);
        }
        explodeObject();
        return;
    }
    const int state = player->getSpecialState();
    if (state == 1 || state == 2 || state == 3)
        Notifier::postInt(GameManager::kSpecialStateEndDestroyedNotification, state);
    if (SkinComponent* skin = skinComponent()) skin->setSkin("onCollide", nullptr);
    // Replace runs before the behaviour, so an action that sets the velocity has the last word.
    if (ReplaceComponent* replace = replaceComponent()) replace->replace(player, side, penetration);
    if (BehaviourComponent* behaviour = behaviourComponent()) behaviour->action(player, side);
    // The right side means the player's centre lies left of the object's.
    if (name != "bird" && !isHedgehog(name) && !m_touched && side == kCollideSideRight) {
        m_touched = true;
        Notifier::post(GameManager::kTouchBlockNotification);
    }
}

} // namespace vantelo_mzk
