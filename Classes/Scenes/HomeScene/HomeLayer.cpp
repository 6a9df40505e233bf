/*
 * Runs the home overlay from its arrival until the game starts. init registers the listeners and
 * collects waiting user updates, the layout reader binds the nodes, onEnter fills them and, the
 * first time only, runs the arrival chain and starts the banners. onEnterTransitionDidFinish then
 * builds the dog house and lets the cloud connector show conflicts. Banners and the best-score
 * badge share one place on screen: bannerQueue, bannerBusy and the badge's x position together
 * decide which of them moves next.
 */
#include "Scenes/HomeScene/HomeLayer.h"

#include "Services/BCloudConnector.h"
#include "Services/BCloudSyncStateIndicator.h"
#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Social/InviteFriendsManager.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "KZFrameAnimation.h"
#include "KZPopup.h"
#include "KZStringUtils.h"
#include "Economy/PushHomeManager.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/HomeScene/HomeInfo.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "Scenes/HomeScene/PlayButton.h"
#include "Scenes/MissionsScene/MissionsLayer.h"
#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopup.h"
#include "Scenes/Popup/DailyChallenge/DailyChallengePopup.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "Scenes/Popup/SuitFacebookPopup.h"
#include "Scenes/SettingsScene/SettingsLayer.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"
#include "Economy/Suit.h"
#include "core/GameManager.h"
#include "facebook/KZFacebookConnector.h"
#include "mopub/KZMoPub.h"

#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemSprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

namespace {

using vantelo_mzk::GameManager;

// One round lasts 2.2 seconds: 0.2 to reach low, 0.2 of rest, 0.8 up, 0.2 of rest and 0.8 down. It
// ends at low, so from the second round on the first fade changes nothing and simply lengthens the
// dark phase. The closing nullptr marks the end of the argument list.
pf::RepeatForever* blink(int low, int high)
{
    return pf::RepeatForever::create(
        pf::Sequence::create(pf::FadeTo::create(0.2f, static_cast<uint8_t>(low)), pf::DelayTime::create(0.2f),
                             pf::FadeTo::create(0.8f, static_cast<uint8_t>(high)), pf::DelayTime::create(0.2f),
                             pf::FadeTo::create(0.8f, static_cast<uint8_t>(low)), nullptr));
}

void showInRunningScene(kz::KZPopup* popup, const char* which)
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!popup || !scene) {
        kz::log("HomeLayer: no %s to show", which);
        return;
    }
    popup->appearInView(scene);
}

} // namespace

HomeLayer* HomeLayer::create()
{
    return pf::createAutoreleased<HomeLayer>();
}

HomeLayer::~HomeLayer()
{
    removeAllChildrenWithCleanup(true);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(currentLvl);
    pf::safeRelease(tapToPlayLbl);
    pf::safeRelease(tapToPlayLblShadow);
    pf::safeRelease(level);
    pf::safeRelease(containerStars);
    pf::safeRelease(stars);
    pf::safeRelease(playButton);
    pf::safeRelease(bestScore);
    pf::safeRelease(dogHouseButton);
    pf::safeRelease(dogHouseMenu);
    pf::safeRelease(dogHouseBatch);
    pf::safeRelease(currentBanner);
    pf::safeRelease(arrivalPopup);
    if (popupTarget) {
        // A newer overlay may own the conflict popup's place by now.
        BCloudConnector* cloud = BCloudConnector::sharedConnector();
        if (cloud && cloud->getPopupDisplayTarget() == popupTarget) cloud->setPopupDisplayTarget(nullptr);
        pf::safeRelease(popupTarget);
    }
    BimRate* rate = BimRate::getInstance();
    // The rating helper is shared, so its view parent is cleared only if it is still this layer;
    // another overlay may have set itself there since.
    if (rate->getViewParent() == this) rate->setViewParent(nullptr);
    kz::KZMoPub::sharedManager()->removeDelegate(this);
    if (UsersManager* users = UsersManager::existingManager()) users->removeListener(this);
}

bool HomeLayer::init()
{
    if (!pf::Layer::init()) return false;
    // The array exists from here on but stays empty until onEnter. A refresh notification that
    // comes in between finds fewer than five stars and is ignored by refreshLayer.
    stars = pf::Array::createWithCapacity(5);
    stars->retain();
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HomeLayer::refreshLayer),
                        BGameManager::kRefreshGameScreensNotification);
    center->addObserver(this, notification_selector(HomeLayer::gameStart), GameManager::kGameStartNotification);
    kz::KZMoPub::sharedManager()->addDelegate(this);
    bannerBusy = false;
    UsersManager* users = UsersManager::sharedManager();
    // Updates gathered before this overlay existed are copied into its own queue, then cleared in
    // the shared manager so that takeUpdates does not queue them a second time.
    for (const UsersManager::Update& update : users->getUpdates())
        bannerQueue.push_back(update);
    users->clearUpdates();
    users->addListener(this);
    return true;
}

bool HomeLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "currentLvl", pf::LabelTTF, currentLvl)
    PF_BIND_MEMBER(this, "tapToPlayLbl", pf::LabelTTF, tapToPlayLbl)
    PF_BIND_MEMBER(this, "tapToPlayLblShadow", pf::LabelTTF, tapToPlayLblShadow)
    PF_BIND_MEMBER(this, "level", pf::LabelTTF, level)
    PF_BIND_MEMBER(this, "containerStars", pf::Node, containerStars)
    PF_BIND_MEMBER(this, "playButton", PlayButton, playButton)
    PF_BIND_MEMBER(this, "bestScore", pf::Node, bestScore)
    return false;
}

pf::SEL_MenuHandler HomeLayer::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "displaySettings", HomeLayer::displaySettings)
    PF_BIND_MENU_SELECTOR(this, "showMissionsAction", HomeLayer::displayMissions)
    return nullptr;
}

pf::SEL_ControlHandler HomeLayer::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

// The layer keeps its reference after the popup has closed, so having a parent is what tells that
// it is still up.
kz::KZPopup* HomeLayer::getArrivalPopup() const
{
    return arrivalPopup && arrivalPopup->getParent() ? arrivalPopup : nullptr;
}

void HomeLayer::onEnter()
{
    pf::Layer::onEnter();
    for (pf::LabelTTF* label : {currentLvl, tapToPlayLblShadow, tapToPlayLbl, level})
        SocialUi::setFont(label);
    // onEnter can run more than once. Without emptying the array a second pass would leave ten
    // entries, and refreshLayer, which insists on exactly five, would stop updating.
    stars->removeAllObjects();
    if (containerStars)
        for (int tag = 1; tag <= 5; ++tag)
            if (pf::Node* star = containerStars->getChildByTag(tag)) stars->addObject(star);
    const std::string launch = SocialUi::translation("HOME_LAUNCH");
    if (tapToPlayLbl) tapToPlayLbl->setString(launch);
    if (tapToPlayLblShadow) tapToPlayLblShadow->setString(launch);
    // The number's placeholder is taken out of the title because currentLvl shows the number in a
    // label of its own.
    if (level) level->setString(" " + kz::replace(SocialUi::translation("HOME_LEVEL_TITLE"), "%d", "", 1));
    refreshLayer();
    if (playButton) playButton->startTouch();
    if (tapToPlayLbl) {
        // An earlier blink is stopped first, so that entering again does not leave two of them
        // fading the same label.
        tapToPlayLbl->stopAllActions();
        tapToPlayLbl->runAction(blink(125, 255));
    }
    if (tapToPlayLblShadow) {
        tapToPlayLblShadow->stopAllActions();
        tapToPlayLblShadow->runAction(blink(0, 50));
    }
    // What follows belongs to one arrival, whatever re-entries come later.
    if (hasEntered) return;
    hasEntered = true;

    const float s = HomeUi::scale();
    // The badge reads the game's cloud connector; without one it would have nothing to show.
    BCloudSyncStateIndicator* badge = BCloudConnector::sharedConnector() ? BCloudSyncStateIndicator::create() : nullptr;
    if (badge) {
        const pf::Size size = badge->getContentSize();
        // The hidden and visible places differ only in y, by the badge's full height. A badge 40
        // high waits at -20 and shows at 20.
        const pf::Point hidden(2.0f * s + size.width / 2.0f, -size.height / 2.0f);
        badge->setPosition(hidden);
        badge->setVisiblePosition(pf::Point(hidden.x, size.height / 2.0f));
        badge->setHiddenPosition(hidden);
        addChild(badge, 0);
    }
    // This empty node marks where conflict popups go. The extra reference keeps the pointer valid
    // for the comparison in the destructor, after the children have been removed.
    popupTarget = pf::Node::create();
    popupTarget->retain();
    addChild(popupTarget, 0);
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setPopupDisplayTarget(popupTarget);

    runArrivalChain();

    // Loading the sheet also registers its frames by name, which buildDogHouse needs later.
    // Without the sheet dogHouseBatch stays null and buildDogHouse returns at once.
    if (pf::Texture2D* sheet = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kDogHouseSheet)) {
        dogHouseBatch = pf::SpriteBatchNode::createWithTexture(sheet, 3);
        dogHouseBatch->retain();
        addChild(dogHouseBatch, 1, kDogHouseBatchTag);
    } else {
        kz::log("HomeLayer: no %s, the dog house stays out", kDogHouseSheet);
    }
    showUpdates();
    UsersManager::sharedManager()->refreshFriends(true);
}

// Picks what this arrival pushes by going through the cases in a fixed order and returning at the
// first that applies, so the order is the priority. The suit, connect and musketeer cases each set
// a flag in BGameManager that keeps them from applying again while it is set. Rating, offer and
// advert are reached only when none of the earlier cases applied.
void HomeLayer::runArrivalChain()
{
    BGameManager* game = BGameManager::sharedBManager();
    bool someUnlocked = false;
    Suit* musketeer = nullptr;
    // A copy: the popups below may change the catalogue.
    const std::map<Suit::SuitIdentifier, Suit*> suits = ItemsManager::sharedItemsManager()->getSuitList();
    for (const auto& entry : suits) {
        if (!entry.second) continue;
        if (!entry.second->getIsLock()) someUnlocked = true;
        if (entry.second->getSuitIdentifier() == static_cast<Suit::SuitIdentifier>(1)) musketeer = entry.second;
    }

    if (ChristmasRewardPushPopup::shouldPushOnHomeRewardFTU()) {
        ChristmasRewardPushPopup* popup = ChristmasRewardPushPopup::createPopup();
        if (popup) popup->setPopup(1);
        showPopup(popup);
        return;
    }
    if (!game->getisDisplaySuitPopup() && someUnlocked) {
        ChristmasRewardPushPopup* popup = ChristmasRewardPushPopup::createPopup();
        if (popup) popup->setPopup(3);
        showPopup(popup);
        // onEnterTransitionDidFinish reads this same flag to show the dog house. The chain runs
        // earlier, in onEnter, so the dog house can already appear on the arrival that pushes this
        // popup.
        game->setisDisplaySuitPopup(true);
        return;
    }
    GameManager* engine = GameManager::sharedManager();
    // This case needs a closed Facebook session, at most two accepted invitations, the flag still
    // unset and the engine reporting its FTU as completed. With three accepted invitations it is
    // passed over.
    if (!kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen() &&
        InviteFriendsManager::sharedManager()->getNbFriendsInviteAccept() <= 2 && !game->getFirstDisplayDay() &&
        engine && engine->getFtuIsCompleted()) {
        SuitFacebookPopup* popup = SuitFacebookPopup::createPopup();
        if (popup) popup->setTypeEvent(SuitFacebookPopup::kTypeConnect);
        showPopup(popup);
        game->setFirstDisplayDay(true);
        return;
    }
    if (musketeer && musketeer->getIsBought() && !game->getPopupMusketeerHasDisplayed()) {
        SuitFacebookPopup* popup = SuitFacebookPopup::createPopup();
        if (popup) popup->setTypeEvent(SuitFacebookPopup::kTypeObtained);
        showPopup(popup);
        game->setPopupMusketeerHasDisplayed(true);
        return;
    }
    if (ChristmasRewardPushPopup::shouldPushOnHome()) {
        ChristmasRewardPushPopup* popup = ChristmasRewardPushPopup::createPopup();
        if (popup) popup->setPopup(2);
        showPopup(popup);
        return;
    }
    if (DailyChallengeManager::sharedDailyChallengeManager()->checkShowPopup()) {
        showPopup(DailyChallengePopup::createDailyChallengePopup());
        return;
    }
    BimRate* rate = BimRate::getInstance();
    // The parent is set before the rating question is put, so the helper already knows the layer
    // it belongs to.
    rate->setViewParent(this);
    // All three are asked every time: each advances its own count.
    PushHomeManager* push = PushHomeManager::getInstance();
    const bool rating = rate->shouldPromptForRating();
    const bool offer = push->shouldPushOnHome();
    const bool ad = push->shouldShowPub();
    // A rating prompt wins over the offer, and the offer over the advert. pubShown is called only
    // on the path that asks for the interstitial, so an advert held back by the other two is not
    // reported as shown.
    if (rating) return;
    if (offer) {
        showPopup(push->getPushPopup());
    } else if (ad) {
        kz::KZMoPub::sharedManager()->showInterstitial();
        push->pubShown();
    }
}

void HomeLayer::showPopup(kz::KZPopup* popup)
{
    if (!popup) {
        kz::log("HomeLayer: the arrival popup is missing, none shows");
        return;
    }
    pf::assignRetained(arrivalPopup, popup);
    popup->appearInView(this);
}

void HomeLayer::onEnterTransitionDidFinish()
{
    pf::Layer::onEnterTransitionDidFinish();
    // The dog house has to be built before its visibility is set below, since the button does not
    // exist until then on a first arrival.
    buildDogHouse();
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) {
        // Conflict popups are allowed before the synchronisation is started, so that one arising
        // from it can be shown.
        cloud->setCanShowConflictPopup(true);
        cloud->synchronize(false);
    }
    BSoundManager::sharedSoundManager()->playMenuTheme();
    const bool shown = BGameManager::sharedBManager()->getisDisplaySuitPopup();
    if (dogHouseBatch) dogHouseBatch->setVisible(shown);
    if (dogHouseButton) dogHouseButton->setVisible(shown);
}

// Creates the button once and keeps it, then adds the two animated sprites to the batch. Button
// and sprites share the same place, scale and bottom-centre anchor, so they line up whatever the
// scale is.
void HomeLayer::buildDogHouse()
{
    if (!dogHouseBatch) return;
    const float s = HomeUi::scale();
    const pf::Point place(65.0f * s, 37.0f * s);
    if (!dogHouseButton) {
        // Both states use the same frame, so a touch does not change the picture. If either sprite
        // is missing no button is made, and a later call tries again.
        pf::Sprite* normal = pf::Sprite::createWithSpriteFrameName("doghouse.png");
        pf::Sprite* selected = pf::Sprite::createWithSpriteFrameName("doghouse.png");
        if (normal && selected) {
            dogHouseButton =
                pf::MenuItemSprite::create(normal, selected, this, menu_selector(HomeLayer::onOpenSuitShop));
            dogHouseButton->retain();
            dogHouseButton->setScale(s);
            dogHouseButton->setAnchorPoint(pf::Point(0.5f, 0.0f));
            dogHouseButton->setPosition(place);
            dogHouseMenu = pf::Menu::createWithItem(dogHouseButton);
            dogHouseMenu->retain();
            dogHouseMenu->setPosition(pf::Point(0.0f, 0.0f));
            addChild(dogHouseMenu, 0, kDogHouseMenuTag);
        }
    }
    // Each pattern serves twice: with 1 filled in it names the first frame, such as
    // cintre0001.png, and unfilled it goes to the animation loader. A sprite without a first frame
    // is skipped; one without an animation is still added and stands still.
    for (const char* format : {"cintre000%i.png", "Fleshe000%i.png"}) {
        const std::string first = kz::createWithFormat(format, 1);
        pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(first);
        if (!sprite) continue;
        sprite->setScale(s);
        sprite->setAnchorPoint(pf::Point(0.5f, 0.0f));
        sprite->setPosition(place);
        sprite->stopAllActions();
        if (pf::Animate* frames = kz::loadFrameAnimation(format, 0.04f, 1, -1, 1))
            sprite->runAction(pf::RepeatForever::create(frames));
        dogHouseBatch->addChild(sprite);
    }
}

void HomeLayer::onExit()
{
    pf::safeRelease(dogHouseBatch);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kDogHouseSheet);
    // A hidden button makes onOpenSuitShop return at once, so the shop cannot be opened until
    // onEnterTransitionDidFinish has set the visibility again.
    if (dogHouseButton) dogHouseButton->setVisible(false);
    pf::Layer::onExit();
}

void HomeLayer::refreshLayer(pf::Ref*)
{
    if (!stars || stars->count() != 5) return;
    GameManager* engine = GameManager::sharedManager();
    if (currentLvl) currentLvl->setString(kz::createWithFormat(" %i", engine ? engine->getLevel() : 0));
    const int progression = BGameManager::sharedBManager()->getLevelProgression();
    for (pf::Ref* object : pf::Array::Snapshot(stars)) {
        auto* star = dynamic_cast<pf::Sprite*>(object);
        // Tags run from 1 to 5 and are compared with the progression: at 3, stars 1 to 3 are lit
        // and 4 and 5 are not. Each star gets one of the two pictures every time, so a lower
        // progression also puts stars out. Without an engine the level above reads 0.
        if (star) HomeUi::setPicture(star, progression >= star->getTag() ? kStarOn : kStarOff);
    }
}

void HomeLayer::gameStart(pf::Ref*)
{
    // The parent may hold the last reference to this layer, so no member may be used after this
    // call.
    removeFromParentAndCleanup(true);
}

void HomeLayer::displaySettings(pf::Ref*)
{
    BSoundManager::sharedSoundManager()->onClick();
    showInRunningScene(SettingsLayer::createSettingsLayer(), "settings screen");
    HomeUi::addNavigationEvent(6);
}

void HomeLayer::displayMissions(pf::Ref*)
{
    showInRunningScene(MissionsLayer::createMissionsLayer(), "missions popup");
    HomeUi::addNavigationEvent(3);
}

void HomeLayer::onOpenSuitShop(pf::Ref*)
{
    // Hidden, the dog house opens nothing.
    if (!dogHouseButton || !dogHouseButton->isVisible()) return;
    BSoundManager::sharedSoundManager()->onClick();
    // Conflict popups are switched off before the shop is put up. In this class only
    // onEnterTransitionDidFinish switches them on again.
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setCanShowConflictPopup(false);
    showInRunningScene(SuitShopLayer::createSuitShopLayer(), "costume shop");
}

// Takes one step and relies on UpdateFinished to call it for the next. With banners waiting, the
// badge at x 0 first slides out to the left by its own width; each banner then slides in, stays
// and slides out; with the queue empty the badge returns. For two banners that is 0.2 + 2 × 5.4 +
// 0.2 seconds, or 11.2. Once the badge is back at 0 and nothing waits, the steps end. Without a
// badge, banners start directly.
void HomeLayer::showUpdates()
{
    if (bannerBusy) return;
    const float s = HomeUi::scale();
    if (!bannerQueue.empty()) {
        bannerBusy = true;
        if (bestScore && bestScore->getPositionX() == 0.0f) {
            bestScore->runAction(pf::Sequence::createWithTwoActions(
                pf::MoveTo::create(kSlide, pf::Point(-bestScore->getContentSize().width, 0.0f)),
                pf::CallFunc::create(this, callfunc_selector(HomeLayer::UpdateFinished))));
            return;
        }
        const pf::Point start(-480.0f * s, 0.0f);
        HomeInfo* banner = HomeInfo::create(bannerQueue.front());
        bannerQueue.pop_front();
        if (!banner) {
            // An unreadable record shows nothing; the queue goes on.
            bannerBusy = false;
            showUpdates();
            return;
        }
        pf::assignRetained(currentBanner, banner);
        banner->setPosition(start);
        addChild(banner, 0);
        banner->runAction(pf::Sequence::create(pf::MoveTo::create(kSlide, pf::Point(0.0f, 0.0f)),
                                               pf::DelayTime::create(kBannerShown), pf::MoveTo::create(kSlide, start),
                                               pf::CallFunc::create(this, callfunc_selector(HomeLayer::UpdateFinished)),
                                               nullptr));
        return;
    }
    if (!bestScore || bestScore->getPositionX() == 0.0f) return;
    bannerBusy = true;
    bestScore->runAction(
        pf::Sequence::createWithTwoActions(pf::MoveTo::create(kSlide, pf::Point(0.0f, 0.0f)),
                                           pf::CallFunc::create(this, callfunc_selector(HomeLayer::UpdateFinished))));
}

// Ends each of the three kinds of slide: badge out, banner, badge in. Only the banner's leaves a
// currentBanner to remove, and the reference held by the layer keeps it alive while it is taken
// from its parent. The busy flag is cleared first so that showUpdates can take the next step.
void HomeLayer::UpdateFinished()
{
    bannerBusy = false;
    if (currentBanner) {
        currentBanner->removeFromParentAndCleanup(true);
        pf::safeRelease(currentBanner);
    }
    showUpdates();
}

// Moves new records from the shared manager to the end of the queue, for both the friends and the
// ranking callback. If a slide is running, showUpdates returns at once and the records wait until
// UpdateFinished calls it again.
void HomeLayer::takeUpdates()
{
    UsersManager* users = UsersManager::sharedManager();
    for (const UsersManager::Update& update : users->getUpdates())
        bannerQueue.push_back(update);
    users->clearUpdates();
    showUpdates();
}

void HomeLayer::UsersManager_getFriendsCallback()
{
    takeUpdates();
}

void HomeLayer::UsersManager_getRankingCallback()
{
    takeUpdates();
}
