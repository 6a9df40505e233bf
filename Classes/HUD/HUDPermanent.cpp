#include "HUD/HUDPermanent.h"

#include "KZFormat.h"
#include "core/GameManager.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"

HUDPermanent* HUDPermanent::create()
{
    return pf::createAutoreleased<HUDPermanent>();
}

HUDPermanent::~HUDPermanent()
{
    stop();
    removeAllChildrenWithCleanup(true);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
}

bool HUDPermanent::init()
{
    if (!HUD::init()) return false;
    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet))
        kz::log("HUDPermanent: sheet %s missing, its parts are left out", kSheet);
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const float s = game ? game->getScale() : 1.0f;
    const pf::Size win = pf::Director::shared()->getWinSize();
    milestoneGauge = MilestoneJauge::create();
    if (milestoneGauge) {
        milestoneGauge->setPosition(pf::Point(win.width / 2, 20 * s));
        milestoneGauge->setDelegate(this);
        addChild(milestoneGauge);
    }
    return true;
}

bool HUDPermanent::MilestoneJauge_noMoreMilestones()
{
    if (!milestoneGauge) return false;
    milestoneGauge->setDelegate(nullptr);
    milestoneGauge->removeFromParentAndCleanup(true);
    milestoneGauge = nullptr;
    return true;
}
