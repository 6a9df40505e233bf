#include "HUD/HUDPermanent.h"

#include "KZFormat.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/ProgressTimer.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"

#include <cmath>

namespace {

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

vantelo_mzk::Player* currentPlayer()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

} // namespace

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

    if (pf::SpriteFrameCache::shared()->spriteFrameByName("HUD-jauge.png") &&
        pf::SpriteFrameCache::shared()->spriteFrameByName("HUD-jauge-spinner.png")) {
        timerGauge = pf::Sprite::createWithSpriteFrameName("HUD-jauge.png");
        timerGauge->setScale(s);
        timerGauge->setPosition(timerPlace());
        timerGauge->setVisible(false);
        addChild(timerGauge);
        const pf::Size g = timerGauge->getContentSize();
        timerRing = pf::ProgressTimer::create(pf::Sprite::createWithSpriteFrameName("HUD-jauge-spinner.png"));
        timerRing->setType(pf::kProgressTimerTypeRadial);
        timerRing->setReverseDirection(true);
        timerRing->setPercentage(100);
        timerRing->setPosition(pf::Point(g.width / 2, g.height / 2));
        timerGauge->addChild(timerRing);
        timerLabel = pf::LabelBMFont::create("", "distancecounter.fnt");
        if (timerLabel) {
            timerLabel->setPosition(pf::Point(g.width / 2, g.height * 0.6f));
            timerGauge->addChild(timerLabel);
        } else {
            kz::log("HUDPermanent: font distancecounter.fnt missing, the timed gauge shows no seconds");
        }
    } else {
        kz::log("HUDPermanent: frames HUD-jauge.png or HUD-jauge-spinner.png missing, no timed gauge");
    }
    return true;
}

pf::Point HUDPermanent::timerPlace() const
{
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    const float width = timerGauge ? timerGauge->getContentSize().width : 0;
    return pf::Point(width * 0.5f * s + 10 * s, win.height - 35 * s);
}

void HUDPermanent::start()
{
    if (vantelo_mzk::Player* player = currentPlayer()) player->addJaugeDelegate(this);
}

void HUDPermanent::stop()
{
    if (vantelo_mzk::Player* player = currentPlayer()) player->removeJaugeDelegate(this);
}

void HUDPermanent::startJauge(float seconds)
{
    if (!timerGauge) return;
    timerTotal = seconds;
    timerRing->setPercentage(100);
    timerGauge->setVisible(true);
    timerSecondsShown = static_cast<int>(seconds);
    if (timerLabel) timerLabel->setString(kz::createWithFormat("%d", timerSecondsShown));
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const pf::Size win = pf::Director::shared()->getWinSize();
    timerGauge->setPosition(game && !game->getFtuIsCompleted() ? pf::Point(win.width / 2, win.height / 2)
                                                               : timerPlace());
}

void HUDPermanent::updateJauge(float secondsLeft)
{
    if (!timerGauge || !timerGauge->isVisible()) return;
    // A zero-length period shows an empty ring.
    timerRing->setPercentage(timerTotal > 0 ? secondsLeft * 100 / timerTotal : 0);
    // The number only ever goes down during a period.
    const int ceiling = static_cast<int>(std::ceil(secondsLeft));
    if (timerSecondsShown > ceiling) {
        timerSecondsShown = ceiling;
        if (timerLabel) timerLabel->setString(kz::createWithFormat("%d", ceiling));
    }
    if (secondsLeft <= 0) {
        if (timerLabel) timerLabel->setString("0");
        stopJauge();
    }
}

void HUDPermanent::stopJauge()
{
    if (timerGauge && timerGauge->isVisible()) timerGauge->setVisible(false);
}

bool HUDPermanent::MilestoneJauge_noMoreMilestones()
{
    if (!milestoneGauge) return false;
    milestoneGauge->setDelegate(nullptr);
    milestoneGauge->removeFromParentAndCleanup(true);
    milestoneGauge = nullptr;
    return true;
}
