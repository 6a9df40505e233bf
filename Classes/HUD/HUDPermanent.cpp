/*
 * Keeps the run's lasting display in step with the game. init builds the parts once, leaving out
 * those whose art is missing; start subscribes to game notifications and to the player's timed
 * gauge, then refresh writes the current numbers, and stop ends both subscriptions. Events then
 * slide the top bar in or out, rewrite a label, or add and drop the best-score badge. The bar
 * moves as one node, while the timed gauge and the milestone gauge hang on the layer itself and
 * stay put. Until the tutorial is complete, the multiplier, the distance and the milestone gauge
 * are hidden.
 */
#include "HUD/HUDPermanent.h"

#include "HUD/PauseButton.h"
#include "KZFormat.h"
#include "Views/BestScore/BestScore.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/EnvironmentTransitionStart.h"
#include "pf/actions/Actions.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/ProgressTimer.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"

#include <cmath>

namespace {

constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// No game manager counts as a tutorial still running, so the parts it hides stay hidden.
bool ftuCompleted()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game && game->getFtuIsCompleted();
}

vantelo_mzk::Player* currentPlayer()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

// Lets null through, so a label whose font is missing can be wrapped directly. Each use is paired
// with a release in the destructor or, for the badge, in removeBestScore.
template <class T> T* retained(T* node)
{
    if (node) node->retain();
    return node;
}

pf::LabelBMFont* bitmapLabel(const char* font)
{
    pf::LabelBMFont* label = pf::LabelBMFont::create("", font);
    if (!label) kz::log("HUDPermanent: font %s missing, its label is left out", font);
    return label;
}

} // namespace

HUDPermanent* HUDPermanent::create()
{
    return pf::createAutoreleased<HUDPermanent>();
}

HUDPermanent::HUDPermanent()
{
    // The listener stays registered from construction to destruction, unlike the notifications and
    // the gauge delegate, which follow start and stop.
    BGameManager::addListener(this);
}

HUDPermanent::~HUDPermanent()
{
    // Unsubscribing comes first, so no notification arrives while the parts are being released.
    // The children then go before the sheet's frames leave the cache.
    stop();
    pf::safeRelease(coinLabel);
    pf::safeRelease(distanceLabel);
    pf::safeRelease(multiplierLabel);
    pf::safeRelease(multiplierIcon);
    pf::safeRelease(bestScoreNode);
    removeAllChildrenWithCleanup(true);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    BGameManager::removeListener(this);
}

bool HUDPermanent::init()
{
    if (!HUD::init()) return false;
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    // The bar covers the top quarter: on a screen 320 high it is 80 tall, rests at 240 when shown
    // and at 320, just off the top, when hidden. Its children are placed in its own coordinates.
    const float T = win.height / 4;

    topBar = pf::Node::create();
    topBar->setContentSize(pf::Size(win.width, T));
    topBar->setAnchorPoint(pf::Point(0, 0));
    topBar->setPosition(pf::Point(0, 3 * win.height / 4));
    addChild(topBar);
    topBar->setVisible(false);
    hideHUD();

    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet))
        kz::log("HUDPermanent: sheet %s missing, its parts are left out", kSheet);

    pauseButton = PauseButton::createWithSpriteFrameName("HUD-permanent-pause.png");
    const pf::Size pause = pauseButton ? pauseButton->getContentSize() : pf::Size();
    // Leaves 12 scaled units to the right edge and to the top. On a screen 480 wide, with a button
    // 40 wide and a scale of 1, x is 480 - 52 = 428.
    const pf::Point pauseAt(win.width - (pause.width + 12) * s, T - (pause.height + 12) * s);
    if (pauseButton) {
        pauseButton->setScale(s);
        pauseButton->setAnchorPoint(pf::Point(0, 0));
        pauseButton->setPosition(pauseAt);
        topBar->addChild(pauseButton);
        pauseButton->startTouch();
    }

    multiplierNode = pf::Node::create();
    multiplierNode->setPosition(pf::Point(pauseAt.x - 17 * s, pauseAt.y + 13 * s));
    // The node carries the scale, so the icon and label inside it use unscaled offsets, and the
    // pulse on a new bonus grows both together.
    multiplierNode->setScale(s);
    topBar->addChild(multiplierNode);
    if (pf::SpriteFrameCache::shared()->spriteFrameByName("HUD-accMultiplicator.png")) {
        multiplierIcon = retained(pf::Sprite::createWithSpriteFrameName("HUD-accMultiplicator.png"));
        multiplierIcon->setPosition(pf::Point(0, 0));
        multiplierNode->addChild(multiplierIcon);
    } else {
        kz::log("HUDPermanent: frame HUD-accMultiplicator.png missing, left out");
    }
    const pf::Point iconAt = multiplierIcon ? multiplierIcon->getPosition() : pf::Point();
    multiplierLabel = retained(pf::LabelTTF::create("", kFont, 8));
    multiplierLabel->setPosition(pf::Point(iconAt.x - 4, iconAt.y + 6));
    multiplierNode->addChild(multiplierLabel);
    writeMultiplier(BGameManager::sharedBManager()->getNbAccelerator());
    if (!ftuCompleted()) {
        if (multiplierIcon) multiplierIcon->setVisible(false);
        multiplierLabel->setVisible(false);
    }

    const float iconWidth = multiplierIcon ? multiplierIcon->getContentSize().width : 0;
    distanceLabel = retained(bitmapLabel("distancecounter.fnt"));
    if (distanceLabel) {
        distanceLabel->setScale(s);
        // Anchored at its right end, so the number grows to the left, away from the pause button,
        // as digits are added.
        distanceLabel->setAnchorPoint(pf::Point(1, 0));
        distanceLabel->setPosition(
            pf::Point(pauseAt.x - 17 * s - iconWidth * s + 15 * s, pauseAt.y + (pause.height / 2) * s - 15 * s));
        topBar->addChild(distanceLabel);
    }

    pf::Sprite* coin = pf::Sprite::create("img-coin-big.png");
    pf::Point coinAt(pauseAt.x + pause.width * s / 2, T - 40 * s);
    float coinWidth = 0;
    if (coin) {
        coin->setScale(0.65f * s);
        coin->setAnchorPoint(pf::Point(0.5f, 1));
        coin->setPosition(coinAt);
        coinWidth = coin->getContentSize().width;
        topBar->addChild(coin);
    } else {
        kz::log("HUDPermanent: image img-coin-big.png missing, left out");
    }
    coinLabel = retained(bitmapLabel("coincounter.fnt"));
    if (coinLabel) {
        coinLabel->setScale(s);
        coinLabel->setAnchorPoint(pf::Point(1, 1));
        coinLabel->setPosition(pf::Point(coinAt.x - (coinWidth / 2 * 0.65f + 6 * s), coinAt.y + 3 * s));
        topBar->addChild(coinLabel);
    }

    // Both frames or no gauge: timerRing is therefore set whenever timerGauge is, and the gauge
    // methods test only timerGauge.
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
        timerLabel = bitmapLabel("distancecounter.fnt");
        if (timerLabel) {
            timerLabel->setPosition(pf::Point(g.width / 2, g.height * 0.6f));
            timerGauge->addChild(timerLabel);
        }
    } else {
        kz::log("HUDPermanent: frames HUD-jauge.png or HUD-jauge-spinner.png missing, no timed gauge");
    }

    milestoneGauge = MilestoneJauge::create();
    if (milestoneGauge) {
        milestoneGauge->setPosition(pf::Point(win.width / 2, 20 * s));
        milestoneGauge->setDelegate(this);
        addChild(milestoneGauge);
    }

    // Checked again because the distance label and the milestone gauge did not exist at the
    // earlier test. ftuIsComplete turns these parts back on.
    if (!ftuCompleted()) {
        if (multiplierIcon) multiplierIcon->setVisible(false);
        if (distanceLabel) distanceLabel->setVisible(false);
        if (milestoneGauge) milestoneGauge->setVisible(false);
    }
    return true;
}

pf::Point HUDPermanent::timerPlace() const
{
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    const float width = timerGauge ? timerGauge->getContentSize().width : 0;
    // Half the scaled width plus 10 puts the left edge 10 scaled units from the screen side: a
    // gauge 60 wide at scale 1 is centred at x = 40. The sprite must exist by then, or its width
    // counts as 0.
    return pf::Point(width * 0.5f * s + 10 * s, win.height - 35 * s);
}

void HUDPermanent::start()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    using GM = vantelo_mzk::GameManager;
    center->addObserver(this, notification_selector(HUDPermanent::displayIndicator),
                        BGameManager::kHUDPermanentShowIndicatorNotification);
    center->addObserver(this, notification_selector(HUDPermanent::updateCoins), GM::kUpdateCoinsNotification);
    center->addObserver(this, notification_selector(HUDPermanent::distanceUpdate), GM::kDistanceUpdatedNotification);
    center->addObserver(this, notification_selector(HUDPermanent::playerReleasedOrResurected),
                        GM::kPlayerReleaseNotification);
    center->addObserver(this, notification_selector(HUDPermanent::playerReleasedOrResurected),
                        GM::kPlayerResurectNotification);
    center->addObserver(this, notification_selector(HUDPermanent::onHideHUD), GM::kSpecialStateStartNotification);
    center->addObserver(this, notification_selector(HUDPermanent::onShowHUD),
                        GM::kSpecialStateTransitionEndNotification);
    center->addObserver(this, notification_selector(HUDPermanent::onHideHUD), BGameManager::kShowPopupNotification);
    center->addObserver(this, notification_selector(HUDPermanent::onShowHUD), BGameManager::kHidePopupNotification);
    center->addObserver(this, notification_selector(HUDPermanent::ftuIsComplete), GM::kFtuIsCompleteNotification);
    center->addObserver(this, notification_selector(HUDPermanent::gameStart),
                        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationBegin);
    center->addObserver(this, notification_selector(HUDPermanent::playerCatchedOrDead),
                        GM::kPlayerCatchedNotification);
    center->addObserver(this, notification_selector(HUDPermanent::playerCatchedOrDead), GM::kPlayerDeadNotification);
    if (vantelo_mzk::Player* player = currentPlayer()) {
        // A second start keeps one registration.
        player->removeJaugeDelegate(this);
        player->addJaugeDelegate(this);
    }
    // Catches up on coins and distance counted before the observers were in place.
    refresh();
}

void HUDPermanent::stop()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    if (vantelo_mzk::Player* player = currentPlayer()) player->removeJaugeDelegate(this);
}

void HUDPermanent::refresh()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    if (!game) return;
    // The counts are wrapped like notification objects, so they pass through the same handlers and
    // the same test for unchanged numbers.
    updateCoins(pf::Integer::create(game->getCoinCount()));
    distanceUpdate(pf::Integer::create(game->getDistance()));
}

void HUDPermanent::setVisible(bool visible)
{
    if (pauseButton) pauseButton->setVisible(visible);
    HUD::setVisible(visible);
}

void HUDPermanent::updateCoins(pf::Ref* count)
{
    const int coins = vantelo_mzk::Notifier::intValue(count);
    // coinsShown starts at -1, so a first count of 0 is still written. distanceUpdate works the
    // same way.
    if (!coinLabel || coins == coinsShown) return;
    coinsShown = coins;
    coinLabel->setString(kz::createWithFormat("%i", coins));
}

void HUDPermanent::distanceUpdate(pf::Ref* distance)
{
    const int metres = vantelo_mzk::Notifier::intValue(distance);
    if (!distanceLabel || metres == distanceShown) return;
    distanceShown = metres;
    distanceLabel->setString(kz::createWithFormat("%i", metres));
}

void HUDPermanent::displayIndicator(pf::Ref*)
{
    // Nothing else in this class makes the bar visible; before this, showHUD only moves an unseen
    // bar.
    topBar->setVisible(true);
    showHUD();
}

void HUDPermanent::showHUD()
{
    const pf::Size win = pf::Director::shared()->getWinSize();
    // The earlier slide is stopped first, or two moves would pull the bar at the same time. The
    // new one starts from where the bar stands, even halfway, and takes the full 0.8 s.
    topBar->stopAllActions();
    topBar->runAction(pf::MoveTo::create(kSlideSeconds, pf::Point(0, win.height - win.height / 4)));
}

void HUDPermanent::hideHUD()
{
    const pf::Size win = pf::Director::shared()->getWinSize();
    topBar->stopAllActions();
    topBar->runAction(pf::MoveTo::create(kSlideSeconds, pf::Point(0, win.height)));
}

// Hides are not counted: a single show brings the bar back, however many hides came before.
void HUDPermanent::onHideHUD(pf::Ref*)
{
    hideHUD();
}

void HUDPermanent::onShowHUD(pf::Ref*)
{
    showHUD();
}

void HUDPermanent::ftuIsComplete(pf::Ref*)
{
    // Each part is tested because missing art leaves it null, and the milestone gauge may already
    // have been taken away.
    if (multiplierIcon) multiplierIcon->setVisible(true);
    if (multiplierLabel) multiplierLabel->setVisible(true);
    if (distanceLabel) distanceLabel->setVisible(true);
    if (milestoneGauge) milestoneGauge->setVisible(true);
}

void HUDPermanent::gameStart(pf::Ref*)
{
    // With the tutorial done, a new run shows these parts without waiting for the completion
    // notice. The count is rewritten either way.
    if (ftuCompleted() && multiplierIcon && distanceLabel) ftuIsComplete();
    writeMultiplier(BGameManager::sharedBManager()->getNbAccelerator());
}

void HUDPermanent::writeMultiplier(int count)
{
    if (multiplierLabel) multiplierLabel->setString(kz::createWithFormat("%d", count));
}

void HUDPermanent::BGameManager_onAcceleratorBonusUpdate(float count)
{
    const float s = gameScale();
    // A new bonus cuts off a pulse still running. Both scale targets are absolute, so repeated
    // bonuses still end at s and never add up.
    multiplierNode->stopAllActions();
    multiplierNode->runAction(
        pf::Sequence::create({pf::ScaleTo::create(0.5f, 1.5f * s), pf::ScaleTo::create(0.3f, s)}));
    // Fractions are cut, not rounded: 2.9 shows 2.
    writeMultiplier(static_cast<int>(count));
}

void HUDPermanent::playerCatchedOrDead(pf::Ref*)
{
    // A death while caught keeps one badge.
    removeBestScore();
    BestScore* badge = BestScore::createBestScoreNode();
    if (!badge) return;
    bestScoreNode = retained(badge);
    badge->setPosition(pf::Point(0, 0));
    addChild(badge);
    badge->setDisplayType(0);
}

void HUDPermanent::removeBestScore()
{
    if (!bestScoreNode) return;
    // The retain taken with the badge keeps the node valid through its removal; safeRelease then
    // gives it up.
    bestScoreNode->removeFromParentAndCleanup(true);
    pf::safeRelease(bestScoreNode);
}

void HUDPermanent::playerReleasedOrResurected(pf::Ref*)
{
    removeBestScore();
    showHUD();
}

void HUDPermanent::startJauge(float seconds)
{
    if (!timerGauge) return;
    timerTotal = seconds;
    timerRing->setPercentage(100);
    timerGauge->setVisible(true);
    // Cut down to whole seconds, while updateJauge rounds up: a period of 7.5 s starts at 7 and
    // keeps that number until 6 s are left, when the ceiling first falls below it.
    timerSecondsShown = static_cast<int>(seconds);
    if (timerLabel) timerLabel->setString(kz::createWithFormat("%d", timerSecondsShown));
    const pf::Size win = pf::Director::shared()->getWinSize();
    // During the tutorial the gauge stands in the middle of the screen, afterwards in the top left
    // corner.
    timerGauge->setPosition(!ftuCompleted() ? pf::Point(win.width / 2, win.height / 2) : timerPlace());
}

void HUDPermanent::updateJauge(float secondsLeft)
{
    // A hidden gauge ignores updates, so one that arrives after stopJauge changes nothing until
    // startJauge shows the gauge again.
    if (!timerGauge || !timerGauge->isVisible()) return;
    // A zero-length period shows an empty ring.
    timerRing->setPercentage(timerTotal > 0 ? secondsLeft * 100 / timerTotal : 0);
    // The number only ever goes down during a period.
    const int ceiling = static_cast<int>(std::ceil(secondsLeft));
    if (timerSecondsShown > ceiling) {
        timerSecondsShown = ceiling;
        if (timerLabel) timerLabel->setString(kz::createWithFormat("%d", ceiling));
    }
    // An overshoot such as -1.5 has a ceiling of -1; writing 0 replaces it before the gauge is
    // hidden.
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
    // The delegate is cleared first, so the departing gauge cannot call back here. This class
    // holds no retain on it, so the pointer has to be nulled with the removal; ftuIsComplete and a
    // second call both test it.
    milestoneGauge->setDelegate(nullptr);
    milestoneGauge->removeFromParentAndCleanup(true);
    milestoneGauge = nullptr;
    return true;
}
