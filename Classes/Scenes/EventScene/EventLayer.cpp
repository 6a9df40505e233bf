/*
 * Builds and plays the event page, one layout that serves level up, a beaten friend, a best
 * distance, missions, the daily challenge and milestones. onEnter sets the common texts and
 * animations, then runs refreshEvent once, which picks the method for m_type. That method shows
 * its container and starts chains of timed actions; level up and the daily challenge also credit
 * their reward there. Layout nodes are fetched by name from m_bound. The close button and a
 * finished share both end in closeEventAction, which opens the next due event or the game.
 */
#include "Scenes/EventScene/EventLayer.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/BSoundManager.h"
#include "Progression/BimMissionManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Social/FacebookManager.h"
#include "Social/FriendPicture.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "KZFrameAnimation.h"
#include "KZTranslation.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "LoadIndicator.h"
#include "MessageString.h"
#include "Progression/MilestonesManager.h"
#include "App/TranslatedFormat.h"
#include "Social/UserData.h"
#include "KZTableViewLoader.h"
#include "Scenes/Cells/MissionCellLoader.h"
#include "Scenes/EventScene/BackgroundShare.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/MissionsScene/MissionsView.h"
#include "Scenes/MissionsScene/MissionsViewLoader.h"
#include "device/KZDevice.h"
#include "facebook/KZFacebookConnector.h"

#include "pf/actions/Actions.h"
#include "pf/base/String.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Director.h"
#include "pf/system/Random.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kSmokeSheet = "smoke.plist";
constexpr const char* kEventsSheet = "events.plist";
constexpr const char* kItemsSheet = "items_shop.plist";
// Lifts the veil over children added at the default order.
constexpr int kVeilZOrder = 1000;

std::string tr(const char* key)
{
    // A null or empty key gives an empty string without a lookup. A key without a text gives the
    // key itself, so a gap is visible on screen.
    if (!key || !*key) return std::string();
    const MessageString* text = kz::getTranslation(key);
    return text && text->text ? std::string(text->text, static_cast<std::size_t>(text->length)) : std::string(key);
}

std::string spaced(const char* key)
{
    return " " + tr(key);
}

// This helper and the ones below ignore a null node, so the event methods can address layout
// members without testing each one.
void setText(pf::LabelTTF* label, const std::string& text)
{
    if (label) label->setString(text);
}

void show(pf::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

void fade(pf::Node* node, unsigned char opacity)
{
    // The cast gives null for a missing node and for a node without opacity; both are left alone.
    if (auto* rgba = dynamic_cast<pf::RGBAProtocol*>(node)) rgba->setOpacity(opacity);
}

void run(pf::Node* node, pf::Action* action)
{
    if (node && action) node->runAction(action);
}

int ownedPieces()
{
    // Reward code compares this count with 11: up to 11 pieces there is room for another one.
    return static_cast<int>(BGameManager::sharedBManager()->getNbPiecesShark().size());
}

pf::Size winSize()
{
    return pf::Director::shared()->getWinSize();
}

pf::FiniteTimeAction* seq(std::vector<pf::FiniteTimeAction*> actions)
{
    return pf::Sequence::create(actions);
}

pf::CallFunc* call(pf::Ref* target, pf::SEL_CallFunc selector)
{
    return pf::CallFunc::create(target, selector);
}

pf::FiniteTimeAction* smokePuff()
{
    // The frames come from the smoke sheet, which addSmoke loads; call that first.
    return kz::loadFrameAnimation("smoke-%i.png", 0.04f, 1, -1, 1);
}

// After delay the gift shows, 1.3 s later it goes in a puff of smoke.
pf::FiniteTimeAction* giftPuff(pf::Ref* target, float delay, pf::SEL_CallFunc showGift, pf::SEL_CallFunc hideGift)
{
    // The chain runs on the smoke sprite, which the callers make transparent beforehand, while the
    // two callbacks act on the layer. The zero-length fades switch the smoke on just before its
    // frames play and off right after them.
    return seq({pf::DelayTime::create(delay), call(target, showGift), pf::DelayTime::create(1.3f),
                call(target, hideGift), pf::FadeIn::create(0.0f),
                pf::CallFunc::create([] { BSoundManager::sharedSoundManager()->onExpEnvironment(nullptr); }),
                smokePuff(), pf::FadeOut::create(0.0f)});
}

// Shown transparent, faded in after delay.
void revealAfter(pf::Sprite* icon, float delay)
{
    if (!icon) return;
    // Opacity drops to zero before the icon becomes visible, so it cannot flash up during the
    // delay.
    icon->setOpacity(0);
    icon->setVisible(true);
    icon->runAction(seq({pf::DelayTime::create(delay), pf::FadeIn::create(0.2f)}));
}

} // namespace

EventLayer::EventLayerObject* EventLayer::EventLayerObject::create(const std::string& text, int value)
{
    // Packs a caption and an amount into one reference-counted object, because CallFuncO can hand
    // its callback only a pf::Ref. It is autoreleased, so the caller has nothing to release.
    auto* object = new EventLayerObject();
    object->m_text = text;
    object->m_value = value;
    object->autorelease();
    return object;
}

EventLayer* EventLayer::create()
{
    return pf::createAutoreleased<EventLayer>();
}

// Each entry pairs a layout name with the expected kind and an empty slot. A name used with
// label(), sprite() or node() has to be listed here, and with the right kind, since the first two
// cast without a check.
EventLayer::EventLayer()
    : m_bound{
          {"txtShare", NamedMembers::kLabel, nullptr},
          {"txtContinue", NamedMembers::kLabel, nullptr},
          {"levelNumLbl", NamedMembers::kLabel, nullptr},
          {"levelWordLbl", NamedMembers::kLabel, nullptr},
          {"txt_coins_mission", NamedMembers::kLabel, nullptr},
          {"distanceLbl", NamedMembers::kLabel, nullptr},
          {"unityDistanceLbl", NamedMembers::kLabel, nullptr},
          {"progressLbl", NamedMembers::kLabel, nullptr},
          {"distance_borne", NamedMembers::kLabel, nullptr},
          {"txt_coins", NamedMembers::kLabel, nullptr},
          {"distance_new_borne", NamedMembers::kLabel, nullptr},
          {"distance_new_borne_bis", NamedMembers::kLabel, nullptr},
          {"bim", NamedMembers::kSprite, nullptr},
          {"gift_mission", NamedMembers::kSprite, nullptr},
          {"gift_coins_mission", NamedMembers::kSprite, nullptr},
          {"gift_bones_mission", NamedMembers::kSprite, nullptr},
          {"gift_mushroom1_mission", NamedMembers::kSprite, nullptr},
          {"gift_mushroom2_mission", NamedMembers::kSprite, nullptr},
          {"gift_mushroom3_mission", NamedMembers::kSprite, nullptr},
          {"gift_puzzleShark_levelUp", NamedMembers::kSprite, nullptr},
          {"friendPicture", NamedMembers::kSprite, nullptr},
          {"myPicture", NamedMembers::kSprite, nullptr},
          {"stars", NamedMembers::kSprite, nullptr},
          {"imgBestScore", NamedMembers::kSprite, nullptr},
          {"rewardIcon", NamedMembers::kSprite, nullptr},
          {"rewardPuzzle", NamedMembers::kSprite, nullptr},
          {"milestone", NamedMembers::kSprite, nullptr},
          {"colineMilestone", NamedMembers::kSprite, nullptr},
          {"colineBackground", NamedMembers::kSprite, nullptr},
          {"gift", NamedMembers::kSprite, nullptr},
          {"gift_coins", NamedMembers::kSprite, nullptr},
          {"gift_bones", NamedMembers::kSprite, nullptr},
          {"gift_puzzleShark", NamedMembers::kSprite, nullptr},
          {"gift_mushroom1", NamedMembers::kSprite, nullptr},
          {"gift_mushroom2", NamedMembers::kSprite, nullptr},
          {"gift_mushroom3", NamedMembers::kSprite, nullptr},
          {"suit", NamedMembers::kSprite, nullptr},
          {"suit2", NamedMembers::kSprite, nullptr},
          {"cadenasLock", NamedMembers::kSprite, nullptr},
          {"cadenasUnlock", NamedMembers::kSprite, nullptr},
          {"friendBlock", NamedMembers::kNode, nullptr},
          {"myBlock", NamedMembers::kNode, nullptr},
          {"rewardC1", NamedMembers::kNode, nullptr},
          {"rewardC2", NamedMembers::kNode, nullptr},
          {"borneContainer", NamedMembers::kNode, nullptr},
          {"nodeMilestone", NamedMembers::kNode, nullptr},
      }
{
    // Read once; the animations below multiply their offsets and scales by it.
    m_gameScale = BGameManager::sharedBManager()->getScale();
}

EventLayer::~EventLayer()
{
    // Observers go first, so a late share notification cannot reach a layer that is being torn
    // down.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // Drops the frames that animSuit loads for the costume pictures.
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kItemsSheet);
    // Releases the nodes held in the name table; the members with a field of their own follow one
    // by one.
    NamedMembers::releaseAll(m_bound);
    pf::safeRelease(firstTitleLbl);
    pf::safeRelease(legendLbl);
    pf::safeRelease(containerTitle);
    pf::safeRelease(imgHalo);
    pf::safeRelease(btShare);
    pf::safeRelease(btCloseNext);
    pf::safeRelease(btPlay);
    pf::safeRelease(lvlUpContainer);
    pf::safeRelease(friendBeatenContainer);
    pf::safeRelease(firstRankingContainer);
    pf::safeRelease(bestScoreContainer);
    pf::safeRelease(challengeCompletedContainer);
}

bool EventLayer::init()
{
    // Without a stated type the layer becomes the best-distance event.
    return initWithType(3);
}

bool EventLayer::initWithType(EventLayerType type)
{
    if (!pf::Layer::init()) return false;
    // Only records the type. The content waits for onEnter, because it needs the layout nodes.
    m_type = type;
    return true;
}

void EventLayer::setBtShare(pf::ControlButton* button)
{
    // This setter and those below leave the swap of references to assignRetained; the destructor's
    // safeRelease is the counterpart.
    pf::assignRetained(btShare, button);
}

void EventLayer::setBtPlay(pf::ControlButton* button)
{
    pf::assignRetained(btPlay, button);
}

void EventLayer::setLvlUpContainer(pf::Node* node)
{
    pf::assignRetained(lvlUpContainer, node);
}

void EventLayer::setFriendBeatenContainer(pf::Node* node)
{
    pf::assignRetained(friendBeatenContainer, node);
}

void EventLayer::setFirstRankingContainer(pf::Node* node)
{
    pf::assignRetained(firstRankingContainer, node);
}

void EventLayer::setBestScoreContainer(pf::Node* node)
{
    pf::assignRetained(bestScoreContainer, node);
}

void EventLayer::setChallengeCompletedContainer(pf::Node* node)
{
    pf::assignRetained(challengeCompletedContainer, node);
}

void EventLayer::setImgHalo(pf::Sprite* sprite)
{
    pf::assignRetained(imgHalo, sprite);
}

void EventLayer::setContainerTitle(pf::Node* node)
{
    pf::assignRetained(containerTitle, node);
}

void EventLayer::setFirstTitleLbl(pf::LabelTTF* label)
{
    pf::assignRetained(firstTitleLbl, label);
}

void EventLayer::setLegendLbl(pf::LabelTTF* label)
{
    pf::assignRetained(legendLbl, label);
}

void EventLayer::setBtCloseNext(pf::ControlButton* button)
{
    pf::assignRetained(btCloseNext, button);
}

bool EventLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // Binding has two stages: names with a field of their own are matched by the macros, the
    // remaining ones go to the table in m_bound.
    PF_BIND_MEMBER(this, "firstTitleLbl", pf::LabelTTF, firstTitleLbl)
    PF_BIND_MEMBER(this, "legendLbl", pf::LabelTTF, legendLbl)
    PF_BIND_MEMBER(this, "containerTitle", pf::Node, containerTitle)
    PF_BIND_MEMBER(this, "imgHalo", pf::Sprite, imgHalo)
    PF_BIND_MEMBER(this, "btShare", pf::ControlButton, btShare)
    PF_BIND_MEMBER(this, "btCloseNext", pf::ControlButton, btCloseNext)
    PF_BIND_MEMBER(this, "btPlay", pf::ControlButton, btPlay)
    PF_BIND_MEMBER(this, "lvlUpContainer", pf::Node, lvlUpContainer)
    PF_BIND_MEMBER(this, "friendBeatenContainer", pf::Node, friendBeatenContainer)
    PF_BIND_MEMBER(this, "firstRankingContainer", pf::Node, firstRankingContainer)
    PF_BIND_MEMBER(this, "bestScoreContainer", pf::Node, bestScoreContainer)
    PF_BIND_MEMBER(this, "challengeCompletedContainer", pf::Node, challengeCompletedContainer)
    if (target != this) return false;
    const Bound* bound = NamedMembers::assign(m_bound, memberName, node);
    if (!bound) return false;
    // A known name whose slot is empty after the assignment is logged, yet it still counts as
    // handled.
    if (!bound->node)
        ::pf::log("Assertion failed: (%s), function %s, file %s, line %d.", bound->name, __func__, __FILE__, __LINE__);
    return true;
}

pf::SEL_ControlHandler EventLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    // The strings must match the selector names in the layout. The close button gets a wrapper
    // because closeEventAction itself takes no arguments.
    PF_BIND_CONTROL_SELECTOR(this, "shareAndContinue", EventLayer::shareAndContinue)
    PF_BIND_CONTROL_SELECTOR(this, "closeEventAction", EventLayer::closeEventFromButton)
    return nullptr;
}

pf::SEL_MenuHandler EventLayer::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

pf::LabelTTF* EventLayer::label(const std::string& memberName) const
{
    // The kind passed to find is what makes the cast valid; a name registered under another kind
    // must not come back from here.
    return static_cast<pf::LabelTTF*>(NamedMembers::find(m_bound, memberName, NamedMembers::kLabel));
}

pf::Sprite* EventLayer::sprite(const std::string& memberName) const
{
    return static_cast<pf::Sprite*>(NamedMembers::find(m_bound, memberName, NamedMembers::kSprite));
}

pf::Node* EventLayer::node(const std::string& memberName) const
{
    // Accepts any kind, so it can also fetch a label or a sprite when only the node interface is
    // needed.
    return NamedMembers::find(m_bound, memberName, NamedMembers::kAnyKind);
}

void EventLayer::onEnter()
{
    pf::Layer::onEnter();
    for (pf::LabelTTF* text :
         {firstTitleLbl, label("levelNumLbl"), label("levelWordLbl"), legendLbl, label("distanceLbl"),
          label("unityDistanceLbl"), label("txtContinue"), label("txtShare")})
        if (text) text->setFontName(kFont);
    if (btShare) btShare->setTitleTTFForState(kFont, pf::kControlStateNormal);
    // A default title; most refresh methods replace it later in this same call.
    setText(firstTitleLbl, tr("MISSION_TITLE"));
    // 180 degrees in 3 s makes one full turn every 6 s.
    run(imgHalo, pf::RepeatForever::create(pf::RotateBy::create(3.0f, 180.0f)));

    // Sharing is hidden by default, and the events that offer it show the controls again. This has
    // to run before refreshEvent, or it would undo that choice.
    show(btShare, false);
    setText(label("txtContinue"), spaced("BUTTON_ANDCONTINUE"));
    show(label("txtContinue"), false);
    setText(label("txtShare"), spaced("BUTTON_SHAREAND"));
    show(label("txtShare"), false);
    // The stars stay transparent until the last part of the friend-beaten animation fades them in.
    fade(sprite("stars"), 0);

    // The outcome of a share comes back as a notification, not as a return value.
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(EventLayer::shareSucceeded),
                                                  FacebookManager::kShareMessageSucceededNotification);
    // Makes the button wobble for 0.7 s after each pause of 2 s. The turns add up to zero (5 - 10
    // + 10 - 10 + 10 - 10 + 10 - 5), so the button does not drift from its angle over many rounds.
    // RepeatForever wants an ActionInterval, hence the cast of the sequence.
    run(btCloseNext, pf::RepeatForever::create(static_cast<pf::ActionInterval*>(seq({
                         pf::DelayTime::create(2.0f),
                         pf::RotateBy::create(0.05f, 5.0f),
                         pf::RotateBy::create(0.1f, -10.0f),
                         pf::RotateBy::create(0.1f, 10.0f),
                         pf::RotateBy::create(0.1f, -10.0f),
                         pf::RotateBy::create(0.1f, 10.0f),
                         pf::RotateBy::create(0.1f, -10.0f),
                         pf::RotateBy::create(0.1f, 10.0f),
                         pf::RotateBy::create(0.05f, -5.0f),
                     }))));
    // Rewards are credited when the content is built: once per layer, even if it enters again.
    if (!m_refreshed) {
        m_refreshed = true;
        refreshEvent();
    }
}

void EventLayer::refreshEvent()
{
    // The numbers are shared with EventScene::create and with the tests in closeEventAction and
    // shareAndContinue, so renumbering one place breaks the others. A type without a case keeps
    // the state that onEnter has set.
    switch (m_type) {
    case 0:
        refreshLevelUp();
        break;
    case 1:
        refreshFriendBeaten();
        break;
    case 3:
        refreshBestScore();
        break;
    case 4:
        refreshMissions();
        break;
    case 5:
        refreshDailyChallenge();
        break;
    case 6:
        refreshMilestones();
        break;
    default:
        break;
    }
}

// ---- The chain ---------------------------------------------------------

void EventLayer::closeEventFromButton(pf::Ref*, pf::ControlEvent)
{
    closeEventAction();
}

void EventLayer::closeEventAction()
{
    // The button, the share notification and the fallback timer can all lead here; the flag lets
    // only the first one replace the scene.
    if (m_leaving) return;
    m_leaving = true;
    BSoundManager::sharedSoundManager()->onClick();

    const UserDataPtr beaten = BGameManager::sharedBManager()->getFriendsBeaten();
    // An entry named with the best-score caption is not a friend, so it must not open a
    // friend-beaten event.
    const bool realFriend = beaten && beaten->getName() != tr("RUN_BESTSCORE");
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    // Only events started with origin 4 lead on to further events; the others go straight to the
    // game.
    const bool chain = m_from == 4;

    // The first condition that holds wins. A best distance with a friend beaten, missions done and
    // an unpaid daily challenge starts with 3, goes to 1, and then to 4. The tests on m_type keep
    // the missions and daily pages from opening themselves again, and hasBeenRewarded keeps a paid
    // challenge out of the chain.
    pf::Scene* next = nullptr;
    if (chain && m_type == 3 && realFriend)
        next = EventScene::create(1, 4);
    else if (chain && m_type != 4 && BimMissionManager::getInstance()->hasSuccessfulMissions())
        next = EventScene::create(4, 4);
    else if (chain && m_type != 5 && daily->hasDailyChallenge() && daily->isCompleted() && !daily->hasBeenRewarded())
        next = EventScene::create(5, 4);
    // With no further event due, the chain ends in a new game.
    if (!next) next = GameLayer::scene();
    pf::Director::shared()->replaceScene(next);
}

// ---- Sharing -------------------------------------------------------------

void EventLayer::shareAndContinue(pf::Ref*, pf::ControlEvent)
{
    // An existing veil means that a share is under way, and m_leaving that the scene is already
    // being replaced; a second tap must do nothing in either case.
    if (m_veil || m_leaving) return;
    BSoundManager::sharedSoundManager()->onClick();
    showShareButtons(false);

    const pf::Size window = winSize();
    // Dims the whole window and swallows touches, so the close button cannot be pressed while the
    // share is pending.
    m_veil = BackgroundShare::create(pf::Color4B(0, 0, 0, 60), window.width, window.height);
    if (m_veil) addChild(m_veil, kVeilZOrder);

    // The same id is used by the later hide calls, which is how they find this indicator.
    kz::LoadIndicator indicator(kShareLoadId);
    // The channels are fractions from 0 to 1, so byte values are divided by 255.
    indicator.setColor({59.0f / 255.0f, 146.0f / 255.0f, 134.0f / 255.0f});
    indicator.setIndicatorColor({190.0f / 255.0f, 240.0f / 255.0f, 235.0f / 255.0f});
    indicator.scale = kz::KZDevice::getGLScale() * 0.5f;
    indicator.xOffset = 0.0f;
    // The distance from half the window height down to the button: a height of 320 and a button at
    // 60 give 100. Without a button the offset is half the height.
    indicator.yOffset = window.height / 2.0f - (btShare ? btShare->getPosition().y : 0.0f);
    indicator.margin = 10.0f;
    kz::showLoadIndicator(indicator);

    FacebookManager* social = FacebookManager::sharedFacebookManager();
    const std::string userName = BGameSaveDocument::sharedDocument()->getUserName();
    BGameManager* game = BGameManager::sharedBManager();

    // A beaten friend is addressed with a request to that person's id; the other types go out as a
    // general message further down.
    if (m_type == 1) {
        const UserDataPtr beaten = game->getFriendsBeaten();
        const std::string message =
            TranslatedFormat::withArgs(tr("SHARE_BEATFRIEND2"), {userName, game->getDistance()});
        // The null test comes first, so the id is read only from an existing friend. A missing
        // friend and a refused request are handled alike.
        if (!beaten || !social->requestFriendBeaten(tr("GAME_TITLE"), message, beaten->getFacebookId())) {
            restoreAfterRefusedShare();
            return;
        }
        // A request the network never answers must not leave the veil for good.
        runShareFallback();
        return;
    }

    std::string message;
    // When false, a null message goes to shareMessage, which then has only the source to go by.
    bool hasMessage = true;
    const char* source = FacebookManager::ShareSourceOther;
    if (m_type == 0) {
        message = TranslatedFormat::withArgs(tr("SHARE_LEVEL"), {userName, game->getLevel()});
        source = FacebookManager::ShareSourceLevelUp;
    } else if (m_type == 2) {
        hasMessage = false;
        source = FacebookManager::ShareSourceRankFirst;
    } else if (m_type == 3) {
        // Here the distance comes before the name, unlike in the other messages; the order has to
        // fit the placeholders of the translated text.
        message = TranslatedFormat::withArgs(tr("SHARE_OWNRECORD"), {game->getMaxDistance(), userName});
        source = FacebookManager::ShareSourceBestScore;
    } else {
        hasMessage = false;
    }
    // False means that the share did not start, so the page is restored at once. True only means
    // that it is under way; the end comes by notification or by the timer.
    if (!social->shareMessage(hasMessage ? pf::String::create(message) : nullptr, nullptr, source)) {
        restoreAfterRefusedShare();
        return;
    }
    runShareFallback();
}

void EventLayer::runShareFallback()
{
    // Stops an older timer first, so that at most one is running.
    stopActionByTag(kShareFallbackTag);
    // The timer ends in the same method as a real success, so the player moves on even when no
    // answer comes. It runs on this layer, which the captured pointer refers to.
    pf::Action* fallback =
        seq({pf::DelayTime::create(kShareFallbackSeconds), pf::CallFunc::create([this] { shareSucceeded(nullptr); })});
    // The tag is what lets shareSucceeded cancel the timer.
    fallback->setTag(kShareFallbackTag);
    runAction(fallback);
}

void EventLayer::removeVeil()
{
    // The pointer doubles as the sign of a running share. It is cleared together with the removal,
    // since the layer's child list was the owner and the veil may be gone afterwards.
    if (!m_veil) return;
    m_veil->removeFromParentAndCleanup(true);
    m_veil = nullptr;
}

void EventLayer::shareSucceeded(pf::Ref*)
{
    // Reached from the notification and, with a null argument, from the fallback timer. The timer
    // is stopped, the veil and the indicator are cleared, and only then does the page close.
    stopActionByTag(kShareFallbackTag);
    removeVeil();
    kz::hideLoadIndicator(kz::LoadIndicator(kShareLoadId));
    closeEventAction();
}

void EventLayer::restoreAfterRefusedShare()
{
    // Returns the page to its state before the tap, so the player can try again or close the
    // event.
    showShareButtons(true);
    removeVeil();
    kz::hideLoadIndicator(kz::LoadIndicator(kShareLoadId));
}

void EventLayer::showShareButtons(bool visible)
{
    // The button and its two captions are separate nodes and have to change together.
    show(btShare, visible);
    show(label("txtContinue"), visible);
    show(label("txtShare"), visible);
}

// ---- Friend beaten, best distance, missions, daily challenge --------------

void EventLayer::refreshFriendBeaten()
{
    const UserDataPtr beaten = BGameManager::sharedBManager()->getFriendsBeaten();
    // Without a friend the method leaves before it touches the containers, so the layout's own
    // state remains.
    if (!beaten) {
        kz::log("EventLayer: a friend-beaten event without a beaten friend keeps its defaults");
        return;
    }
    // A request needs the friend's id as its target, so sharing is offered only when there is one;
    // otherwise the controls stay hidden from onEnter.
    if (!beaten->getFacebookId().empty()) {
        showShareButtons(true);
    }
    show(lvlUpContainer, false);
    show(friendBeatenContainer, true);
    show(bestScoreContainer, false);
    show(challengeCompletedContainer, false);
    show(node("borneContainer"), false);
    show(sprite("bim"), true);
    setText(firstTitleLbl, spaced("ENDSCREEN_BEATFRIENDS_TITLE"));
    setText(legendLbl, TranslatedFormat::withArgs(tr("ENDSCREEN_BEATFRIENDS_DESCRIPTION"), {beaten->getName()}));
    // The pictures are put in place before the blocks begin to move.
    loadFriendPicture();
    launchFirstPartFriendBeatenAnimation();
}

void EventLayer::loadFriendPicture()
{
    const UserDataPtr beaten = BGameManager::sharedBManager()->getFriendsBeaten();
    // The friend's picture needs both a picture address and an id, although only the id is passed
    // on; otherwise the layout's default picture remains.
    if (beaten && !beaten->getPictureUrl().empty() && !beaten->getFacebookId().empty())
        FriendPicture::showFile(sprite("friendPicture"), beaten->getFacebookId());
    const std::string own = kz::KZFacebookConnector::sharedConnector()->getFacebookId();
    // The player's own id is empty when none is known, and the default picture stays.
    if (!own.empty()) FriendPicture::showFile(sprite("myPicture"), own);
}

void EventLayer::launchFirstPartFriendBeatenAnimation()
{
    const float s = m_gameScale;
    const pf::Size window = winSize();
    if (firstTitleLbl) {
        // The resting x positions are saved before the texts are moved out of view; the second and
        // third parts bring the texts back to them.
        m_titleHomeX = firstTitleLbl->getPositionX();
        firstTitleLbl->setPosition(pf::Point(-window.width, firstTitleLbl->getPositionY()));
    }
    if (legendLbl) {
        m_legendHomeX = legendLbl->getPositionX();
        // Starts the legend beyond the right edge: a window of 480, a text of 100 and a scale of 1
        // give x = 580.
        legendLbl->setPosition(
            pf::Point(window.width + legendLbl->getContentSize().width * s, legendLbl->getPositionY()));
    }
    pf::Node* mine = node("myBlock");
    pf::Node* theirs = node("friendBlock");
    if (theirs) theirs->setScale(1.2f * s);
    // Without both blocks there is no collision to play, but the second part must still run, or
    // title and legend would stay outside the window.
    if (!mine || !theirs) {
        launchSecondPartFriendBeatenAnimation();
        return;
    }
    // The player's block starts at the left edge, raised by 80 scaled units, and is drawn larger
    // than the friend's: 1.6 against 1.2.
    mine->setPosition(pf::Point(0.0f, mine->getPositionY() + 80.0f * s));
    mine->setScale(1.6f * s);
    const pf::Point target = theirs->getPosition();
    // Stops with half of the block's width to the left of the friend. With the friend at x = 360,
    // a width of 100 and a scale of 1.6, it ends at 360 - 80 = 280.
    const pf::Point end(target.x - mine->getContentSize().width * mine->getScale() / 2.0f, target.y);
    // The flight follows a curve for 0.4 s, and the callback at its end starts the second part at
    // the moment of impact.
    mine->runAction(seq({pf::BezierTo::create(0.4f, pf::Point(10.0f * s, target.y + 20.0f * s),
                                              pf::Point(30.0f * s, target.y + 10.0f * s), end),
                         call(this, callfunc_selector(EventLayer::launchSecondPartFriendBeatenAnimation))}));
}

void EventLayer::launchSecondPartFriendBeatenAnimation()
{
    const float s = m_gameScale;
    const pf::Size window = winSize();
    const float c = window.width / 2.0f;
    if (pf::Node* mine = node("myBlock")) {
        // The block springs around the middle of the window: 10 units short, middle, 5 short,
        // middle, each step 0.1 s. The smaller second swing makes the bounce die out.
        const float y = mine->getPositionY();
        mine->runAction(
            seq({pf::MoveTo::create(0.1f, pf::Point(c - 10.0f * s, y)), pf::MoveTo::create(0.1f, pf::Point(c, y)),
                 pf::MoveTo::create(0.1f, pf::Point(c - 5.0f * s, y)), pf::MoveTo::create(0.1f, pf::Point(c, y))}));
    }
    // The friend's block is knocked to three quarters of the width, for example 360 of 480, and
    // then tilts by 20 degrees.
    if (pf::Node* theirs = node("friendBlock"))
        theirs->runAction(seq({pf::MoveTo::create(0.1f, pf::Point(window.width * 3.0f / 4.0f, theirs->getPositionY())),
                               pf::RotateBy::create(0.2f, 20.0f)}));
    // The third part hangs on the end of the title's move. With no title it is called directly,
    // since stars and legend wait for it.
    if (firstTitleLbl)
        firstTitleLbl->runAction(
            seq({pf::MoveTo::create(0.6f, pf::Point(m_titleHomeX, firstTitleLbl->getPositionY())),
                 call(this, callfunc_selector(EventLayer::launchThirdPartFriendBeatenAnimation))}));
    else
        launchThirdPartFriendBeatenAnimation();
}

void EventLayer::launchThirdPartFriendBeatenAnimation()
{
    // Last step: the stars, transparent since onEnter, fade in while the legend slides back to the
    // x saved in the first part.
    run(sprite("stars"), pf::FadeIn::create(0.5f));
    if (legendLbl) legendLbl->runAction(pf::MoveTo::create(0.6f, pf::Point(m_legendHomeX, legendLbl->getPositionY())));
}

void EventLayer::refreshBestScore()
{
    showShareButtons(true);
    show(lvlUpContainer, false);
    show(friendBeatenContainer, false);
    show(bestScoreContainer, true);
    show(challengeCompletedContainer, false);
    show(node("borneContainer"), false);
    // The title block is hidden for this event; the best-score container carries the content.
    show(containerTitle, false);
    show(sprite("bim"), true);
    setText(label("distanceLbl"),
            TranslatedFormat::withArgs(" %d", {BGameManager::sharedBManager()->getMaxDistance()}));
    // The sheet goes in first, because the animation below looks up its frames by name.
    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kEventsSheet))
        kz::log("EventLayer: %s not loaded, the best-distance picture stays", kEventsSheet);
    run(sprite("imgBestScore"),
        pf::RepeatForever::create(kz::loadFrameAnimation("best_score-%i.png", 0.08f, 1, -1, 1)));
}

void EventLayer::refreshMissions()
{
    if (firstTitleLbl) {
        firstTitleLbl->setString(tr("ENDSCREEN_MISSIONS_TITLE"));
        // The shift of 10 is relative to the current place, so it relies on the content being
        // built only once per layer.
        firstTitleLbl->setPosition(pf::Point(firstTitleLbl->getPositionX(), firstTitleLbl->getPositionY() + 10.0f));
    }
    showShareButtons(false);
    show(lvlUpContainer, false);
    show(friendBeatenContainer, false);
    show(firstRankingContainer, false);
    show(bestScoreContainer, false);
    show(challengeCompletedContainer, false);
    show(node("borneContainer"), false);
    show(legendLbl, false);
    // The containers of the other events are hidden first, because the missions view is added to
    // the layer itself and not to one of them.
    show(sprite("bim"), true);
    showMissions();
}

void EventLayer::showMissions()
{
    // The view's layout contains custom classes of its own, so a library with loaders for the
    // view, its rows and its table is set up before the reading.
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(MissionsView::kDesignerClass, MissionsViewLoader::loader());
    library->registerNodeLoader("MissionCell", MissionCellLoader::loader());
    library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    const pf::Size window = winSize();
    auto* reader = new pf::LayoutReader(library);
    // Sizes the view in proportion to a 480 by 320 design: 90% of the width and about 60% of the
    // height. A window of 960 by 640 gives 864 by 382.
    pf::Node* view = reader->readNodeGraphFromFile(
        MissionsView::kDesignerFile, this, pf::Size(window.width / 480.0f * 432.0f, window.height / 320.0f * 191.0f));
    reader->release();
    // Without the view the page stays open with its title.
    if (!view) {
        kz::log("EventLayer: %s gave no missions view", MissionsView::kDesignerFile);
        return;
    }
    // Anchored at its middle, so the position below is the centre of the view, a little above half
    // the height.
    view->setAnchorPoint(pf::Point(0.5f, 0.5f));
    view->setPosition(pf::Point(window.width / 2.0f, window.height * 0.565f));
    addChild(view);
}

void EventLayer::refreshDailyChallenge()
{
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    // The reward is credited when the page opens, not when it closes, so leaving during the
    // animation does not lose it.
    daily->rewardPlayer();
    // Posted after the reward, so that observers read the new amounts.
    pf::NotificationCenter::shared()->postNotification(BGameManager::kLevelDailyAndMileRewardNotification);

    showShareButtons(false);
    show(lvlUpContainer, false);
    show(friendBeatenContainer, false);
    show(firstRankingContainer, false);
    show(bestScoreContainer, false);
    show(challengeCompletedContainer, true);
    show(node("borneContainer"), false);
    show(containerTitle, true);
    show(legendLbl, false);
    show(sprite("bim"), true);
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryDailyChallenge, nullptr);

    setText(firstTitleLbl, spaced("DAILY_CHALLENGE_RESULTWIN"));
    // Only the texture is taken from the manager's sprite; the icon keeps its place and its
    // running actions.
    if (pf::Sprite* icon = sprite("rewardIcon"))
        if (pf::Sprite* picture = daily->getChallengeIconWithType(daily->getType()))
            icon->setTexture(picture->getTexture());
    // A challenge with 3 of 5 reached reads " 3/5".
    setText(label("progressLbl"),
            TranslatedFormat::withArgs(" %d/%d", {daily->getCurrentValue(), daily->getGoalValue()}));
    const int day = daily->getDayCumulated();
    // Each reward node carries its amount in a child label with tag 0. A missing node or a child
    // of another class gives null, which setText ignores.
    for (const auto& reward :
         {std::make_pair("rewardC1", daily->getRewardC1(day)), std::make_pair("rewardC2", daily->getRewardC2(day))}) {
        pf::Node* holder = node(reward.first);
        auto* amount = holder ? dynamic_cast<pf::LabelTTF*>(holder->getChildByTag(0)) : nullptr;
        setText(amount, TranslatedFormat::withArgs(" %d", {reward.second}));
    }
    launchFirstPartChallengeCompletedAnimation();
}

pf::Sprite* EventLayer::addSmoke(pf::Node* container, pf::Node* at, bool scaled)
{
    // The sheet has to be in the cache before a sprite can be made from one of its frame names.
    pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSmokeSheet);
    pf::Sprite* smoke = pf::Sprite::createWithSpriteFrameName("smoke-1.png");
    // Null tells the caller that there is nothing to animate; the callers test for it.
    if (!smoke || !container) return nullptr;
    if (at) {
        // Takes over position and anchor, so the smoke covers exactly the spot of the node it
        // hides.
        smoke->setPosition(at->getPosition());
        smoke->setAnchorPoint(at->getAnchorPoint());
    }
    if (scaled) smoke->setScale(m_gameScale);
    // The tag lets a later step find and remove the smoke, as the daily challenge does before its
    // second puff.
    container->addChild(smoke, 0, kSmokeTag);
    return smoke;
}

void EventLayer::bob(pf::Node* target, float amplitude, float seconds)
{
    if (!target) return;
    // The resting point is read at the call, so the node must already stand in its final place.
    // The moves use absolute targets, which prevents drift: from y = 100 with amplitude 2 the node
    // goes to 102, 98, 102 and so on, without end.
    const pf::Point home = target->getPosition();
    target->runAction(pf::RepeatForever::create(
        static_cast<pf::ActionInterval*>(seq({pf::MoveTo::create(seconds, pf::Point(home.x, home.y + amplitude)),
                                              pf::MoveTo::create(seconds, pf::Point(home.x, home.y - amplitude))}))));
}

void EventLayer::launchFirstPartChallengeCompletedAnimation()
{
    // The rewards stay hidden during this part, which shows only the challenge's icon and its
    // progress.
    show(node("rewardC1"), false);
    show(node("rewardC2"), false);
    show(sprite("rewardPuzzle"), false);
    show(label("progressLbl"), true);
    fade(label("progressLbl"), 255);
    pf::Sprite* icon = sprite("rewardIcon");
    fade(icon, 0);
    if (pf::Sprite* smoke = addSmoke(challengeCompletedContainer, icon, false)) smoke->runAction(smokePuff());
    // The second part normally follows the icon's fade-out; with no icon it is called directly, so
    // that the rewards still appear.
    if (!icon) {
        launchSecondPartChallengeCompletedAnimation();
        return;
    }
    // The icon waits 0.2 s, fades in for 0.4 s, stays 1.2 s and fades out in 0.5 s, so the second
    // part starts after 2.3 s.
    icon->runAction(seq({pf::DelayTime::create(0.2f), pf::FadeIn::create(0.4f), pf::DelayTime::create(1.2f),
                         pf::FadeOut::create(0.5f),
                         call(this, callfunc_selector(EventLayer::launchSecondPartChallengeCompletedAnimation))}));
    // Runs beside the fades without conflict, since one changes the position and the other the
    // opacity.
    bob(icon, m_gameScale, 0.5f);
}

void EventLayer::launchSecondPartChallengeCompletedAnimation()
{
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    pf::LabelTTF* progress = label("progressLbl");
    // The progress text gives up its place, which a single reward takes over below.
    show(progress, false);
    const int day = daily->getDayCumulated();
    const int c1 = daily->getRewardC1(day);
    const int c2 = daily->getRewardC2(day);
    const int puzzle = daily->getRewardPuzzle(day);
    pf::Node* coins = node("rewardC1");
    pf::Node* bones = node("rewardC2");
    // Two rewards keep their places from the layout. A single one moves to where the progress text
    // stood: with c1 = 500 and c2 = 0 only the coins show, at that spot. When both are zero no
    // branch applies and both stay hidden from the first part.
    if (c1 >= 1 && c2 >= 1) {
        show(coins, true);
        show(bones, true);
    } else if (c1 > 0 && c2 == 0) {
        if (coins && progress) coins->setPosition(progress->getPosition());
        show(coins, true);
        show(bones, false);
    } else if (c1 == 0 && c2 > 0) {
        if (bones && progress) bones->setPosition(progress->getPosition());
        show(bones, true);
        show(coins, false);
    }
    show(sprite("rewardPuzzle"), puzzle == 1 && ownedPieces() <= 11);
    // The first puff is removed before the second one is added under the same tag.
    if (challengeCompletedContainer) challengeCompletedContainer->removeChildByTag(kSmokeTag, true);
    if (pf::Sprite* smoke = addSmoke(challengeCompletedContainer, sprite("rewardIcon"), false))
        smoke->runAction(smokePuff());
    addChest(day);
}

void EventLayer::addChest(int day)
{
    // Days below 1 have no picture. Days 1 to 4 have one each, so day 3 loads
    // "dailychallenge-reward-3.png", and from day 5 on the closed treasure chest is used.
    if (day < 1 || !challengeCompletedContainer) return;
    pf::Sprite* icon = sprite("rewardIcon");
    const pf::Point at = icon ? icon->getPosition() : pf::Point();
    pf::Sprite* chest = nullptr;
    if (day <= 4) {
        const std::string file = "dailychallenge-reward-" + std::to_string(day) + ".png";
        chest = pf::Sprite::create(file);
        if (chest) chest->setPosition(at);
    } else {
        chest = pf::Sprite::create("dailychallenge-treasure-close.png");
        // The treasure chest is set off by 5 to the right and 10 down, in scaled units.
        if (chest) chest->setPosition(pf::Point(at.x + 5.0f * m_gameScale, at.y - 10.0f * m_gameScale));
    }
    if (!chest) {
        kz::log("EventLayer: no chest picture for day %d", day);
        return;
    }
    // Added under a tag, because no field holds the chest and the third part has to find it again.
    challengeCompletedContainer->addChild(chest, 0, kChestTag);
    chest->setOpacity(0);
    // Rewards of days 1 to 4 only fade in. The treasure chest also waits 0.4 s, so it opens 1.0 s
    // after it was added.
    if (day <= 4)
        chest->runAction(seq({pf::DelayTime::create(0.2f), pf::FadeIn::create(0.4f)}));
    else
        chest->runAction(seq({pf::DelayTime::create(0.2f), pf::FadeIn::create(0.4f), pf::DelayTime::create(0.4f),
                              call(this, callfunc_selector(EventLayer::launchThirdPartChallengeCompletedAnimation))}));
    bob(chest, m_gameScale, 0.5f);
}

void EventLayer::launchThirdPartChallengeCompletedAnimation()
{
    auto* chest = challengeCompletedContainer
                      ? dynamic_cast<pf::Sprite*>(challengeCompletedContainer->getChildByTag(kChestTag))
                      : nullptr;
    // Without a tagged sprite there is nothing to open.
    if (!chest) return;
    // If the open picture does not load, the closed one stays.
    if (pf::Texture2D* open = pf::TextureCache::shared()->addImage("dailychallenge-treasure-open.png"))
        chest->setTexture(open);
    pf::Sprite* interior = pf::Sprite::create("dailychallenge-treasure-interior.png");
    if (!interior) return;
    // The interior is a child of the chest with its corner as anchor, so it follows the chest's
    // bobbing and adds a smaller movement of its own.
    interior->setAnchorPoint(pf::Point(0.0f, 0.0f));
    interior->setOpacity(0);
    chest->addChild(interior);
    interior->runAction(pf::FadeIn::create(0.2f));
    bob(interior, 0.5f, 0.4f);
}

// ---- Level up -------------------------------------------------------------

int EventLayer::tenDayValue(int level)
{
    // Gives a roll that lands on the puzzle-piece row of the table used for that level: 51, 71 and
    // 81 are the upper bounds of those rows in drawReward. When a table changes, these values must
    // change with it.
    if (level <= 4) return 51;
    if (level <= 9) return 71;
    return 81;
}

// Turns a roll from 0 to 99 into a reward. The bounds are inclusive and rising, and the first row
// whose bound is not below the roll wins. Level 3 with roll 30 passes the bounds 1 and 11, then
// stops at 46 and gives mushroom 1.
EventLayer::LotteryOutcome EventLayer::drawReward(int level, int r, int pieces)
{
    struct Row {
        int bound;
        LotteryReward reward;
        int mushroom;
    };
    // Up to level 4: rolls 0 to 1 give bones, 2 to 11 give 4000 coins, 12 to 46 a mushroom and 47
    // to 51 a piece. The other 48 rolls fall through to 2000 coins.
    static const Row low[] = {
        {1, kRewardBones, 0}, {11, kRewardCoins4000, 0}, {46, kRewardMushroom, 1}, {51, kRewardPiece, 1}};
    // Levels 5 to 9: 30 rolls for mushroom 1, 25 for mushroom 2, 10 for 4000 coins and 5 for a
    // piece, with 28 left for 2000 coins.
    static const Row middle[] = {{1, kRewardBones, 0},
                                 {31, kRewardMushroom, 1},
                                 {56, kRewardMushroom, 2},
                                 {66, kRewardCoins4000, 0},
                                 {71, kRewardPiece, 2}};
    // From level 10: mushroom 3 joins with 5 rolls, 4000 coins take 25, and 18 rolls are left for
    // 2000 coins.
    static const Row high[] = {{1, kRewardBones, 0},     {31, kRewardMushroom, 1},  {46, kRewardMushroom, 2},
                               {51, kRewardMushroom, 3}, {76, kRewardCoins4000, 0}, {81, kRewardPiece, 3}};
    const Row* rows = high;
    std::size_t count = sizeof(high) / sizeof(high[0]);
    if (level <= 4) {
        rows = low;
        count = sizeof(low) / sizeof(low[0]);
    } else if (level <= 9) {
        rows = middle;
        count = sizeof(middle) / sizeof(middle[0]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].bound < r) continue;
        // With 12 or more pieces the set has no room, so the row gives its mushroom instead: a
        // roll of 80 at level 12 then yields mushroom 3.
        if (rows[i].reward == kRewardPiece && pieces > 11) return {kRewardMushroom, rows[i].mushroom};
        return {rows[i].reward, rows[i].mushroom};
    }
    // A roll above the last bound ends here.
    return {kRewardCoins2000, 0};
}

void EventLayer::refreshLevelUp()
{
    BGameManager* game = BGameManager::sharedBManager();
    showShareButtons(true);
    // All reward icons are hidden first; the drawn reward shows its own one later.
    for (const char* icon : {"gift_puzzleShark_levelUp", "gift_bones_mission", "gift_coins_mission",
                             "gift_mushroom1_mission", "gift_mushroom2_mission", "gift_mushroom3_mission"})
        show(sprite(icon), false);
    show(sprite("gift_mission"), true);
    show(label("txt_coins_mission"), true);
    setText(label("levelNumLbl"), TranslatedFormat::withArgs("%d", {game->getLevel()}));
    show(lvlUpContainer, true);
    show(containerTitle, false);
    show(challengeCompletedContainer, false);
    show(firstRankingContainer, false);
    pf::NotificationCenter::shared()->postNotification(BGameManager::kLevelDailyAndMileRewardNotification);
    show(friendBeatenContainer, false);
    show(bestScoreContainer, false);
    show(node("borneContainer"), false);
    show(sprite("bim"), true);

    // The range 0 to 99 is the one the reward tables are written for.
    int r = pf::sys::rand() % 100;
    // The gift goes after 1.3 s and its smoke follows, so the reward waits until 1.8 s.
    m_rewardDelay = 1.8f;
    launchPartMissionCompleted();

    const int level = game->getLevel();
    const int pieces = ownedPieces();
    // A returning player with room for a piece gets it for certain, because the roll is replaced
    // by the piece row's bound. The flag is cleared only when it is used, so with a full set it
    // stays as it was.
    if (game->isReturningAfterTenDays() && pieces <= 11) {
        r = tenDayValue(level);
        game->setReturningAfterTenDays(false);
    }
    // Each case below both animates and credits the reward, so the two amounts must be kept equal.
    const LotteryOutcome outcome = drawReward(level, r, pieces);
    switch (outcome.reward) {
    case kRewardBones:
        animMissionBones(m_rewardDelay, 2);
        game->addBones(2);
        break;
    case kRewardCoins4000:
    case kRewardCoins2000: {
        const int amount = outcome.reward == kRewardCoins4000 ? 4000 : 2000;
        animMissionCoins(m_rewardDelay, amount);
        game->addCoins(amount);
        break;
    }
    case kRewardMushroom:
        animMissionMushroom(m_rewardDelay, 1, static_cast<Mushroom::MushroomType>(outcome.mushroomType));
        // The catalogue name is built from the type: type 2 gives one "mushroom2".
        ItemsManager::sharedItemsManager()->giveMushroom("mushroom" + std::to_string(outcome.mushroomType), 1);
        break;
    case kRewardPiece:
        animLevelUpPuzzleShark(m_rewardDelay);
        game->addPiecesShark();
        break;
    }
    // Saved as soon as the reward is credited, without waiting for the animation, so closing the
    // page early does not lose it.
    game->save();
}

void EventLayer::launchPartMissionCompleted()
{
    pf::Sprite* smoke = addSmoke(lvlUpContainer, sprite("gift_mission"), false);
    // Without smoke the gift keeps the visible state it already has, because the hiding step
    // belongs to the same chain.
    if (!smoke) return;
    // The smoke is added at once but must not be seen before the gift goes.
    smoke->setOpacity(0);
    smoke->runAction(giftPuff(this, 0.0f, callfunc_selector(EventLayer::setVisibleTrueGiftMission),
                              callfunc_selector(EventLayer::setVisibleFalseGiftMission)));
}

// The actions take callbacks without arguments, so showing and hiding need one method each.
void EventLayer::setVisibleTrueGiftMission()
{
    show(sprite("gift_mission"), true);
}

void EventLayer::setVisibleFalseGiftMission()
{
    show(sprite("gift_mission"), false);
}

void EventLayer::rewardText(pf::LabelTTF* text, float delay, const std::string& caption, int value, float hold)
{
    if (!text) return;
    // The text is hidden now but written only when the delay is over. Several milestone rewards
    // are scheduled at once on one label, and writing it here would leave just the last caption.
    text->setOpacity(0);
    std::vector<pf::FiniteTimeAction*> steps = {
        pf::DelayTime::create(delay),
        pf::CallFuncO::create(this, callfuncO_selector(EventLayer::setTextValue),
                              EventLayerObject::create(caption, value)),
        pf::FadeIn::create(0.2f),
        pf::CallFunc::create([] { BSoundManager::sharedSoundManager()->onCoinsCollected(nullptr); }),
    };
    // A hold of 0 leaves the text on screen, as for level up. A hold of 1.0 gives 0.2 + 1.0 + 0.2
    // = 1.4 s, the step by which refreshMilestones moves on after a reward.
    if (hold > 0.0f) {
        steps.push_back(pf::DelayTime::create(hold));
        steps.push_back(pf::FadeOut::create(0.2f));
    }
    text->runAction(seq(steps));
}

void EventLayer::animMissionCoins(float delay, int amount)
{
    // Icon and text get the same delay, so they appear together.
    revealAfter(sprite("gift_coins_mission"), delay);
    rewardText(label("txt_coins_mission"), delay, tr("CREDITS_MONEY1"), amount, 0.0f);
}

void EventLayer::animMissionBones(float delay, int amount)
{
    revealAfter(sprite("gift_bones_mission"), delay);
    rewardText(label("txt_coins_mission"), delay, tr("CREDITS_MONEY2"), amount, 0.0f);
}

namespace {

const char* mushroomText(Mushroom::MushroomType type)
{
    // Types other than 2 and 3 get the text of the first mushroom.
    switch (static_cast<int>(type)) {
    case 2:
        return "ITEM_MUSHROOM2_ENDGAME";
    case 3:
        return "ITEM_MUSHROOM3_ENDGAME";
    default:
        return "ITEM_MUSHROOM1_ENDGAME";
    }
}

} // namespace

void EventLayer::animMissionMushroom(float delay, int quantity, Mushroom::MushroomType type)
{
    const char* icons[] = {"gift_mushroom1_mission", "gift_mushroom2_mission", "gift_mushroom3_mission"};
    for (int n = 1; n <= 3; ++n) {
        // Types count from 1 and the array from 0, so type 2 uses the second name. The icons of
        // the other types are hidden.
        pf::Sprite* icon = sprite(icons[n - 1]);
        if (!icon) continue;
        if (n == static_cast<int>(type))
            revealAfter(icon, delay);
        else
            icon->setVisible(false);
    }
    rewardText(label("txt_coins_mission"), delay, tr(mushroomText(type)), quantity, 0.0f);
}

void EventLayer::animLevelUpPuzzleShark(float delay)
{
    revealAfter(sprite("gift_puzzleShark_levelUp"), delay);
    // A piece has no caption, so the label is made transparent.
    fade(label("txt_coins_mission"), 0);
}

void EventLayer::setTextValue(pf::Ref* object)
{
    // An object of another class is ignored.
    auto* reward = dynamic_cast<EventLayerObject*>(object);
    if (!reward) return;
    // The amount comes before the caption, for example "4000 " and the coin text. A value of 0
    // leaves only the caption, which animSuit relies on.
    const std::string text =
        reward->getValue() != 0 ? std::to_string(reward->getValue()) + " " + reward->getText() : reward->getText();
    // Both reward labels get the text, so one callback serves the level-up page and the milestone
    // page.
    setText(label("txt_coins"), text);
    setText(label("txt_coins_mission"), text);
}

// ---- Milestone rewards ------------------------------------------------------

void EventLayer::refreshMilestones()
{
    BGameManager* game = BGameManager::sharedBManager();
    std::vector<Milestone::MilestonesReward>* rewards = game->getMilestoneRewards();
    BSoundManager::sharedSoundManager()->onMilstoneEndgame();
    // The list needs a single element type, hence the casts to the base class.
    for (pf::Node* hidden :
         {static_cast<pf::Node*>(btShare), static_cast<pf::Node*>(label("txtContinue")),
          static_cast<pf::Node*>(label("txtShare")), lvlUpContainer, static_cast<pf::Node*>(sprite("bim")),
          static_cast<pf::Node*>(sprite("gift_bones")), static_cast<pf::Node*>(sprite("gift_puzzleShark")),
          static_cast<pf::Node*>(sprite("gift_coins")), static_cast<pf::Node*>(sprite("gift_mushroom1")),
          static_cast<pf::Node*>(sprite("gift_mushroom2")), static_cast<pf::Node*>(sprite("gift_mushroom3")),
          static_cast<pf::Node*>(sprite("suit")), static_cast<pf::Node*>(sprite("suit2")),
          static_cast<pf::Node*>(sprite("cadenasLock")), static_cast<pf::Node*>(sprite("cadenasUnlock"))})
        show(hidden, false);
    // The two labels for the next milestone stay hidden until displayNewBorne, after the last
    // record.
    for (const char* next : {"distance_new_borne", "distance_new_borne_bis"}) {
        show(label(next), false);
        if (pf::LabelTTF* text = label(next)) text->setFontName(kFont);
    }
    setText(firstTitleLbl, tr("MILESTONE_ENDGAME_CONGRATZ01"));
    setText(legendLbl, tr(""));
    show(containerTitle, true);
    show(challengeCompletedContainer, false);
    show(firstRankingContainer, false);
    show(friendBeatenContainer, false);
    show(bestScoreContainer, false);
    pf::Node* borne = node("borneContainer");
    show(borne, true);

    // The results screen opens this event only with records, but the scene can be created by anyone.
    if (!rewards || rewards->empty()) {
        kz::log("EventLayer: a milestone event without records lays out nothing");
        return;
    }
    pf::LabelTTF* distance = label("distance_borne");
    if (distance) distance->setFontName(kSignFont);
    // Fills the sign with the last passed milestone to begin with; the timed steps below then
    // write each record's own distance.
    if (Milestone* last = MilestonesManager::sharedManager()->getById(rewards->back().milestoneId))
        setText(distance, TranslatedFormat::withArgs("%d", {last->getDistance()}));
    else
        setText(distance, "");

    const pf::Size window = winSize();
    pf::Node* sign = node("nodeMilestone");
    const float x = sign ? sign->getPositionX() : 0.0f;
    // Parks the sign half a window above the top edge, from where each record lets it drop.
    if (sign) sign->setPosition(pf::Point(x, window.height * 1.5f));
    // A reference to the member, used as a running clock: all records are scheduled now, and each
    // action starts with a wait of d. A step that lasts longer must raise d by as much, or the
    // following ones overlap it.
    float& d = m_rewardDelay;
    d = 0.0f;
    const float s = m_gameScale;

    // Works on a copy, so the loop does not depend on the manager's list, which is cleared at the
    // end.
    const std::vector<Milestone::MilestonesReward> records = *rewards;
    // A record with coins only, starting at 0: the sign lands by 0.3, the gift plays until 2.1,
    // the coins until 3.5, everything fades from 3.9, and the next record begins at 4.3.
    for (const Milestone::MilestonesReward& record : records) {
        // The previous record has faded this sprite out, so a zero-length fade brings it back.
        run(sprite("milestone"), seq({pf::DelayTime::create(d), pf::FadeTo::create(0.0f, 255)}));
        const std::string signText = TranslatedFormat::withArgs("%d", {record.distance});
        // The distance is written when this record's turn comes; done directly, the last record
        // would overwrite the others at once.
        run(distance, seq({pf::DelayTime::create(d),
                           pf::CallFuncO::create(this, callfuncO_selector(EventLayer::setTextDistanceMilestone),
                                                 pf::String::create(signText)),
                           pf::FadeTo::create(0.0f, 255)}));
        // The sign drops in 0.3 s, then stretches to 1.2 and settles back as if it had hit the
        // ground. The hills below bounce at the same time.
        run(sign, seq({pf::DelayTime::create(d), pf::MoveTo::create(0.3f, pf::Point(x, 0.0f)),
                       pf::ScaleTo::create(0.1f, 1.0f, 1.2f), pf::ScaleTo::create(0.1f, 1.0f, 1.0f)}));
        for (const char* hill : {"colineMilestone", "colineBackground"})
            run(sprite(hill), seq({pf::DelayTime::create(d), pf::ScaleTo::create(0.1f, s, 1.05f * s),
                                   pf::ScaleTo::create(0.1f, s, s)}));
        d += 0.3f;
        // The costume part takes 4.2 s, the time after which the costume and its text have faded
        // out in animSuit.
        if (record.suitIdentifier != Suit::kSuitNone) {
            animSuit(d, record.suitIdentifier);
            d += 4.2f;
        }
        animMilestone(d);
        // Allows 1.3 s for the gift and half a second for its smoke.
        d += 1.8f;
        if (record.coins != 0) {
            animMilestoneCoins(d, record.coins);
            d += 1.4f;
        }
        if (record.boosterQuantity != 0) {
            animMilestoneMushroom(d, record.boosterQuantity, record.boosterType);
            d += 1.4f;
        }
        if (record.bones != 0) {
            // A record marked with a shark piece shows the piece in place of the bones; the two
            // share one slot on the screen.
            if (record.sharkPiece)
                animMilestonePuzzleShark(d);
            else
                animMilestoneBones(d, record.bones);
            d += 1.4f;
        }
        d += 0.4f;
        // Puts the sign back above the window without a visible move, ready for the next drop.
        run(sign, seq({pf::DelayTime::create(d), pf::MoveTo::create(0.0f, pf::Point(x, window.height * 1.5f))}));
        // Clears the pictures of this record, so the next one starts with an empty row of slots.
        for (pf::Node* fading :
             {static_cast<pf::Node*>(distance), static_cast<pf::Node*>(sprite("milestone")),
              static_cast<pf::Node*>(sprite("gift_coins")), static_cast<pf::Node*>(sprite("gift_bones")),
              static_cast<pf::Node*>(sprite("gift_puzzleShark")), static_cast<pf::Node*>(sprite("gift_mushroom1")),
              static_cast<pf::Node*>(sprite("gift_mushroom2")), static_cast<pf::Node*>(sprite("gift_mushroom3"))})
            run(fading, seq({pf::DelayTime::create(d), pf::FadeTo::create(0.2f, 0)}));
        d += 0.4f;
    }
    // Runs when the clock has passed the last record, and only if there is a milestone left to
    // announce.
    if (MilestonesManager::sharedManager()->getNextMilestone())
        runAction(seq({pf::DelayTime::create(d), call(this, callfunc_selector(EventLayer::displayNewBorne))}));
    // Their rewards were saved when the milestones were passed: the list is shown once.
    rewards->clear();
}

void EventLayer::setTextDistanceMilestone(pf::Ref* text)
{
    // The payload is a pf::String; another kind of object leaves the sign unchanged.
    if (auto* value = dynamic_cast<pf::String*>(text)) setText(label("distance_borne"), value->getString());
}

void EventLayer::animSuit(float d, Suit::SuitIdentifier identifier)
{
    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    // The sheet must be loaded before the costume's frame is looked up; the destructor takes it
    // out again.
    frames->addSpriteFramesWithFile(kItemsSheet);
    pf::Sprite* suit = sprite("suit");
    pf::Sprite* silhouette = sprite("suit2");
    pf::Sprite* locked = sprite("cadenasLock");
    pf::Sprite* unlocked = sprite("cadenasUnlock");
    const std::map<Suit::SuitIdentifier, Suit*> suits = ItemsManager::sharedItemsManager()->getSuitList();
    const auto found = suits.find(identifier);
    // An unknown costume is only logged. The animation still plays with the pictures from the
    // layout, so the timing of the whole event holds.
    if (found != suits.end() && found->second) {
        if (pf::SpriteFrame* frame = frames->spriteFrameByName(found->second->getName() + ".png")) {
            if (suit) suit->setDisplayFrame(frame);
            if (silhouette) silhouette->setDisplayFrame(frame);
        }
    } else {
        kz::log("EventLayer: costume %d is not in the catalogue", static_cast<int>(identifier));
    }
    // Made visible but transparent, so that the timed fades alone decide when each one appears.
    for (pf::Sprite* shown : {suit, silhouette, locked, unlocked})
        if (shown) {
            shown->setVisible(true);
            shown->setOpacity(0);
        }
    // The same frame tinted black serves as the silhouette of the costume.
    if (silhouette) silhouette->setColor(pf::Color3B(0, 0, 0));
    // The silhouette is fully in at d + 0.5, when the callback switches on the coloured costume.
    // It then holds 1.2 s and fades by d + 2.2, leaving the costume in colour.
    run(silhouette, seq({pf::DelayTime::create(d), pf::FadeIn::create(0.5f),
                         call(this, callfunc_selector(EventLayer::setOpacityBim1)), pf::DelayTime::create(1.2f),
                         pf::FadeOut::create(0.5f)}));
    // The closed padlock is swapped for the open one at d + 1.1, and the open one fades out from d
    // + 1.7 to d + 2.2.
    run(locked, seq({pf::DelayTime::create(d), pf::FadeIn::create(0.5f), pf::DelayTime::create(0.6f),
                     call(this, callfunc_selector(EventLayer::setSwapCadenas))}));
    run(unlocked, seq({pf::DelayTime::create(d), pf::DelayTime::create(1.7f), pf::FadeOut::create(0.5f)}));
    // The costume stays until d + 3.7, then the reward sound plays and it fades within 0.5 s,
    // which ends the part at 4.2 s.
    run(suit, seq({pf::DelayTime::create(d), pf::DelayTime::create(3.7f),
                   pf::CallFunc::create([] { BSoundManager::sharedSoundManager()->onFxReward(); }),
                   pf::FadeOut::create(0.5f)}));
    if (pf::LabelTTF* text = label("txt_coins")) {
        text->setOpacity(0);
        // An amount of 0 makes setTextValue show the caption alone.
        text->runAction(seq({pf::DelayTime::create(d),
                             pf::CallFuncO::create(this, callfuncO_selector(EventLayer::setTextValue),
                                                   EventLayerObject::create(tr("MILESTONE_ENDGAME_CONGRATZ03"), 0)),
                             pf::FadeIn::create(0.5f), pf::DelayTime::create(3.2f), pf::FadeOut::create(0.5f)}));
    }
}

void EventLayer::setOpacityBim1()
{
    // Set without a fade, because the silhouette still hides the change.
    fade(sprite("suit"), 255);
}

void EventLayer::setSwapCadenas()
{
    // Both opacities change in one step, so there is no moment without a padlock.
    fade(sprite("cadenasLock"), 0);
    fade(sprite("cadenasUnlock"), 255);
}

void EventLayer::animMilestone(float d)
{
    // Same puff as for level up, but scaled, placed in the milestone container and started at d.
    // Each record adds a smoke sprite of its own.
    pf::Sprite* smoke = addSmoke(node("borneContainer"), sprite("gift"), true);
    if (!smoke) return;
    smoke->setOpacity(0);
    smoke->runAction(giftPuff(this, d, callfunc_selector(EventLayer::setVisibleTrueGift),
                              callfunc_selector(EventLayer::setVisibleFalseGift)));
}

void EventLayer::setVisibleTrueGift()
{
    show(sprite("gift"), true);
}

void EventLayer::setVisibleFalseGift()
{
    show(sprite("gift"), false);
}

void EventLayer::flyToSlot(pf::Sprite* icon, float d, const pf::Point& slot)
{
    if (!icon) return;
    const pf::Size window = winSize();
    // Hidden at once, while the sequence shows the icon only at its own time.
    icon->setOpacity(0);
    icon->setVisible(true);
    // The zero-length move returns the icon to the middle, since an earlier record may have left
    // it in its slot. It reaches the slot at d + 1.4, just when the next reward begins, and the
    // final pulse in size overlaps that start by 0.4 s.
    icon->runAction(
        seq({pf::DelayTime::create(d), pf::MoveTo::create(0.0f, pf::Point(window.width / 2.0f, window.height / 2.0f)),
             pf::FadeIn::create(0.2f), pf::DelayTime::create(1.0f), pf::MoveTo::create(0.2f, slot),
             pf::ScaleTo::create(0.2f, 1.3f * m_gameScale), pf::ScaleTo::create(0.2f, m_gameScale)}));
}

void EventLayer::animMilestoneCoins(float d, int amount)
{
    const float s = m_gameScale;
    // The slots lie in a row at x = 45, 95 and 145, all at y = 40, for coins, mushrooms and bones
    // or piece. At a scale of 2 the coins land at 90, 80.
    flyToSlot(sprite("gift_coins"), d, pf::Point(45.0f * s, 40.0f * s));
    // The hold of 1 s clears the shared label in time for the next reward.
    rewardText(label("txt_coins"), d, tr("CREDITS_MONEY1"), amount, 1.0f);
}

void EventLayer::animMilestoneBones(float d, int amount)
{
    const float s = m_gameScale;
    flyToSlot(sprite("gift_bones"), d, pf::Point(145.0f * s, 40.0f * s));
    rewardText(label("txt_coins"), d, tr("CREDITS_MONEY2"), amount, 1.0f);
}

void EventLayer::animMilestoneMushroom(float d, int quantity, Mushroom::MushroomType type)
{
    const float s = m_gameScale;
    const char* icons[] = {"gift_mushroom1", "gift_mushroom2", "gift_mushroom3"};
    // Hides the other two mushrooms, because all three use the same slot.
    for (int n = 1; n <= 3; ++n)
        if (n != static_cast<int>(type)) show(sprite(icons[n - 1]), false);
    const int index = static_cast<int>(type);
    // The range test protects the array access; a type outside 1 to 3 shows no icon but still gets
    // its text.
    if (index >= 1 && index <= 3) flyToSlot(sprite(icons[index - 1]), d, pf::Point(95.0f * s, 40.0f * s));
    rewardText(label("txt_coins"), d, tr(mushroomText(type)), quantity, 1.0f);
}

void EventLayer::animMilestonePuzzleShark(float d)
{
    const float s = m_gameScale;
    // Uses the slot of the bones, which a record never shows together with a piece.
    flyToSlot(sprite("gift_puzzleShark"), d, pf::Point(145.0f * s, 40.0f * s));
    fade(label("txt_coins"), 0);
}

void EventLayer::displayNewBorne()
{
    Milestone* next = MilestonesManager::sharedManager()->getNextMilestone();
    // The milestone is read anew when the timer fires, so it may be gone by now and is tested
    // again.
    if (!next) return;
    setText(firstTitleLbl, tr("MILESTONE_CONGRATZ_ENDGAME"));
    const std::string text = TranslatedFormat::withArgs("%d m", {next->getDistance()});
    // Both labels carry the same text, for example "1500 m", and must be changed together.
    for (const char* name : {"distance_new_borne", "distance_new_borne_bis"}) {
        show(label(name), true);
        setText(label(name), text);
    }
}
