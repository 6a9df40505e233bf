/*
 * Offers a caught player a revival, for bones or for watching a video, against a countdown. init
 * builds the frame and gauge and lets CanDisplayVideo choose the panel; onEnter starts the gauge
 * and schedules updateJauge. isAvailable means the video offer is still open: closePop then falls
 * back to the bones panel, and once it is false closePop ends the game. Video answers arrive
 * through callbacks guarded by videoAsked and videoPlaying. The outcome leaves as a notification,
 * from post for a revival or from closePop for the end.
 */
#include "Scenes/Popup/SecondChance/SecondChancePopup.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/SecondChance/SecondChancePopupReleaseButton.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "player/Player.h"
#include "vungle/KZVungleManager.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "pf/base/Integer.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/ProgressTimer.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// Asked before a sprite is created, so a missing picture costs only that picture and not the whole
// popup.
bool hasFrame(const char* name)
{
    if (pf::SpriteFrameCache::shared()->spriteFrameByName(name)) return true;
    kz::log("SecondChancePopup: frame %s missing, left out", name);
    return false;
}

// The font size goes in unscaled because the node's scale enlarges the text; the position must
// already include the game scale.
pf::LabelTTF* shadowedLabel(const std::string& text, float size, const pf::Point& anchor, const pf::Point& at)
{
    const float s = gameScale();
    pf::LabelTTF* label = pf::LabelTTF::create(text, kFont, size);
    label->setColor(pf::Color3B(255, 255, 255));
    label->enableShadow(pf::Size(0, 1), 255, 0);
    label->setAnchorPoint(anchor);
    label->setScale(s);
    label->setPosition(at);
    return label;
}

void addEvent(const kz::KZInsightsEvent& event)
{
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector()) connector->addEvent(event);
}

} // namespace

SecondChancePopup* SecondChancePopup::create(SecondChancePopupType type)
{
    // The type is set before init because init builds the panel, whose button copies it.
    return pf::createAutoreleasedWith<SecondChancePopup>([type](SecondChancePopup* popup) {
        popup->setType(type);
        return popup->init();
    });
}

int SecondChancePopup::price()
{
    const BGameManager* rules = BGameManager::sharedBManager();
    // Without a game manager the price is that of a first second chance.
    return priceFor(rules ? rules->getNbRelease() : 0);
}

int SecondChancePopup::priceFor(int secondChances)
{
    int bones = 1;
    // The price doubles with each second chance already used: 0 gives 1, 1 gives 2, 3 gives 8, up
    // to kNbBonesMax. Stopping at the cap also keeps a large count from overflowing, and the
    // return below trims a doubling that jumped past it.
    for (int i = 0; i < secondChances && bones < kNbBonesMax; ++i)
        bones *= 2;
    return bones < kNbBonesMax ? bones : kNbBonesMax;
}

SecondChancePopup::SecondChancePopup() = default;

SecondChancePopup::~SecondChancePopup()
{
    // The ad manager has had this popup as a listener since init, so it must be taken off before
    // the object goes.
    kz::KZVungleManager::shareManager()->removeListener(this);
    pf::safeRelease(videoNode);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
}

bool SecondChancePopup::init()
{
    if (!pf::Layer::init()) return false;
    kz::KZVungleManager::shareManager()->addListener(this);
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();

    if (pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet)) {
        batchNode = pf::SpriteBatchNode::createWithTexture(texture, 20);
        addChild(batchNode);
    } else {
        kz::log("SecondChancePopup: sheet %s missing, its pictures are left out", kSheet);
    }
    // The panel's centre lies at 1.3 / 2 = 0.65 of the window width, so at 650 in a window 1000
    // wide. Both panel builders repeat this formula for the case without a background, so the
    // three must change together.
    const pf::Point bgAt(win.width / 2 * 1.3f, win.height / 2);
    if (batchNode && hasFrame("bg-second-chance.png")) {
        background = pf::Sprite::createWithSpriteFrameName("bg-second-chance.png");
        background->setScale(s);
        background->setAnchorPoint(pf::Point(0.5f, 0.5f));
        background->setPosition(bgAt);
        batchNode->addChild(background);
    }
    // Without a background the size is zero and the offsets derived from it vanish, which gathers
    // the gauge and close button around bgAt.
    const pf::Size bg = background ? background->getContentSize() : pf::Size();

    if (hasFrame("popup-jauge.png")) {
        gauge = pf::Sprite::createWithSpriteFrameName("popup-jauge.png");
        gauge->setScale(s);
        gauge->setPosition(pf::Point(bgAt.x - bg.width * s / 2 * 0.75f, bgAt.y + bg.height * s / 2 * 0.8f));
        // Hidden until startJauge. The timer and the label are children of the gauge, so they
        // follow its visibility and scale.
        gauge->setVisible(false);
        addChild(gauge);
        const pf::Size g = gauge->getContentSize();
        if (hasFrame("popup-jauge-spinner.png")) {
            gaugeTimer = pf::ProgressTimer::create(pf::Sprite::createWithSpriteFrameName("popup-jauge-spinner.png"));
            gaugeTimer->setType(pf::kProgressTimerTypeRadial);
            gaugeTimer->setReverseDirection(true);
            gaugeTimer->setPercentage(100);
            gaugeTimer->setPosition(pf::Point(g.width * 0.5f, g.height * 0.5f));
            gauge->addChild(gaugeTimer);
        }
        gaugeLabel = pf::LabelBMFont::create("", "distancecounter.fnt");
        if (gaugeLabel) {
            gaugeLabel->setPosition(pf::Point(g.width * 0.5f, g.height * 0.55f));
            gauge->addChild(gaugeLabel);
        } else {
            kz::log("SecondChancePopup: font distancecounter.fnt missing, the gauge shows no seconds");
        }
    }

    // More than a query: it builds a panel and may change the frequency counter, so it must run
    // just once, after the background whose position the panels read.
    isAvailable = CanDisplayVideo();

    closeItem = pf::MenuItemImage::create("bt-close-off.png", "bt-close-on.png", this,
                                          menu_selector(SecondChancePopup::nextStep));
    if (closeItem) {
        closeItem->setAnchorPoint(pf::Point(0.5f, 0.5f));
        closeItem->setScale(s);
        closeItem->setPosition(pf::Point(0, 0));
        pf::Menu* menu = pf::Menu::createWithItem(closeItem);
        // The item sits at the menu's origin, so the menu's position places the button: 5 units
        // left of and 2 below the background's top right corner, both scaled.
        menu->setPosition(pf::Point(bgAt.x + bg.width / 2 * s - 5 * s, bgAt.y + bg.height / 2 * s - 2 * s));
        addChild(menu);
    } else {
        kz::log("SecondChancePopup: image bt-close-off.png missing, no close button");
    }
    return true;
}

bool SecondChancePopup::CanDisplayVideo()
{
    BGameManager* rules = BGameManager::sharedBManager();
    const int declined = rules->getNbCloseVideo();
    // The more often the video was declined, the rarer it gets: up to 4 declines need a frequency
    // of 1, 5 to 9 need 2, and 10 or more need 3.
    const int threshold = declined <= 4 ? 1 : (declined <= 9 ? 2 : 3);
    const int frequency = rules->getNbFrequence();
    // Only a price of 1, the first second chance, can bring the video. With threshold 1, frequency
    // 0 shows the bones panel and becomes 1; the next popup at this price shows the video and
    // resets it to 0. So it is every second popup there, and every fourth at threshold 3.
    if (price() == 1) {
        if (frequency >= threshold) {
            rules->setNbFrequence(0);
            createVideoPopup();
            return true;
        }
        createStandardPopup();
        rules->setNbFrequence(frequency + 1);
        return false;
    }
    createStandardPopup();
    return false;
}

void SecondChancePopup::createStandardPopup()
{
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    const pf::Point bgAt = background ? background->getPosition() : pf::Point(win.width / 2 * 1.3f, win.height / 2);
    const int bones = price();
    standardNode = pf::Node::create();
    addChild(standardNode);

    pf::Point buttonAt(bgAt.x * 1.025f, bgAt.y + 12 * s);
    float buttonWidth = 0;
    if (hasFrame("bt-continue-off.png") && hasFrame("bt-continue-on.png")) {
        auto* button =
            SecondChancePopupReleaseButton::createWithSpriteFrameName("bt-continue-off.png", "bt-continue-on.png");
        button->setSecondChancePopupType(type);
        button->setDelegate(this);
        button->setAnchorPoint(pf::Point(0.5f, 1));
        button->setScale(s);
        button->setPosition(buttonAt);
        // This width is unscaled, hence the factor s where it is used below. It stays 0 without
        // the button, which puts the balance box at the button's centre line.
        buttonWidth = button->getContentSize().width;
        standardNode->addChild(button);
    }
    pf::LabelTTF* text =
        shadowedLabel(kz::createWithFormat(" %s", shopui::translate("CREDITS_POPUP_SUCCES_BUTTON").c_str()), 14,
                      pf::Point(0.5f, 1), pf::Point(buttonAt.x, buttonAt.y - 10 * s));
    standardNode->addChild(text);
    // Prices are padded to two digits: 8 gives " 08", 16 gives " 16". Anchoring at the right edge
    // lets a wider number grow to the left, away from the bone picture.
    pf::LabelTTF* priceLabel =
        shadowedLabel(kz::createWithFormat(bones > 9 ? " %i" : " 0%i", bones), 20, pf::Point(1, 1),
                      pf::Point(text->getPositionX() - 4 * s, text->getPositionY() - 18 * s));
    standardNode->addChild(priceLabel);
    if (hasFrame("img-bone.png")) {
        pf::Sprite* bone = pf::Sprite::createWithSpriteFrameName("img-bone.png");
        bone->setAnchorPoint(pf::Point(0.5f, 0.5f));
        bone->setScale(s);
        // The label hangs from its top edge, so half its scaled height further down is its middle
        // line.
        bone->setPosition(pf::Point(priceLabel->getPositionX() + 12 * s,
                                    priceLabel->getPositionY() - priceLabel->getContentSize().height * s / 2));
        standardNode->addChild(bone);
    }
    pf::Point boxAt(buttonAt.x + buttonWidth / 2 * s, bgAt.y + 40 * s);
    if (hasFrame("bg-nb-bones.png")) {
        pf::Sprite* box = pf::Sprite::createWithSpriteFrameName("bg-nb-bones.png");
        box->setAnchorPoint(pf::Point(1, 0.5f));
        box->setScale(s);
        box->setPosition(boxAt);
        standardNode->addChild(box);
    }
    // The balance is read once, when the panel is built; this label does not follow later changes.
    pf::LabelTTF* owned = shadowedLabel(kz::createWithFormat(" %i", BGameManager::sharedBManager()->getBoneCount()), 10,
                                        pf::Point(0.5f, 0.5f), pf::Point(boxAt.x - 15 * s, boxAt.y - 3 * s));
    owned->setColor(pf::Color3B(180, 242, 236));
    standardNode->addChild(owned);
}

void SecondChancePopup::createVideoPopup()
{
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    const pf::Point bgAt = background ? background->getPosition() : pf::Point(win.width / 2 * 1.3f, win.height / 2);
    pf::safeRelease(videoNode);
    videoNode = pf::Node::create();
    // Holds a reference besides the one from the node tree, so the pointer stays valid until
    // removeVideoPopup or the destructor releases it.
    videoNode->retain();
    addChild(videoNode);

    const pf::Point buttonAt(bgAt.x * 1.025f, bgAt.y - 25 * s);
    if (hasFrame("bt-video-off.png") && hasFrame("bt-video-on.png")) {
        auto* button = SecondChancePopupReleaseButton::createWithSpriteFrameName("bt-video-off.png", "bt-video-on.png");
        button->setSecondChancePopupType(type);
        button->setDelegate(this);
        button->setScale(s);
        button->setPosition(buttonAt);
        videoNode->addChild(button);
    }
    pf::LabelTTF* text = pf::LabelTTF::create(shopui::translate("FREEREVIVAL_VIDEO_BUTTON"), kFont, 14);
    text->setColor(pf::Color3B(255, 255, 255));
    text->setScale(s);
    text->setPosition(pf::Point(buttonAt.x + 5 * s, buttonAt.y));
    videoNode->addChild(text);
    pf::LabelTTF* description = pf::LabelTTF::create(shopui::translate("FREEREVIVAL_VIDEO_DESCRIPTION"), kFont, 16,
                                                     pf::Size(160, 140), pf::kTextAlignmentCenter);
    description->setScale(s);
    description->setColor(pf::Color3B(23, 163, 153));
    description->setPosition(pf::Point(bgAt.x + 12 * s, 150 * s));
    videoNode->addChild(description);
}

void SecondChancePopup::removeVideoPopup()
{
    // Does nothing without a video panel, so callers need not check first.
    if (!videoNode) return;
    videoNode->removeAllChildrenWithCleanup(true);
    videoNode->removeFromParentAndCleanup(true);
    pf::safeRelease(videoNode);
}

void SecondChancePopup::onEnter()
{
    pf::Layer::onEnter();
    std::string model;
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    // The model name stays empty if there is no world, brick or model; the event is sent all the
    // same.
    if (vantelo_mzk::Brick* brick = world ? world->getCurrentBrick() : nullptr)
        if (brick->getBrickModel()) model = brick->getBrickModel()->getName();
    const unsigned long long zero = 0;
    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendEvent("game_over", model.c_str(),
                                                             type == kCatchedByTruck ? "truck" : "trap", &zero);
    startJauge(kGaugeSeconds);
    schedule(schedule_selector(SecondChancePopup::updateJauge), kGaugeTick);
}

bool SecondChancePopup::isGaugeRunning() const
{
    // A visible gauge is not enough: while a nearest-pack popup is open the gauge still shows but
    // its count stands still.
    return gaugeShown && !pausedByPush;
}

void SecondChancePopup::startJauge(float seconds)
{
    gaugeDuration = seconds;
    if (gaugeTimer) gaugeTimer->setPercentage(100);
    gaugeShown = true;
    if (gauge) gauge->setVisible(true);
    // Counting starts on a whole second, so 5.7 starts at 5. alarmsLeft is not refilled here, so a
    // second countdown does not repeat alarms already given.
    gaugeRemaining = std::trunc(seconds);
    if (gaugeLabel) gaugeLabel->setString(kz::createWithFormat("0%d", static_cast<int>(gaugeRemaining)));
}

void SecondChancePopup::updateJauge(float)
{
    if (!gaugeShown || pausedByPush) return;
    // Each call takes off the fixed tick and ignores the elapsed time it is handed, so the
    // function must be scheduled with the same kGaugeTick.
    gaugeRemaining -= kGaugeTick;
    // One alarm for each second boundary: with alarmsLeft at 3 the first comes just below 3
    // seconds, the next below 2, and the one below 1 uses the last-alarm notification. At 0 no
    // more follow.
    if (gaugeRemaining < static_cast<float>(alarmsLeft) && alarmsLeft != 0) {
        vantelo_mzk::Notifier::post(alarmsLeft == 1 ? vantelo_mzk::GameManager::kLastSoundAlarmNotification
                                                    : vantelo_mzk::GameManager::kAlarmEndVehicleBonusNotification);
        --alarmsLeft;
    }
    if (gaugeTimer) gaugeTimer->setPercentage(gaugeDuration > 0 ? gaugeRemaining * 100 / gaugeDuration : 0);
    // Rounded up, so a second stays on show until it is used up: 2.3 reads "03" and 0.1 reads
    // "01".
    if (gaugeLabel) gaugeLabel->setString(kz::createWithFormat("0%d", static_cast<int>(std::ceil(gaugeRemaining))));
    if (gaugeRemaining <= 0) {
        if (gaugeLabel) gaugeLabel->setString("0");
        // Cleared first so that closePop ends the game: running out of time forfeits the bones
        // offer too, unlike pressing the close button on the video.
        isAvailable = false;
        closePop();
    }
}

void SecondChancePopup::stopJauge()
{
    // While gaugeShown is false updateJauge returns at once, so the countdown freezes even if it
    // is still scheduled.
    gaugeShown = false;
    if (gauge) gauge->setVisible(false);
}

void SecondChancePopup::closePop()
{
    stopJauge();
    unschedule(schedule_selector(SecondChancePopup::updateJauge));
    if (!isAvailable) {
        vantelo_mzk::Notifier::post(vantelo_mzk::GameManager::kGameEndedNotification);
        return;
    }
    // Declining the video leaves the bones, with a fresh countdown.
    startJauge(kGaugeSeconds);
    schedule(schedule_selector(SecondChancePopup::updateJauge), kGaugeTick);
    createStandardPopup();
    // From here on, closing again ends the game. Clearing videoAsked as well makes
    // onVideoAvailable ignore an answer that arrives late.
    isAvailable = false;
    videoAsked = false;
    removeVideoPopup();
}

void SecondChancePopup::nextStep(pf::Ref*)
{
    BGameManager* rules = BGameManager::sharedBManager();
    // Only closing an open video offer counts as a decline, and counting stops one above
    // kMaxCloseVideo. CanDisplayVideo reads this count to space out the video.
    if (isAvailable && rules->getNbCloseVideo() <= kMaxCloseVideo) {
        rules->setNbCloseVideo(rules->getNbCloseVideo() + 1);
        rules->save();
    }
    closePop();
}

void SecondChancePopup::resetCompteurNbCloseVideo()
{
    // With no declines on record, the threshold in CanDisplayVideo is back to 1.
    BGameManager* rules = BGameManager::sharedBManager();
    rules->setNbCloseVideo(0);
    rules->save();
}

void SecondChancePopup::LaunchVideo()
{
    stopJauge();
    // Set before the request, because an answer delivered inside adIsAvailable would otherwise be
    // ignored. The gauge is already stopped, so the offer cannot run out while waiting.
    videoAsked = true;
    kz::KZVungleManager::shareManager()->adIsAvailable();
}

void SecondChancePopup::onVideoAvailable(bool ok)
{
    // Drops answers nobody here asked for and those that come after the video offer was closed.
    if (!videoAsked || !isAvailable) return;
    videoAsked = false;
    if (ok) {
        // Set before playback starts, since onVideoWatched ignores a result without it.
        videoPlaying = true;
        kz::KZVungleManager::shareManager()->playIncentivizedAd(true, false, nullptr, 0);
        return;
    }
    kz::showAlert(shopui::translate("POPUP_NOVIDEO_TITLE"), shopui::translate("POPUP_NOVIDEO_DESCRIPTION"),
                  shopui::translate("BUTTON_OK"));
    // The bones variant waits for the player: its countdown stays stopped.
    createStandardPopup();
    // With the video offer withdrawn, the close button now ends the game and counts no decline.
    isAvailable = false;
    removeVideoPopup();
}

void SecondChancePopup::onVideoWatched(bool ok)
{
    if (!videoPlaying) return;
    // Cleared before the result is judged, so one playback revives at most once. An unfinished
    // video leaves the offer up with the gauge stopped, and closing it still leads to the bones
    // panel.
    videoPlaying = false;
    if (!ok) return;
    addEvent(kz::KZInsightsEventFactory::createSpecialPurchaseEvent(12));
    // The payload is 0 because the video takes the place of a payment in bones.
    post(0);
}

void SecondChancePopup::post(int bones)
{
    // The type picks between the two revival notifications; the number of bones travels along as
    // the notification's object.
    vantelo_mzk::Notifier::post(type == kCatchedByTruck ? vantelo_mzk::GameManager::kPlayerReleaseNotification
                                                        : vantelo_mzk::GameManager::kPlayerResurectNotification,
                                pf::Integer::create(bones));
}

void SecondChancePopup::showPushBonesPopup(int bones)
{
    // Pausing comes before the offer is made, so the path without a popup has to undo it.
    pausedByPush = true;
    CreditsPushPopup* popup = shopui::offerNearestPack(bones, kCreditsShopTypeBones);
    if (!popup) {
        // Nothing to buy or no layout: the countdown goes on.
        pausedByPush = false;
        return;
    }
    // The delegate call to closePopup is what lifts the pause again; without it the countdown
    // would stay frozen.
    popup->setDelegate(static_cast<kz::KZPopupProtocol*>(this));
    popup->appearInView(this);
}

void SecondChancePopup::closePopup(kz::KZPopup* popup)
{
    // The countdown goes on from where it stood, even when popup is null.
    pausedByPush = false;
    if (popup) popup->removeFromParentAndCleanup(true);
}
