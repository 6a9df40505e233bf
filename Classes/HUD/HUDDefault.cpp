/*
 * Runs the start countdown, the truck warning, the hint hand, the sausage row and the booster
 * buttons of a run. Notifications trigger most changes, while update() advances the countdown and
 * measures the gap to the truck every frame. The countdown ends in go(), whose start notification
 * comes back to gameStart() and turns the warning on. start() and stop() attach and detach the
 * observers, the frame update and the tutorial delegate. Missing sheets or frames leave out their
 * pictures, and the logic goes on.
 */
#include "HUD/HUDDefault.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Progression/FtuManager.h"
#include "HUD/MushroomButton.h"
#include "HUD/UbberButton.h"
#include "HUD/UbberInfoButton.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "pf/actions/Actions.h"
#include "pf/base/Integer.h"
#include "KZFormat.h"
#include "Scenes/Popup/ItemPush/ItemPushPopup.h"
#include "core/Engine.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "world/EnvironmentTransitionStart.h"

#include <algorithm>
#include <string>

const char* const HUDDefault::kHUDDefaultStartCountDownNotification =
    "HUDDefault::kHUDDefaultStartCountDownNotification";

// Counts the live HUDs, so that the sheet they share is unloaded only with the last one.
int HUDDefault::s_count = 0;

namespace {

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// A batch on a sheet, or none when the sheet is missing: what it would hold
// is left out and the countdown still runs.
pf::SpriteBatchNode* batchOn(pf::Node* parent, const char* sheet, unsigned int capacity, int z)
{
    pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(sheet);
    if (!texture) {
        kz::log("HUDDefault: sheet %s missing, its pictures are left out", sheet);
        return nullptr;
    }
    pf::SpriteBatchNode* batch = pf::SpriteBatchNode::createWithTexture(texture, capacity);
    parent->addChild(batch, z);
    return batch;
}

} // namespace

HUDDefault* HUDDefault::create()
{
    return pf::createAutoreleased<HUDDefault>();
}

HUDDefault::HUDDefault()
{
    ++s_count;
}

// The children go before the sheets are unloaded, so no sprite of this HUD is left in the scene
// when its frames are dropped. The releases match the retains made in init(), setPushPopup() and
// updateUberButton().
HUDDefault::~HUDDefault()
{
    stop();
    hideMushrooms();
    removeAllChildrenWithCleanup(true);
    pf::safeRelease(handSprite);
    pf::safeRelease(uberHintSprite);
    pf::safeRelease(pushPopup);
    pf::safeRelease(uberButton);
    pf::safeRelease(warningSprite);
    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    frames->removeSpriteFramesFromFile(kFtuSheet);
    // Tested before the decrement, so 1 means this is the last HUD alive.
    if (s_count == 1) frames->removeSpriteFramesFromFile(kHudSheet);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    --s_count;
}

bool HUDDefault::init()
{
    if (!HUD::init()) return false;
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kFtuSheet))
        kz::log("HUDDefault: sheet %s missing, no hint hand", kFtuSheet);
    // Both frames are checked first, so the hand and its hint exist together or not at all.
    if (pf::SpriteFrameCache::shared()->spriteFrameByName("ftu_hand_uber.png") &&
        pf::SpriteFrameCache::shared()->spriteFrameByName("ftu_uber.png")) {
        handSprite = pf::Sprite::createWithSpriteFrameName("ftu_hand_uber.png");
        handSprite->retain();
        handSprite->setScale(0.3f * s);
        // The place is remembered because stopAnnimationHand() puts the hand back here after a
        // loop cut off midway.
        handPlace =
            pf::Point(win.width / 2 - handSprite->getContentSize().width * 0.5f * s + 40 * s, win.height - 43 * s);
        handSprite->setPosition(handPlace);
        handSprite->setOpacity(200);
        handSprite->setVisible(false);
        handSprite->setAnchorPoint(pf::Point(0, 1));
        addChild(handSprite);
        uberHintSprite = pf::Sprite::createWithSpriteFrameName("ftu_uber.png");
        uberHintSprite->retain();
        uberHintSprite->setScale(0.5f * s);
        uberHintSprite->setAnchorPoint(pf::Point(0, 0.5f));
        uberHintSprite->setVisible(false);
        uberHintSprite->setOpacity(200);
        uberHintSprite->setPosition(handPlace);
        addChild(uberHintSprite);
    } else {
        kz::log("HUDDefault: frames ftu_hand_uber.png or ftu_uber.png missing, no hint hand");
    }
    chronoBatchNode = batchOn(this, kChronoSheet, 5, 0);
    hudNode = pf::Node::create();
    addChild(hudNode);
    hudBatchNode = batchOn(this, kHudSheet, 20, 1);
    // A second batch on the same sheet lets the sausage row slide by itself. The warning and the
    // info button sit in the first batch, which stays in place.
    hudBatchNodeSausage = batchOn(this, kHudSheet, 20, 1);
    // The row starts above the screen and slides in when the HUD shows.
    if (hudBatchNodeSausage)
        hudBatchNodeSausage->setPosition(pf::Point(hudBatchNode ? hudBatchNode->getPositionX() : 0, 100 * s));
    // Starts at the same height above the screen as the sausage batch, because slideRow() moves
    // the two together.
    hudNode->setPosition(pf::Point(hudNode->getPositionX(), 100 * s));

    uberButton = UbberButton::create(hudBatchNodeSausage, hudNode);
    if (uberButton) {
        uberButton->retain();
        addChild(uberButton);
    }
    if (hudBatchNode && pf::SpriteFrameCache::shared()->spriteFrameByName("HUD-warning-1.png")) {
        warningSprite = pf::Sprite::createWithSpriteFrameName("HUD-warning-1.png");
        warningSprite->retain();
        warningSprite->setScale(s);
        warningSprite->setAnchorPoint(pf::Point(0, 0.5f));
        warningSprite->setPosition(
            pf::Point(12 * s, win.height - 60 * s - (warningSprite->getContentSize().height - 5) * s / 2));
        warningSprite->setVisible(false);
        hudBatchNode->addChild(warningSprite);
    } else {
        kz::log("HUDDefault: frame HUD-warning-1.png missing, no truck warning");
    }
    // Only upgrades bought before the run reach this; during the run the
    // purchase comes through updateWithBuyInGame.
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(HUDDefault::uberUpgraded),
                                                  ItemsManager::kItemManagerUberUpgradeNotification);
    return true;
}

void HUDDefault::setPushPopup(ItemPushPopup* popup)
{
    // Retained before the old one is released, so that setting the popup already held does not
    // destroy it.
    if (popup) popup->retain();
    pf::safeRelease(pushPopup);
    pushPopup = popup;
}

void HUDDefault::start()
{
    // A second start would register the observers and the delegate twice, and each event would
    // then be handled twice.
    if (m_started) return;
    m_started = true;
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HUDDefault::startCountDown), kHUDDefaultStartCountDownNotification);
    center->addObserver(this, notification_selector(HUDDefault::gameStart),
                        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotification);
    center->addObserver(this, notification_selector(HUDDefault::updateAnim), "update_anim");
    center->addObserver(this, notification_selector(HUDDefault::updateSausages), "update_sausages");
    center->addObserver(this, notification_selector(HUDDefault::updateSausagesSuit), "update_sausagesSuit");
    center->addObserver(this, notification_selector(HUDDefault::onHideHUD),
                        vantelo_mzk::GameManager::kSpecialStateStartNotification);
    center->addObserver(this, notification_selector(HUDDefault::onShowHUD), BGameManager::kHUDDefaultShowHUDAfterMush);
    center->addObserver(this, notification_selector(HUDDefault::ftuIsCompleted),
                        vantelo_mzk::GameManager::kFtuIsCompleteNotification);
    center->addObserver(this, notification_selector(HUDDefault::onShowMushrooms),
                        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    scheduleUpdate();
    // Brings the row to the current count at once, without waiting for the next sausage
    // notification.
    refresh();
    if (warningSprite) warningSprite->resumeSchedulerAndActions();
    FtuManager::addDelegate(this);
}

// Can be called repeatedly and also runs from the destructor. The countdown step and the
// gameStarted flag are left as they are.
void HUDDefault::stop()
{
    truckVeryNear = false;
    stopAnnimationHand();
    unscheduleUpdate();
    if (warningSprite) warningSprite->setVisible(false);
    m_started = false;
    pf::NotificationCenter::shared()->removeAllObservers(this);
    FtuManager::removeDelegate(this);
}

// chronoStep names the step to play next, not the one on screen. While 3 is shown the step is
// already 1, so 1 maps to 3, 0 to 2 and 3 to 1; during GO the answer is 0.
int HUDDefault::getCountdownNumber() const
{
    if (!chronoRunning) return 0;
    switch (chronoStep) {
    case 1:
        return 3;
    case 0:
        return 2;
    case 3:
        return 1;
    default:
        return 0;
    }
}

std::string HUDDefault::getChronoFrame() const
{
    return chronoSprite ? chronoSprite->getFrameName() : std::string();
}

void HUDDefault::startCountDown(pf::Ref*)
{
    showChrono();
}

void HUDDefault::showPicture(const char* frame, const pf::Point& at)
{
    // A picture exists only if the batch did when it was made, so the batch needs no check here.
    if (chronoSprite) chronoBatchNode->removeChild(chronoSprite, true);
    chronoSprite = nullptr;
    if (!chronoBatchNode) return;
    if (!pf::SpriteFrameCache::shared()->spriteFrameByName(frame)) {
        kz::log("HUDDefault: frame %s missing, the countdown step shows nothing", frame);
        return;
    }
    chronoSprite = pf::Sprite::createWithSpriteFrameName(frame);
    chronoSprite->setScale(1.5f * gameScale());
    chronoSprite->setPosition(at);
    chronoBatchNode->addChild(chronoSprite);
}

// Walks the steps 2, 1, 0, 3, 4, 5. The first call shows 3 at once and each later step waits a
// second, so 2 comes at 1 s, 1 at 2 s, GO at 3 s, and the picture goes away at 4 s. Calls that
// come too early return without changing anything, which lets update() call this every frame.
void HUDDefault::showChrono()
{
    const pf::Size win = pf::Director::shared()->getWinSize();
    const float s = gameScale();
    const pf::Point centre(win.width / 2, win.height / 2);
    const pf::Point low(win.width / 2, win.height / 1.5f - 60 * s);
    switch (chronoStep) {
    case 2:
        chronoRunning = true;
        showPicture("start-3.png", centre);
        chronoStep = 1;
        break;
    case 1:
        if (chronoElapsed < 1.0f) return;
        showPicture("start-2.png", centre);
        chronoStep = 0;
        break;
    case 0:
        if (chronoElapsed < 1.0f) return;
        showPicture("start-1.png", low);
        chronoStep = 3;
        break;
    case 3:
        if (chronoElapsed < 1.0f) return;
        chronoStep = 4;
        saidGo = true;
        go();
        break;
    case 4:
        if (chronoElapsed < 1.0f) return;
        hideChrono();
        return;
    default:
        return;
    }
    // Reached only when a step was taken, so each picture gets its own full second.
    chronoElapsed = 0.0f;
}

void HUDDefault::hideChrono()
{
    vantelo_mzk::Notifier::post(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown);
    // Step 5 matches no case above, so a later start notification does not run the countdown
    // again.
    chronoStep = 5;
    chronoRunning = false;
    if (chronoSprite) chronoBatchNode->removeChild(chronoSprite, true);
    chronoSprite = nullptr;
}

void HUDDefault::update(float dt)
{
    BGameManager* game = BGameManager::sharedBManager();
    vantelo_mzk::World* world = game->getWorld();
    const vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    const bool uber = player && player->isUber();
    // Done before the early return for mushroom runs below, so the hand goes away there too once
    // the uber is on.
    if (uber) stopAnnimationHand();
    if (chronoRunning) {
        showChrono();
        const vantelo_mzk::Engine* engine = BGameManager::sharedBManager()->getEngine();
        // Time stands still while the engine is paused; a missing engine counts as running.
        if (!engine || !engine->getPause()) chronoElapsed += dt;
    }
    // In the clouds of a mushroom run the warning is left as it is.
    if (game->getSpecialState() == vantelo_mzk::GameManager::kSpecialStateMushroom) return;
    updateWarning();
    const bool vehicle = player && player->getSpecialState() != vantelo_mzk::GameManager::kSpecialStateOnFoot;
    // The hint shows only while the warning is at full size and the hero runs on foot without the
    // uber. Both calls are cheap to repeat each frame, since they return early when nothing
    // changes.
    if (truckVeryNear && !uber && !vehicle)
        annimationHand();
    else
        stopAnnimationHand();
}

void HUDDefault::updateWarning()
{
    BGameManager* game = BGameManager::sharedBManager();
    vantelo_mzk::World* world = game->getWorld();
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    vantelo_mzk::Truck* truck = world ? world->getTruck() : nullptr;
    if (!player || !truck || !warningSprite) return;
    const float s = game->getScale();
    // The gap is counted in double blocks, which makes the limits below independent of the screen
    // scale. With a block size of 32 and a scale of 1, a distance of 640 gives 640 / 64 = 10.
    const float gap =
        (player->getPositionX() - truck->getPositionX()) / (2.0f * static_cast<float>(game->getBlockSize()) * s);
    if (gap > 12) truckVeryNear = false;
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    if (!gameStarted || gap > 12) {
        warningSprite->setVisible(false);
        sound->stopTruckNear();
        return;
    }
    // Between 10 and 12 nothing changes: a visible warning stays and a hidden one stays hidden, so
    // it does not flicker at a single limit.
    if (gap >= 10) return;
    // A full-size warning stays full size until the gap reaches 8 again.
    float k = 0;
    // Example of approach and retreat: gap 9 gives 0.6, gap 5 gives 0.8, gap 2 gives 1.0, and
    // going back to 6 still gives 1.0 because the warning is already at full size.
    if (gap >= 8) {
        k = 0.6f;
        truckVeryNear = false;
    } else if (gap > 3 && warningScale != s) {
        k = 0.8f;
        truckVeryNear = false;
    } else if (gap >= 0) {
        k = 1.0f;
    }
    k *= s;
    // A factor of 0 means the hero is behind the truck, and the warning is left alone. An
    // unchanged scale returns too, as restarting the pulse each frame would hold it at its
    // beginning.
    if (k == 0 || k == warningScale) return;
    // The alert and the truck sound start only when the warning appears, not at each change of
    // size. Scale 0 makes it grow out of nothing.
    if (!warningSprite->isVisible()) {
        warningSprite->setVisible(true);
        warningSprite->setScale(0);
        sound->playEffect(BSoundManager::kFXAlertTruckEnnemy);
        sound->truckNear();
    }
    if (k == s) {
        // The flag is still clear on the step into full size, so this sound plays once per
        // approach.
        if (!truckVeryNear) sound->playEffect(BSoundManager::kFXAlertTruckVeryNear);
        truckVeryNear = true;
    }
    warningScale = k;
    // The old pulse must end first, or two endless scale actions would work on the same sprite.
    // The new one takes 1.1 seconds per round: 0.5 up, 0.1 of rest and 0.5 down.
    warningSprite->stopAllActions();
    warningSprite->runAction(pf::RepeatForever::create(pf::Sequence::create(
        {pf::ScaleTo::create(0.5f, k + 0.2f), pf::DelayTime::create(0.1f), pf::ScaleTo::create(0.5f, k)})));
}

// The row holds one more sausage than the uber level. At level 2 a count of 5 becomes 3, and a
// negative count becomes 0.
int HUDDefault::cappedSausages(int count) const
{
    const int cap = ItemsManager::sharedItemsManager()->getCurrentItemStateByName("uber") + 1;
    return std::min(cap, std::max(count, 0));
}

void HUDDefault::refresh()
{
    // Wraps the count in an object so that it takes the same path as the notification.
    updateSausagesSuit(pf::Integer::create(BGameManager::sharedBManager()->getCurrentSausageCount()));
}

void HUDDefault::updateSausages(pf::Ref* object)
{
    // The cast gives null for a missing object or one of another type, and the notification is
    // then ignored.
    auto* sausage = dynamic_cast<vantelo_mzk::SausageCollideComponentNotificationObject*>(object);
    if (!sausage || !uberButton) return;
    // The capped total is written into the notification's own object, so whoever reads that object
    // afterwards gets this number. The count comes from the game, not from the sender.
    sausage->setNbSausage(cappedSausages(BGameManager::sharedBManager()->getCurrentSausageCount()));
    uberButton->updateSausages(sausage);
}

void HUDDefault::updateSausagesSuit(pf::Ref* object)
{
    auto* count = dynamic_cast<pf::Integer*>(object);
    if (!count || !uberButton) return;
    uberButton->updateSausages(cappedSausages(count->getValue()));
}

void HUDDefault::updateAnim(pf::Ref*)
{
    if (uberButton) uberButton->updateAnim();
}

// Puts the row and the info button in their final places at once instead of sliding them. The
// button's place is computed anew because it depends on the uber level, which the purchase may
// have raised.
void HUDDefault::updateWithBuyInGame()
{
    if (uberButton) uberButton->initSausage(true);
    refresh();
    if (hudBatchNodeSausage) hudBatchNodeSausage->setPosition(pf::Point(0, 0));
    hudNode->setPosition(pf::Point(0, 0));
    if (uberInfoButton) {
        uberInfoButton->stopAllActions();
        uberInfoButton->setPosition(
            pf::Point(infoButtonX(), pf::Director::shared()->getWinSize().height - 23.5f * gameScale()));
    }
}

// Ends the countdown: the truck starts, touches count, and the start notification goes out. The
// truck is placed last, measured from where the hero stands after the notification.
void HUDDefault::go()
{
    BGameManager* game = BGameManager::sharedBManager();
    vantelo_mzk::World* world = game->getWorld();
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    vantelo_mzk::Truck* truck = world ? world->getTruck() : nullptr;
    if (truck) truck->start();
    const pf::Size win = pf::Director::shared()->getWinSize();
    showPicture("start-go.png", pf::Point(win.width / 2, win.height / 1.5f - 60 * gameScale()));
    game->setTouchSensitive(true);
    vantelo_mzk::Notifier::post(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotification);
    if (truck && player) {
        const float distance = kTruckStartBlocks * static_cast<float>(game->getBlockSize()) * game->getScale();
        truck->setPositionX(player->getPositionX() - distance);
        truck->setDistanceToPlayer(distance);
        // Allowed only once the truck stands at its starting distance, so that its earlier
        // position cannot count as a catch.
        truck->setCanCatch(true);
    }
}

void HUDDefault::gameStart(pf::Ref*)
{
    // From here on updateWarning() may show the warning; before this it hides it on each call.
    gameStarted = true;
    hideMushrooms();
    // During an unfinished tutorial the row stays above the screen; ftuIsCompleted() or
    // stepStart() brings it in later.
    if (BGameManager::sharedBManager()->getFtuIsCompleted()) {
        showUberInfoButton();
        showHUD();
    }
    // Banners of completed messages may show from now on.
    BGameManager* game = BGameManager::sharedBManager();
    game->setBeginNotif(true);
    game->lancement();
}

void HUDDefault::slideRow(float y)
{
    for (pf::Node* node : {static_cast<pf::Node*>(hudBatchNodeSausage), hudNode}) {
        if (!node) continue;
        // Stops a slide still under way, so that showing and hiding in quick succession do not
        // pull the node in two directions. On hudNode this also cancels the waiting sausage
        // effects of annimationSausageSuit().
        node->stopAllActions();
        node->runAction(pf::MoveTo::create(0.8f, pf::Point(node->getPositionX(), y)));
    }
}

void HUDDefault::showHUD()
{
    // The slide comes first: it clears every action on hudNode, so the effects queued by the next
    // call would be lost in the other order.
    slideRow(0);
    annimationSausageSuit();
}

void HUDDefault::hideHUD()
{
    if (warningSprite) {
        warningSprite->stopAllActions();
        warningSprite->setVisible(false);
    }
    slideRow(100 * gameScale());
}

void HUDDefault::onHideHUD(pf::Ref*)
{
    hideHUD();
}

void HUDDefault::onShowHUD(pf::Ref*)
{
    showUberInfoButton();
    showHUD();
}

void HUDDefault::onShowMushrooms(pf::Ref*)
{
    showMushrooms();
}

// Brings the row in at the start of any tutorial step. The sausage effects of showHUD() are left
// out, and the step itself makes no difference.
void HUDDefault::stepStart(vantelo_mzk::GameManager::FtuState)
{
    showUberInfoButton();
    if (hudBatchNodeSausage) {
        hudBatchNodeSausage->setVisible(true);
        hudBatchNodeSausage->stopAllActions();
        hudBatchNodeSausage->runAction(
            pf::MoveTo::create(0.8f, pf::Point(hudBatchNode ? hudBatchNode->getPositionX() : 0, 0)));
    }
    hudNode->stopAllActions();
    hudNode->runAction(pf::MoveTo::create(0.8f, pf::Point(hudNode->getPositionX(), 0)));
}

float HUDDefault::infoButtonX() const
{
    const float s = gameScale();
    const float w = pf::Director::shared()->getWinSize().width;
    // Not capped at the row's five slots, so past level 4 it sits past the row.
    const float n = static_cast<float>(ItemsManager::sharedItemsManager()->getCurrentItemStateByName("uber") + 1);
    // The row of n slots is centred, less a margin of 3 after the last slot. As it grows on both
    // sides, each uber level moves the info button right by only half a slot.
    const float rowStart = (w - (n * kSlotWidth - 3) * s) / 2;
    const float width = uberInfoButton ? uberInfoButton->getContentSize().width : 0;
    return n * kSlotWidth * s + width * s + rowStart - 12 * s;
}

void HUDDefault::showUberInfoButton()
{
    // The batch alone owns the button, so the pointer is cleared as soon as the button is removed.
    // Building it anew lets it slide in from above each time.
    if (uberInfoButton) {
        uberInfoButton->removeFromParentAndCleanup(true);
        uberInfoButton = nullptr;
    }
    if (!hudBatchNode) return;
    UbberInfoButton* button = UbberInfoButton::createWithSpriteFrameName("HUD-sausage-jauge-plus.png");
    if (!button) return;
    const float s = gameScale();
    const float h = pf::Director::shared()->getWinSize().height;
    button->setAnchorPoint(pf::Point(1, 0.5f));
    button->setScale(s);
    button->setHUDDefault(this);
    // Set before infoButtonX() is called, because that method adds the width of the button this
    // member points to.
    uberInfoButton = button;
    const float x = infoButtonX();
    button->setPosition(pf::Point(x, h - 23.5f * s + 100 * s));
    hudBatchNode->addChild(button);
    button->runAction(pf::MoveTo::create(0.8f, pf::Point(x, h - 23.5f * s)));
}

void HUDDefault::showMushrooms()
{
    BGameManager* game = BGameManager::sharedBManager();
    // The batch pointer doubles as the "already shown" mark, so a repeated notification adds no
    // second set.
    if (!game->getFtuIsCompleted() || mushroomBatchNode) return;
    pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kMushroomSheet);
    if (!texture) {
        kz::log("HUDDefault: sheet %s missing, no boosters are offered", kMushroomSheet);
        return;
    }
    mushroomBatchNode = pf::SpriteBatchNode::createWithTexture(texture, 20);
    addChild(mushroomBatchNode);
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    const pf::SpriteFrame* second = pf::SpriteFrameCache::shared()->spriteFrameByName("Button-mushroom-2-off.png");
    const float offset = ((second ? second->getOriginalSize().width : 0) + 5) * s;
    // Type 1 stands in the middle, 2 on the left and 3 on the right. With a frame width of 60, a
    // scale of 1 and a screen 480 wide, the offset is 65 and the places are 240, 175 and 305.
    const float xs[] = {win.width / 2, win.width / 2 - offset, win.width / 2 + offset};
    for (int type = 1; type <= 3; ++type) {
        MushroomButton* button =
            MushroomButton::createWithSpriteFrameName(kz::createWithFormat("Button-mushroom-%d-off.png", type).c_str());
        if (!button) continue;
        button->setHUDDefault(this);
        button->setScale(s);
        button->setPosition(pf::Point(xs[type - 1], win.height / 1.3f - 5 * s));
        button->setMushroomType(type);
        button->setAnchorPoint(pf::Point(0.5f, 0.5f));
        ItemData* item = button->getItem();
        ItemState* level = item ? item->getCurrentState() : nullptr;
        // A booster the player's level does not reach, or one without catalogue data, stays
        // visible but dimmed and takes no touches.
        if (level && game->getLevel() >= level->getLevelRequired())
            button->startTouch();
        else
            button->setOpacity(100);
        mushroomBatchNode->addChild(button);
    }
}

void HUDDefault::hideMushrooms()
{
    if (!BGameManager::sharedBManager()->getFtuIsCompleted() || !mushroomBatchNode) return;
    mushroomBatchNode->removeFromParentAndCleanup(true);
    // Clearing the pointer makes further calls return early and lets showMushrooms() build the
    // buttons again.
    mushroomBatchNode = nullptr;
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kMushroomSheet);
}

void HUDDefault::annimationHand()
{
    BGameManager* game = BGameManager::sharedBManager();
    const int uber = ItemsManager::sharedItemsManager()->getCurrentItemStateByName("uber");
    // The hint needs a sausage to use, an uber level of at most 1 and a finished tutorial. The
    // last test keeps the per-frame calls from stacking a new loop on the running one.
    if (game->getCurrentSausageCount() <= 0 || uber > 1 || !game->getFtuIsCompleted() || handAnimating) return;
    if (!handSprite || !uberHintSprite) return;
    handAnimating = true;
    handSprite->setVisible(true);
    uberHintSprite->setVisible(true);
    const float s = gameScale();
    const float y = handSprite->getPositionY();
    const float x = uberHintSprite->getPositionX();
    // One round takes 1.6 seconds: wait, slide right by half the hint's width, fade out, return
    // unseen and fade in. The fade ends at 200 because that is the opacity set in init().
    handSprite->runAction(pf::RepeatForever::create(pf::Sequence::create(
        {pf::DelayTime::create(0.5f),
         pf::MoveTo::create(0.8f, pf::Point(x + uberHintSprite->getContentSize().width * s * 0.5f, y)),
         pf::FadeOut::create(0.1f), pf::MoveTo::create(0.1f, pf::Point(x, y)), pf::FadeTo::create(0.1f, 200)})));
}

void HUDDefault::stopAnnimationHand()
{
    if (!handAnimating) return;
    handAnimating = false;
    if (uberHintSprite) uberHintSprite->setVisible(false);
    if (!handSprite) return;
    handSprite->setVisible(false);
    handSprite->stopAllActions();
    // The loop may have stopped halfway along its path, so the hand goes back to where the next
    // round has to begin.
    handSprite->setPosition(handPlace);
}

void HUDDefault::annimationSausageSuit()
{
    BGameManager* game = BGameManager::sharedBManager();
    // The 1.6 seconds cover the row's 0.8 second slide, so the effects begin with the row in
    // place. hudNode is a child of this HUD and is cleaned up in the destructor, so the callbacks
    // do not outlive the captured pointer.
    hudNode->runAction(
        pf::Sequence::create({pf::DelayTime::create(1.6f), pf::CallFunc::create([this] { addSausageSuit(); })}));
    // Losses follow one another 0.4 seconds apart: three of them come at 1.6, 2.0 and 2.4 seconds.
    for (int i = 0; i < game->getNbSausageloseSuit(); ++i)
        hudNode->runAction(pf::Sequence::create({pf::DelayTime::create(1.6f + 0.4f * static_cast<float>(i)),
                                                 pf::CallFunc::create([this] { loseSausageSuit(); })}));
}

pf::Point HUDDefault::heroWorldPoint() const
{
    vantelo_mzk::World* world = BGameManager::sharedBManager()->getWorld();
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    if (!player || !player->getParent()) return pf::Point();
    // The position is relative to the hero's parent, so the parent has to convert it. Without a
    // hero or a parent the default point is used.
    return player->getParent()->convertToWorldSpace(player->getPosition());
}

void HUDDefault::addSausageSuit()
{
    // Read when the delay is over, not when the effect was queued. Each sausage gets its own
    // notification with a count of 1, all in the same frame.
    const int count = BGameManager::sharedBManager()->getNbSausageUnLockSuit();
    for (int i = 0; i < count; ++i)
        vantelo_mzk::Notifier::post(
            vantelo_mzk::GameManager::kGetSausageNotification,
            vantelo_mzk::SausageCollideComponentNotificationObject::create(heroWorldPoint(), 1));
}

void HUDDefault::loseSausageSuit()
{
    vantelo_mzk::Notifier::post(BGameManager::kCantEatMoreSausageNotification,
                                vantelo_mzk::SausageCollideComponentNotificationObject::create(heroWorldPoint(), 1));
}

void HUDDefault::ftuIsCompleted(pf::Ref*)
{
    // Set here as well, so the truck warning also works when the tutorial's end arrives without a
    // start notification.
    gameStarted = true;
    showHUD();
}

void HUDDefault::uberUpgraded(pf::Ref*)
{
    updateUberButton();
}

// Replaces the button with a new one on the same batch and node. The old one is held twice, by its
// parent and by the retain, so it is both removed and released. If creation fails, the row's
// updates do nothing.
void HUDDefault::updateUberButton()
{
    if (uberButton) {
        uberButton->removeFromParentAndCleanup(true);
        pf::safeRelease(uberButton);
    }
    uberButton = UbberButton::create(hudBatchNodeSausage, hudNode);
    if (!uberButton) return;
    uberButton->retain();
    addChild(uberButton);
}
