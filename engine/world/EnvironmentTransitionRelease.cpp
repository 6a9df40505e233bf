#include "world/EnvironmentTransitionRelease.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Truck.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"

#include "KZFrameAnimation.h"

#include "pf/actions/Animate.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"

namespace vantelo_mzk {

namespace {
const char* const kSheet = "truck_out.plist";

enum Step { kAnimate = 0, kAnimating = 1, kLetOut = 2, kRunAway = 3 };
} // namespace

EnvironmentTransitionRelease::~EnvironmentTransitionRelease()
{
    // The batch belongs to the world layer; it is held only so a world torn
    // down before the hero is out leaves nothing dangling here.
    pf::safeRelease(m_batchNode);
    pf::safeRelease(m_texture);
}

void EnvironmentTransitionRelease::startCall()
{
    Breadcrumbs::leave("transition_release");
    m_batchNode = addTruckBatch(kSheet);
    pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet);
    pf::assignRetained(m_texture, texture);
    m_step = kAnimate;
}

void EnvironmentTransitionRelease::updateCall(float /*dt*/)
{
    const float s = scale();
    Player* p = player();
    Truck* t = truck();
    switch (m_step) {
    case kAnimate: {
        m_step = kAnimating;
        pf::Sprite* sprite = truckSprite("truck-out-1.png");
        if (!sprite || !m_batchNode) {
            // Without the artwork the hero is let out at once.
            finish();
            break;
        }
        sprite->runAction(pf::Sequence::createWithTwoActions(
            kz::loadFrameAnimation("truck-out-%i.png", 0.08f, 1, -1, 1),
            pf::CallFunc::create(this, callfunc_selector(EnvironmentTransitionRelease::finish))));
        m_batchNode->addChild(sprite);
        break;
    }
    case kLetOut:
        if (p) {
            p->setVisible(true);
            p->setCanRun(true);
            p->slow(false);
            if (t) p->setPositionX(t->getPositionX() - 30.0f * s);
            p->setSpecialState(GameManager::kSpecialStateOnFoot);
        }
        m_step = kRunAway;
        dropBatch();
        environments()->explodeObjects();
        break;
    case kRunAway:
        // Held by a wall he can only jump, with the touches still off, the
        // hero would never get clear: the player gets them back there.
        if (p && t && (p->getPositionX() > t->getPositionX() + 100.0f * s || p->getRightHit())) {
            t->start();
            end();
        }
        break;
    default:
        break;
    }
}

void EnvironmentTransitionRelease::finish()
{
    m_step = kLetOut;
}

void EnvironmentTransitionRelease::dropBatch()
{
    if (!m_batchNode) return;
    m_batchNode->removeFromParentAndCleanup(true);
    pf::safeRelease(m_batchNode);
}

void EnvironmentTransitionRelease::endCall()
{
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
    if (m_texture) {
        pf::TextureCache::shared()->removeTexture(m_texture);
        pf::safeRelease(m_texture);
    }
    setTouchSensitive(true);
}

} // namespace vantelo_mzk
