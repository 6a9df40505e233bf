/*
 * Drives the hero's body, vehicles, timed items and mushroom run on top of the base Player. Each
 * update settles an awaited clip that could not play, advances the mushroom run, runs the base
 * tick, moves the lost coins and then picks the body clip from the resulting state. Clip ends
 * arrive through ClipListener and lead to completeClip, which moves a scripted moment on. Vehicles
 * and the mushroom enter through setSpecialState, which first clears the timed item with setItem,
 * so an item and its timer do not outlast a change of state.
 */
#include "Run/BPlayer.h"

#include "Run/BCarState.h"
#include "App/BGameManager.h"
#include "Services/BInsightEventFactory.h"
#include "Run/BPlaneState.h"
#include "Run/BPlayerAnimation.h"
#include "Run/BPlayerArmature.h"
#include "App/BSoundManager.h"
#include "Run/BSubmarineState.h"
#include "Social/FacebookManager.h"
#include "Progression/FtuManager.h"
#include "Social/GameCenterManager.h"
#include "Economy/ItemsManager.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManager.h"
#include "Social/OpenGraphStory.h"

#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/Notifier.h"
#include "core/TimeoutManager.h"
#include "core/Truck.h"
#include "core/World.h"
#include "objects/Object.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransition.h"
#include "world/EnvironmentTransitionsManager.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/animation/WorldClock.h"
#include "skeletal/events/AnimationEvent.h"
#include "skeletal/factorys/BaseFactory.h"

#include "KZCrashlytics.h"
#include "KZFormat.h"
#include "KZFrameAnimation.h"
#include "insights/KZInsightsConnector.h"

#include "pf/actions/Actions.h"
#include "pf/actions/Animate.h"
#include "pf/base/Array.h"
#include "pf/base/CachedCast.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/RGBAProtocol.h"
#include "pf/system/Random.h"

#include <algorithm>

using vantelo_mzk::GameManager;
using vantelo_mzk::Notifier;

const char* const BPlayer::kBItemChangeNotification = "BItemChangeNotification";
// The items share this one tag, so a single item timer runs at a time.
const char* const BPlayer::kBPLayerItemTimeoutTag = "BPLayerItemTimeoutTag";

namespace {

constexpr int kTagVehicle = 1;
constexpr int kTagBody = 2;
// Names a layer of the world, not a child of the hero like the two tags above.
constexpr int kTagWorldEffects = 3;
constexpr int kTagBodyScale = 0x5ca1e;
// The share of the game scale at which the body is normally drawn; the super state brings it to
// the full scale.
constexpr float kBodyScale = 0.5f;
constexpr float kBodyScaleTime = 0.5f;
constexpr float kTimedBonus = 10.0f;
// The number of alarms before an item or vehicle ends, and also the seconds left below which the
// first one sounds.
constexpr int kAlarmCount = 5;
constexpr int kCoinsPerBurst = 5;
constexpr const char* kCoinSheet = "coins.plist";
constexpr const char* kLabelFont = "data/fonts/KomikaAxisUniversal.ttf";

// The velocity of one falling coin, kept on the coin as its user object.
class CoinVelocity : public pf::Ref {
public:
    pf::Point velocity;
};

GameManager* engineGame()
{
    return GameManager::sharedManager();
}

float gameScale()
{
    // Without a game the scale is 1, so sizes computed from it remain usable.
    GameManager* game = engineGame();
    return game ? game->getScale() : 1.0f;
}

vantelo_mzk::World* runWorld()
{
    GameManager* game = engineGame();
    return game ? game->getWorld() : nullptr;
}

Suit::SuitIdentifier currentSuit()
{
    return BGameManager::sharedBManager()->getCurrentSuit();
}

// The clips whose end moves a script or the run on.
bool isAwaited(BPlayerAnimation::Clip clip)
{
    return clip == BPlayerAnimation::kClipFear || clip == BPlayerAnimation::kClipPike ||
           clip == BPlayerAnimation::kClipAngelUp || clip == BPlayerAnimation::kClipWall ||
           clip == BPlayerAnimation::kClipWallShort;
}

// Goes through the whole table, so showing one key also hides the bones of the others. A key
// without an entry hides every bone the table lists, which leaves that kind of part off the body.
template <class Table, class Key> void showOnly(skeletal::Armature* armature, const Table& table, Key shown)
{
    if (!armature) return;
    for (const auto& entry : table)
        skeletal::setMultipleBonesVisibilityOnArmature(armature, entry.second, entry.first == shown);
}

void defaultCameraZone()
{
    vantelo_mzk::World* world = runWorld();
    if (world && world->getCamera())
        world->getCamera()->setTargetFreedomZone(vantelo_mzk::Camera::getOriginalCameraZone());
}

} // namespace

// Gives the armature a listener object of the type its events expect. It holds a plain pointer to
// the hero, which is sound because the hero owns it and it goes when he does.
class BPlayer::ClipListener : public skeletal::EventDispatcher {
public:
    explicit ClipListener(BPlayer* owner) : hero(owner) {}
    void onComplete(skeletal::Event* event) { hero->onCompleteAnimationCallback(event); }

private:
    BPlayer* hero;
};

BPlayer* BPlayer::create()
{
    return pf::createAutoreleased<BPlayer>();
}

BPlayer::BPlayer() : clipListener(std::make_unique<ClipListener>(this))
{
    // Made before the observer below is registered, as looseCoin appends to it.
    coinBursts = new pf::Array();
    initialize();
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(BPlayer::looseCoin),
                                                  GameManager::kLooseCoinNotification, nullptr);
    BGameManager::addListener(this);
}

BPlayer::~BPlayer()
{
    pf::NotificationCenter::shared()->removeObserver(this, GameManager::kLooseCoinNotification);
    pf::safeRelease(coinBursts);
    if (armature) {
        // The clock must let go before the release, or it would go on advancing an armature that
        // may be gone.
        skeletal::WorldClock::clock().remove(armature);
        armature->release();
        armature = nullptr;
    }
    clear();
    // A running item timer calls back into this hero.
    if (getItem() != kPlayerItemNone && vantelo_mzk::TimeoutManager::s_timeoutManager)
        vantelo_mzk::TimeoutManager::s_timeoutManager->removeTimeout(kBPLayerItemTimeoutTag);
    BGameManager::removeListener(this);
}

// --- Tick ---

void BPlayer::update(float dt)
{
    if (missedClip != BPlayerAnimation::kClipCount) {
        const BPlayerAnimation::Clip clip = missedClip;
        // Reset before the callback runs, because that callback may ask for another missing clip
        // and set the field again. With both the pike and angel-up clips missing, one tick settles
        // the first and the next tick the second, so the death still reaches its end.
        missedClip = BPlayerAnimation::kClipCount;
        completeClip(clip);
    }
    if (mushroomType != 0) updateMushroom();
    Player::update(dt);
    updateCoinBursts();
    // Comes after the base tick, so the ground, wall and velocity it reads belong to this tick.
    chooseClip();
}

void BPlayer::updateMushroom()
{
    // The flight covers 5760 units at scale 1, or 11520 at scale 2. The check below keeps a zero
    // scale from causing a division by zero.
    const int length = static_cast<int>(5760.0f * gameScale());
    if (length <= 0) return;
    const float x = getPositionX();
    // The shown distance is the share of the flight covered, not the ground passed: with a
    // mushroomDistance of 1000, half the length reads 500. The product is formed in double, so a
    // large distance does not overflow an int.
    BGameManager::sharedBManager()->setDistance(
        static_cast<int>(static_cast<double>(x) * mushroomDistance / static_cast<double>(length)));
    if (x >= static_cast<float>(length)) stopMushroom();
}

// Moves each coin by its own velocity once per tick, whatever the tick's length, then drops the
// bursts that have run empty.
void BPlayer::updateCoinBursts()
{
    if (coinBursts->count() == 0) return;
    const float s = gameScale();
    for (unsigned int b = 0; b < coinBursts->count(); ++b) {
        auto* burst = static_cast<pf::Node*>(coinBursts->objectAtIndex(b));
        const std::vector<pf::Node*>& coins = burst->getChildren();
        // Counts down because removing a coin shifts the ones after it in this same live list;
        // counting up would skip the next coin.
        for (std::size_t i = coins.size(); i-- > 0;) {
            pf::Node* coin = coins[i];
            auto* v = pf::cachedCast<CoinVelocity>(coin->getUserObject());
            if (!v) continue;
            // Speeds are per tick. At scale 1 a coin thrown up at 6 loses 0.5 a tick and reaches
            // the limit of -16 after 44 ticks.
            v->velocity.y = std::max(v->velocity.y - 0.5f * s, -16.0f * s);
            coin->setPosition(coin->getPosition() + v->velocity);
            // A coin's position is relative to its burst, so the two heights together tell whether
            // it has fallen below the layer's origin.
            if (coin->getPositionY() + burst->getPositionY() < 0.0f) {
                coin->setUserObject(nullptr);
                coin->removeFromParent();
            }
        }
    }
    // Empty bursts are removed in a pass of their own, from the end, so the indexes still to be
    // visited stay valid.
    for (unsigned int b = coinBursts->count(); b-- > 0;) {
        auto* burst = static_cast<pf::Node*>(coinBursts->objectAtIndex(b));
        if (burst->getChildrenCount() != 0) continue;
        burst->removeFromParent();
        coinBursts->removeObjectAtIndex(b);
    }
}

// Picks the clip that fits the state on foot, starting it only when it is not already the last one
// played, since a restart on each tick would freeze it at its beginning.
void BPlayer::chooseClip()
{
    // With running off, a scripted clip is left to play out. In a vehicle or on a mushroom the
    // state is not 0, and the body is hidden or has its own clip.
    if (!getCanRun() || getSpecialState() != 0 || !isRunning()) return;
    if (getBottomHit()) {
        if (getBlocked()) {
            const BPlayerAnimation::Clip wall =
                currentSuit() == Suit::kSuitRhinobim ? BPlayerAnimation::kClipWallShort : BPlayerAnimation::kClipWall;
            if (isPlaying(wall)) return;
            // Makes the following ticks return at the top, so the wall clip can finish. Running
            // comes back when another clip replaces it, usually through WallCompleteCallack.
            setCanRun(false);
            if (vantelo_mzk::Object* right = getRightObject()) right->explode(true);
            playClip(wall);
            return;
        }
        // Contact overhead keeps him in the slide clip even after the slide itself has ended.
        const BPlayerAnimation::Clip ground =
            (getDoSlide() || getTopHit()) ? BPlayerAnimation::kClipSlide : BPlayerAnimation::kClipRun;
        if (!isPlaying(ground)) playClip(ground);
        return;
    }
    const float vy = getVelocity().y;
    // A vertical speed of exactly 0 counts as falling. Falling cuts a jump clip short at once,
    // while rising lets it finish before the air-up clip takes over.
    if (vy <= 0.0f) {
        if (!isPlaying(BPlayerAnimation::kClipAirDown)) playClip(BPlayerAnimation::kClipAirDown);
    } else if (!isPlaying(BPlayerAnimation::kClipAirUp) && !getAnimationIsJumping()) {
        playClip(BPlayerAnimation::kClipAirUp);
    }
}

// --- Body ---

void BPlayer::clear()
{
    if (pf::Node* explosion = getExplosionNode()) {
        explosion->removeFromParent();
        // Gives back the reference taken in buildExplosionAnimation. With the node set to null
        // afterwards, a second call finds nothing to release and the explosion can be built again.
        explosion->release();
        setExplosionNode(nullptr);
    }
    setExplosionAction(nullptr);
}

// Builds the body, looks up its clips and sets the hero's sizes. If no armature can be built, the
// sizes and the explosion are still made, so he can run without a visible body.
void BPlayer::buildPlayerAnim()
{
    const float s = gameScale();
    skeletal::BaseFactory* factory = BPlayerArmature::getFactory();
    skeletal::Armature* built = factory ? factory->buildArmature(BPlayerArmature::kPlayerArmatureName) : nullptr;
    if (built) {
        pf::assignRetained(armature, built);
        armature->addEventListener(skeletal::AnimationEvent::COMPLETE, &ClipListener::onComplete, clipListener.get());

        struct Tint {
            const char* bone;
            pf::Color3B colour;
        };
        const Tint tints[] = {{"champ_rouge", pf::Color3B(255, 255, 0)},
                              {"champ_violet01", pf::Color3B(255, 0, 255)},
                              {"champ_vert01", pf::Color3B(0, 255, 0)}};
        for (const Tint& tint : tints) {
            skeletal::Bone* bone = armature->getBone(tint.bone);
            if (auto* display = dynamic_cast<pf::RGBAProtocol*>(bone ? bone->getDisplay() : nullptr))
                display->setColor(tint.colour);
            else
                kz::log("BPlayer: no tint bone \"%s\", left as drawn", tint.bone);
        }

        // Brings the three groups of bones to a known start: no item, the current suit and no
        // mushroom.
        setAnimationItem(kPlayerItemNone);
        setAnimationSuit(currentSuit());
        setAnimationMushroom(static_cast<Mushroom::MushroomType>(0));

        // The body's parts share one texture, which lets a single batch node draw them.
        pf::SpriteBatchNode* batch = pf::SpriteBatchNode::createWithTexture(BPlayerArmature::getTexture(), 100);
        armature->getDisplay()->setScale(kBodyScale * s);
        batch->addChild(armature->getDisplay());
        addChild(batch, 2, kTagBody);

        skeletal::WorldClock::clock().add(armature);

        // Found once here, and said once when missing, rather than on every tick that asks for the clip.
        for (int c = 0; c < BPlayerAnimation::kClipCount; ++c) {
            const char* clip = BPlayerAnimation::clipName(static_cast<BPlayerAnimation::Clip>(c));
            clips[static_cast<std::size_t>(c)] = armature->getAnimation()->findClip(clip);
            if (!clips[static_cast<std::size_t>(c)]) kz::log("BPlayer: no clip \"%s\", plays nothing", clip);
        }
    }

    // Running and sliding differ in height alone: at scale 2 the sizes are 55 by 47.5 and 55 by
    // 30.
    const pf::Size run(27.5f * s, 23.75f * s);
    setRunSize(run);
    setSlideSize(pf::Size(27.5f * s, 15.0f * s));
    setSuperSize(pf::Size(100.0f * s, 50.0f * s));
    setContentSize(run);

    buildExplosionAnimation();
}

void BPlayer::buildExplosionAnimation()
{
    if (getExplosionNode()) return;
    pf::Sprite* sprite = pf::SpriteFrameCache::shared()->spriteFrameByName("explosion-0.png")
                             ? pf::Sprite::createWithSpriteFrameName("explosion-0.png")
                             : nullptr;
    if (!sprite) {
        kz::log("BPlayer: no frame \"explosion-0.png\", hits show no explosion");
        return;
    }
    sprite->setScale(gameScale());
    sprite->setVisible(false);
    // A reference of his own, besides the one held as a child; clear releases it.
    sprite->retain();
    addChild(sprite);
    setExplosionNode(sprite);
    pf::Animate* frames = kz::loadFrameAnimation("explosion-%i.png", 0.04f, 0, 7, 1);
    setExplosionAction(pf::Sequence::create(pf::Show::create(), frames, pf::Hide::create(), nullptr));
}

const char* BPlayer::getCurrentAnimation() const
{
    const char* name = armature ? armature->getAnimation()->getMovementID() : nullptr;
    // A missing body or movement gives an empty string, so callers can compare the result without
    // a null check.
    return name ? name : "";
}

// Compares the last clip started and says nothing about whether it has finished;
// getAnimationIsJumping adds that check. For a clip the armature lacks the answer is always false.
bool BPlayer::isPlaying(BPlayerAnimation::Clip clip) const
{
    skeletal::AnimationData* data = clips[static_cast<std::size_t>(clip)];
    return armature && data && armature->getAnimation()->getLastClip() == data;
}

void BPlayer::playAnimation(const char* name)
{
    // Known names take the path through the clip table, where a missing clip is noted for update.
    // Other names are handed to the armature as they are, and their end moves nothing on.
    const BPlayerAnimation::Clip clip = BPlayerAnimation::clipOf(name);
    if (clip != BPlayerAnimation::kClipCount) {
        playClip(clip);
        return;
    }
    // A clip outside the hero's table, by its name.
    if (isPlaying(BPlayerAnimation::kClipWall) || isPlaying(BPlayerAnimation::kClipWallShort)) {
        setCanRun(true);
        setBlocked(false);
    }
    if (armature && name)
        armature->getAnimation()->gotoAndPlay(name, -1.0f, -1.0f, std::nullopt, 0, "",
                                              skeletal::Animation::SAME_LAYER_AND_GROUP, true, true, true);
}

void BPlayer::playClip(BPlayerAnimation::Clip clip)
{
    // Must come before the new clip starts, because afterwards the wall clip is no longer the last
    // one and he would stay blocked with running off.
    if (isPlaying(BPlayerAnimation::kClipWall) || isPlaying(BPlayerAnimation::kClipWallShort)) {
        setCanRun(true);
        setBlocked(false);
    }
    static const std::string noGroup;
    skeletal::AnimationData* data = clips[static_cast<std::size_t>(clip)];
    skeletal::AnimationState* state =
        armature && data ? armature->getAnimation()->gotoAndPlay(data, -1.0f, -1.0f, std::nullopt, 0, noGroup,
                                                                 skeletal::Animation::FadeOutMode::SameLayerAndGroup,
                                                                 true, true, true)
                         : nullptr;
    // Without the clip its end never comes; what waits for it goes on all the same.
    if (!state && isAwaited(clip)) missedClip = clip;
}

bool BPlayer::getAnimationIsJumping() const
{
    if (!armature) return false;
    // The last clip stays the jump after it ends, so the complete flag is needed to let the air-up
    // clip follow.
    return (isPlaying(BPlayerAnimation::kClipJump) || isPlaying(BPlayerAnimation::kClipJumpDouble)) &&
           !armature->getAnimation()->getIsComplete();
}

void BPlayer::setAnimationItem(PlayerItem item)
{
    showOnly(armature, BPlayerAnimation::instance()->getItems(), item);
}

void BPlayer::setAnimationMushroom(Mushroom::MushroomType type)
{
    showOnly(armature, BPlayerAnimation::instance()->getMushrooms(), type);
}

void BPlayer::setAnimationSuit(Suit::SuitIdentifier suit)
{
    showOnly(armature, BPlayerAnimation::instance()->getSuits(), suit);
}

void BPlayer::BGameManager_onCostumeChange(Suit::SuitIdentifier suit)
{
    kz::KZCrashlytics::key("suit", Suit::getNameByIdentifier(suit).c_str());
    setAnimationSuit(suit);
}

// Finds the table entry whose clip data matches the one that ended and passes its number to
// completeClip.
void BPlayer::onCompleteAnimationCallback(skeletal::Event* event)
{
    auto* completed = pf::cachedCast<skeletal::AnimationEvent>(event);
    // Every armature's events reach every listener: only this body's count.
    if (!completed || !armature || completed->getDispatcher() != armature) return;
    // Told by the clip itself: a clip outside the table moves nothing on.
    const skeletal::AnimationState* state = completed->getAnimationState();
    const skeletal::AnimationData* data = state ? state->getClip() : nullptr;
    if (!data) return;
    for (int c = 0; c < BPlayerAnimation::kClipCount; ++c) {
        if (clips[static_cast<std::size_t>(c)] != data) continue;
        completeClip(static_cast<BPlayerAnimation::Clip>(c));
        return;
    }
}

// Serves real clip ends and missing clips alike. Clips not listed here need no follow-up, as
// chooseClip replaces them when the state changes.
void BPlayer::completeClip(BPlayerAnimation::Clip clip)
{
    switch (clip) {
    case BPlayerAnimation::kClipFear:
        fearCompleteCallback();
        break;
    case BPlayerAnimation::kClipPike:
        DieCompleteCallback();
        break;
    case BPlayerAnimation::kClipAngelUp:
        AngelUpCallback();
        break;
    case BPlayerAnimation::kClipWall:
    case BPlayerAnimation::kClipWallShort:
        WallCompleteCallack();
        break;
    default:
        break;
    }
}

void BPlayer::fearCompleteCallback()
{
    Notifier::post("EnvironmentTransitionStartNotificationFearEnd");
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateRun);
}

// Second link of the death: the pike clip leads to angel-up, whose end starts the waiting clip and
// posts that the player is dead.
void BPlayer::DieCompleteCallback()
{
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateAngelUp);
}

void BPlayer::AngelUpCallback()
{
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateAngelWait);
    Notifier::post("EnvironmentTransitionDiePlayerDeadNotification");
}

void BPlayer::WallCompleteCallack()
{
    // A wall clip that never played cannot release him as "run" replaces it: release him here.
    if (!isPlaying(BPlayerAnimation::kClipWall) && !isPlaying(BPlayerAnimation::kClipWallShort)) {
        setCanRun(true);
        setBlocked(false);
    }
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateRun);
}

void BPlayer::animationWallEndCallback()
{
    setBlocked(false);
}

// --- Scripted moments ---

void BPlayer::waitStart()
{
    // The waiting clip has no follow-up in completeClip, so he stays in it until something else
    // plays a clip.
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateWait);
}

void BPlayer::fear()
{
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateFear);
}

void BPlayer::die()
{
    Player::die();
    setCanRun(false);
    playAnimation(BPlayerAnimation::kBPlayerAnimationStatePike);
}

void BPlayer::resurect()
{
    Player::resurect();
    // Without this chooseClip would keep returning early, and the clip started below would never
    // give way to a jump or slide.
    setCanRun(true);
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateRun);
}

// --- Jumps and slides ---

int BPlayer::startJump()
{
    // The base class decides which jump this is: 1 plays the first jump, 2 the double one, and any
    // other answer leaves the clip alone.
    const int jump = Player::startJump();
    if (jump == 1)
        playAnimation(BPlayerAnimation::kBPlayerAnimationStateJump);
    else if (jump == 2)
        playAnimation(BPlayerAnimation::kBPlayerAnimationStateJumpDouble);
    return 0;
}

bool BPlayer::stopJump()
{
    return Player::stopJump();
}

// Starts no clip itself: chooseClip shows the slide once the base reports it. The tutorial's slide
// marks are reset first, so stopSlide's check does not meet those of an earlier slide.
bool BPlayer::startSlide()
{
    FtuManager* ftu = FtuManager::getActiveManager();
    ftu->setStartSlide(0.0f);
    ftu->setStopSlide(false);
    BSoundManager::sharedSoundManager()->onSlide(true);
    Notifier::postInt(GameManager::kFtuActionNotification, 3);
    return Player::startSlide();
}

bool BPlayer::stopSlide()
{
    FtuManager::getActiveManager()->checkSlide();
    BSoundManager::sharedSoundManager()->onSlide(false);
    return Player::stopSlide();
}

// --- Super state ---

void BPlayer::scaleBody(float scale)
{
    if (!armature) return;
    pf::Node* display = armature->getDisplay();
    // A scaling still under way is stopped, or a super state that ends within half a second would
    // leave two actions pulling the body to different sizes.
    display->stopActionByTag(kTagBodyScale);
    pf::Action* grow = pf::ScaleTo::create(kBodyScaleTime, scale);
    grow->setTag(kTagBodyScale);
    display->runAction(grow);
}

void BPlayer::startUberState()
{
    kz::KZCrashlytics::key("uber", "true");
    // The timed item ends before the super state begins, which also removes its timer.
    setItem(kPlayerItemNone);
    Player::startUberState();
    // Doubles the drawn body, from half the game scale to all of it, over half a second.
    scaleBody(gameScale());
}

void BPlayer::uberStateEnded()
{
    kz::KZCrashlytics::key("uber", "false");
    Player::uberStateEnded();
    scaleBody(kBodyScale * gameScale());
}

void BPlayer::removeUberStep()
{
    setUberSteps(getUberSteps() - 1);
    // With one step left the count drops to 0 and the super state ends; from 3 it drops to 2 and
    // the state goes on.
    if (getUberSteps() < 1) {
        uberStateEnded();
    } else {
        Notifier::post(GameManager::kUpdateAnimNotification);
        addUberStep();
    }
    GameManager* game = engineGame();
    Notifier::postInt("update_sausagesSuit", game ? game->getCurrentSausageCount() : 0);
}

// --- Lost coins ---

void BPlayer::looseCoin(pf::Ref*)
{
    // The coins and the "-10" label both live in this layer, so without it the loss is not shown.
    vantelo_mzk::World* world = runWorld();
    vantelo_mzk::Layer* layer = world ? world->getLayer(kTagWorldEffects) : nullptr;
    if (!layer) return;
    const float s = gameScale();

    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    // The sheet is loaded at the first loss that finds it absent, not with the hero.
    if (!frames->isSheetLoaded(kCoinSheet)) frames->addSpriteFramesWithFile(kCoinSheet);
    pf::SpriteFrame* first = frames->spriteFrameByName("loose-coin-1.png");
    if (first) {
        pf::SpriteBatchNode* burst = pf::SpriteBatchNode::createWithTexture(first->getTexture());
        // The coins are placed relative to the burst and so start where the hero is now; they do
        // not follow him afterwards.
        burst->setPosition(getPosition());
        layer->addChild(burst);
        for (int i = 0; i < kCoinsPerBurst; ++i) {
            pf::Sprite* coin = pf::Sprite::createWithSpriteFrame(first);
            coin->setScale(s);
            // Each coin gets an animation of its own, because a running action belongs to a single
            // node.
            if (pf::Animate* spin = kz::loadFrameAnimation("loose-coin-%i.png", 0.04f, 1, -1, 1))
                coin->runAction(pf::RepeatForever::create(spin));
            burst->addChild(coin);
            auto* v = new CoinVelocity();
            const long r1 = pf::sys::lrand48();
            const long r2 = pf::sys::lrand48();
            // The remainders run from 0 to 4, giving a sideways speed of -1 to 3 and an upward one
            // of 2 to 6, times the scale. Remainders 0 and 4 throw the coin slightly backwards and
            // as high as it goes.
            v->velocity = pf::Point(static_cast<float>(r1 % 5 - 1) * s, static_cast<float>(r2 % 5 + 2) * s);
            coin->setUserObject(v);
            // The coin holds its own reference to the velocity, so the one from new is given up
            // here.
            v->release();
        }
        // From here updateCoinBursts moves the coins, and it removes the burst when the last one
        // has fallen.
        coinBursts->addObject(burst);
    } else {
        kz::log("BPlayer: no frame \"loose-coin-1.png\" in \"%s\", the lost coins are not shown", kCoinSheet);
    }

    pf::LabelTTF* label = pf::LabelTTF::create("-10", kLabelFont, 14.0f);
    label->setPosition(getPosition());
    label->setScale(s);
    layer->addChild(label);
    // Rising and fading both take one second, and the label is removed as the fade ends.
    label->runAction(pf::Spawn::create(
        pf::MoveBy::create(1.0f, pf::Point(0.0f, 50.0f * s)),
        pf::Sequence::create(pf::FadeOut::create(1.0f),
                             pf::CallFuncN::create(this, callfuncN_selector(BPlayer::removeCoinLabel)), nullptr),
        nullptr));
}

void BPlayer::removeCoinLabel(pf::Node* label)
{
    if (label) label->removeFromParent();
}

// --- Special states ---

void BPlayer::setSpecialState(int state)
{
    // Any change of state ends the timed item. This also switches the magnet off, so it has to
    // come before a vehicle's own magnet is set below.
    setItem(kPlayerItemNone);
    stopSlide();
    // Read before the base class overwrites it; the way back on foot needs to know which vehicle
    // was left.
    const int previous = getSpecialState();
    Player::setSpecialState(state);
    // Hidden first in each case: a vehicle draws its own hero, and the path on foot shows the body
    // again at its end.
    if (armature) armature->getDisplay()->setVisible(false);

    if (state >= 1 && state <= 3) {
        struct Vehicle {
            const char* name;
            const char* magnet;
            float width, height, x, y;
            bool shiftCamera;
        };
        // Indexed by state minus 1, so the order must follow the states: 1 car, 2 plane, 3
        // submarine. Width and height are shares of the visual's size, x and y shares of the
        // resulting hero. A car visual of 100 by 60 gives a hero of 70 by 42 with the visual at
        // 31.5, 21.
        static const Vehicle vehicles[] = {
            {"car", "car_magnet", 0.7f, 0.7f, 0.45f, 0.5f, true},
            {"plane", "plane_magnet", 0.65f, 0.4f, 0.5f, 0.6f, false},
            {"submarine", "submarine_magnet", 0.6f, 0.5f, 0.5f, 0.58f, true},
        };
        const Vehicle& v = vehicles[state - 1];
        kz::KZCrashlytics::key("vehicle", v.name);
        Notifier::post(GameManager::kSpecialStateStartNotification);
        ItemsManager* items = ItemsManager::sharedItemsManager();
        ItemData* record = items->getByName(v.name);
        const int level = items->getCurrentItemStateByName(v.name);
        setVehicleCurrentUpgrade(level);

        // A visual left by a state entered twice goes first.
        if (vehicleVisual) vehicleVisual->removeFromParent();
        pf::Node* visual = nullptr;
        if (state == 1)
            visual = BCarState::create(level);
        else if (state == 2)
            visual = BPlaneState::create(level);
        else
            visual = BSubmarineState::create(level);
        // A plain pointer: the child link made below is what keeps the visual alive, so it must be
        // set to null whenever the visual is removed for good.
        vehicleVisual = visual;
        if (visual) {
            const pf::Size& size = visual->getContentSize();
            // A vehicle without a chassis keeps the hero's size on foot.
            const pf::Size hero = size.width > 0.0f && size.height > 0.0f
                                      ? pf::Size(v.width * size.width, v.height * size.height)
                                      : getContentSize();
            visual->setPosition(pf::Point(v.x * hero.width, v.y * hero.height));
            setContentSize(hero);
            addChild(visual, 1, kTagVehicle);
        }

        // In a vehicle the magnet comes from that vehicle's own upgrade and works from level 1.
        setHasMagnetBehavior(items->getCurrentItemStateByName(v.magnet) > 0);

        if (v.shiftCamera) {
            vantelo_mzk::World* world = runWorld();
            if (world && world->getCamera()) {
                vantelo_mzk::CameraZone zone = vantelo_mzk::Camera::getOriginalCameraZone();
                // Moves the left edge of the camera's zone to 15 percent of the window width, or
                // 144 on a window 960 wide. The plane leaves the camera as it is.
                zone.origin.x = 0.15f * pf::Director::shared()->getWinSize().width;
                world->getCamera()->setTargetFreedomZone(zone);
            }
        }
        FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryUseItem, record);
        return;
    }

    // Reached by state 0 and by others outside 1 to 3, such as the mushroom's 7, which needs the
    // body visible for its clip.
    kz::KZCrashlytics::key("vehicle", "none");
    setHasMagnetBehavior(false);
    if (previous == 2) {
        BSoundManager::sharedSoundManager()->onPlaneGazing(false);
        BSoundManager::sharedSoundManager()->onPlaneFlying(false);
    }
    if (vehicleVisual) {
        vehicleVisual->removeFromParent();
        vehicleVisual = nullptr;
    }
    // The vehicle's size would stay until the next change of pose: size him by his pose on the next tick.
    if (previous >= 1 && previous <= 3) setPose(0);
    if (armature) armature->getDisplay()->setVisible(true);
    // Undoes the zone shift of the car and submarine; after other states it changes nothing.
    defaultCameraZone();
}

// Relies on the upgrade level stored by setSpecialState, so that has to run first. Sets the lives
// and alarms and, where the ride is limited, the timer and gauge.
void BPlayer::startSpecialState()
{
    const int level = getVehicleCurrentUpgrade();
    vehicleLives = getVehicleNbLives(level);
    if (getSpecialState() == 3 && currentSuit() == Suit::kSuitShark) vehicleLives += 2;
    setAlarmVehicleAndBonus(kAlarmCount);
    const float duration = getMaxSpecialStateDuration(level);
    // A duration of -1 stands for a ride without a time limit, so neither timer nor gauge is
    // started. The lives and alarms are already set by then.
    if (duration == -1.0f) return;
    setSpecialStateTimerRunning(true);
    startJaugeDelegates(duration);
}

float BPlayer::getMaxSpecialStateDuration(int upgradeLevel)
{
    float duration = Player::getMaxSpecialStateDuration(upgradeLevel);
    // The -1 is left alone because adding the bonus would turn an unlimited ride into one of 9
    // seconds.
    if (duration != -1.0f && getSpecialState() == 3 && currentSuit() == Suit::kSuitPirate) duration += kTimedBonus;
    return duration;
}

// --- Vehicle controls ---

void BPlayer::car_startJumpAnimation()
{
    BSoundManager::sharedSoundManager()->playEffect(BSoundManager::kFXCarJump);
    GameManager* game = engineGame();
    if (game && !game->getFtuCarIsCompleted()) Notifier::post(GameManager::kFtuVehiclesActionNotification);
    // The cast gives null when the current visual is not a car or there is none, so the jump then
    // has its sound but no animation.
    if (auto* car = dynamic_cast<BCarState*>(vehicleVisual)) car->animJump();
}

void BPlayer::car_stopJumpAnimation()
{
    if (auto* car = dynamic_cast<BCarState*>(vehicleVisual)) car->animOnTheRoad();
}

void BPlayer::plane_startRise()
{
    BSoundManager::sharedSoundManager()->onPlaneGazing(true);
    Player::plane_startRise();
    GameManager* game = engineGame();
    if (game && !game->getFtuPlaneIsCompleted()) {
        vantelo_mzk::EnvironmentTransition* transition =
            vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getCurrentTransition();
        // While one environment is still changing into another, the rise does not count as the
        // tutorial's action.
        if (!transition || transition->getIsDone()) Notifier::post(GameManager::kFtuVehiclesActionNotification);
    }
    if (auto* plane = dynamic_cast<BPlaneState*>(vehicleVisual)) plane->animSmoke();
}

void BPlayer::plane_stopRise()
{
    BSoundManager::sharedSoundManager()->onPlaneGazing(false);
    Player::plane_stopRise();
    // Smoke already in the air stays there until its particles have lived out their time.
    if (auto* plane = dynamic_cast<BPlaneState*>(vehicleVisual)) plane->stopAnimSmoke();
}

void BPlayer::submarine_startFlows()
{
    Player::submarine_startFlows();
    GameManager* game = engineGame();
    if (game && !game->getFtuSMIsCompleted()) Notifier::post(GameManager::kFtuVehiclesActionNotification);
    if (auto* submarine = dynamic_cast<BSubmarineState*>(vehicleVisual)) submarine->animFlow();
}

void BPlayer::submarine_stopFlows()
{
    Player::submarine_stopFlows();
    if (auto* submarine = dynamic_cast<BSubmarineState*>(vehicleVisual)) submarine->stopAnimFlow();
}

// --- Timed items ---

void BPlayer::setItem(PlayerItem item)
{
    setItem(item, true);
}

// Replaces the current timed item: clears the old timer and magnet, reads the new item's level,
// then starts the gauge, alarms and timer. With kPlayerItemNone it stops after clearing and
// announcing the change.
void BPlayer::setItem(PlayerItem item, bool removeTimer)
{
    vantelo_mzk::TimeoutManager* timeouts = vantelo_mzk::TimeoutManager::sharedManager();
    // The timeout manager keeps a timer whose tag is added again: the old one goes first.
    if (removeTimer) timeouts->removeTimeout(kBPLayerItemTimeoutTag);

    Player::setItem(item);
    setAnimationItem(item);
    setHasMagnetBehavior(false);
    itemLevel = 0;
    const Suit::SuitIdentifier suit = currentSuit();
    // The bunny suit lengthens each item by 10 seconds, the quarterbim suit soap alone and the
    // madhat suit the coin doubler alone. One suit is worn at a time, so the bonuses never add up.
    float bonus = suit == Suit::kSuitBunny ? kTimedBonus : 0.0f;

    ItemsManager* items = ItemsManager::sharedItemsManager();
    ItemData* record = nullptr;
    switch (item) {
    case kPlayerItemSoap:
        kz::KZCrashlytics::key("item", "soap");
        itemLevel = items->getCurrentItemStateByName("soap");
        record = items->getByName("soap");
        if (suit == Suit::kSuitQuarterbim) bonus += kTimedBonus;
        break;
    case kPlayerItemMagnet:
        kz::KZCrashlytics::key("item", "magnet");
        itemLevel = items->getCurrentItemStateByName("magnet");
        record = items->getByName("magnet");
        setHasMagnetBehavior(true);
        break;
    case kPlayerItemCoinDoubler:
        kz::KZCrashlytics::key("item", "x2");
        itemLevel = items->getCurrentItemStateByName("coindoubler");
        record = items->getByName("coindoubler");
        if (suit == Suit::kSuitMadhat) bonus += kTimedBonus;
        break;
    default:
        kz::KZCrashlytics::key("item", "none");
        itemLevel = 0;
        stopJaugeDelegates();
        break;
    }

    // Also posted when the item becomes none, so listeners learn of its end from the same
    // notification.
    Notifier::postInt(kBItemChangeNotification, item);
    if (item == kPlayerItemNone) return;

    const float duration = getMaxItemDuration(itemLevel) + bonus;
    startJaugeDelegates(duration);
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryUseBonus, record);
    setAlarmVehicleAndBonus(kAlarmCount);
    // On expiry the item is cleared with removeTimer false, since the timer manager is then still
    // busy with this very timer. The callbacks hold the hero's plain pointer, which is why his
    // destructor removes a running timer.
    timeouts->addTimeout(
        kBPLayerItemTimeoutTag, duration, [this] { setItem(kPlayerItemNone, false); },
        [this](float left) {
            const int alarms = getAlarmVehicleAndBonus();
            // At most one alarm goes off per call. Starting at 5, the first comes once less than 5
            // seconds are left, then below 4, 3 and 2, and below 1 the last one, with its own
            // notification. The count is then 0, and no further alarm follows.
            if (static_cast<float>(alarms) > left) {
                Notifier::post(alarms == 1 ? GameManager::kLastSoundAlarmNotification
                                           : GameManager::kAlarmEndVehicleBonusNotification);
                setAlarmVehicleAndBonus(alarms - 1);
            }
            updateJaugeDelegates(left);
        });
}

// --- Mushroom run ---

void BPlayer::eatMushroom(Mushroom::MushroomType type)
{
    kz::KZCrashlytics::log("mushroom");
    kz::KZCrashlytics::key("mushroom", "true");
    mushroomType = type;

    int share = 0;
    int fixed = 0;
    if (type >= Mushroom::kMushroomType1 && type <= Mushroom::kMushroomType3) {
        kz::KZInsightsConnector::getActiveConnector()->addEvent(
            BInsightEventFactory::createMushroomEvent(static_cast<unsigned int>(type)));
        // Type 2 gives a share of 50 percent and a fixed distance of 1000; a type outside 1 to 3
        // leaves both at 0.
        share = 25 * type;
        fixed = 500 * type;
    }

    int last = 0;
    const std::vector<int> reached = BGameManager::sharedBManager()->getMilestonesID();
    if (!reached.empty()) {
        // A milestone the table does not know counts as none reached: the fixed distance.
        if (Milestone* milestone = MilestonesManager::sharedManager()->getById(reached.back()))
            last = milestone->getDistance();
    }
    // From 2500 on, the last milestone sets the distance: with type 2, a milestone at 4000 gives
    // 4000 * 50 / 100 = 2000. Below that the fixed 1000 applies. Multiplying before dividing keeps
    // the integer division from losing the share.
    mushroomDistance = last > 2499 ? last * share / 100 : fixed;

    GameCenterManager::sharedGameCenterManager()->incrementKnownAchievement(
        GameCenterManager::RocketActivatedAchievement, 1, false);

    const float s = gameScale();
    setGravitySensitive(false);
    setBreakBlocks(true);
    if (GameManager* game = engineGame()) game->setTouchSensitive(true);
    // With gravity off nothing would wear down an upward or downward speed, so it is cleared to
    // keep the flight level.
    setVelocity(pf::Point(getVelocity().x, 0.0f));
    setTargetMaxSpeed(64.0f * s);
    setBlocked(false);
    // Drops any vehicle and timed item, and with a state other than 0 chooseClip leaves the
    // mushroom clip started below alone.
    setSpecialState(7);

    Notifier::post(BGameManager::kHideMissionsToDoNotification);
    if (vantelo_mzk::World* world = runWorld()) {
        if (world->getCamera()) world->getCamera()->setSmoothness(0.0f);
        if (world->getTruck()) world->getTruck()->start();
    }
    BGameManager::sharedBManager()->startMushroom();
    setAnimationMushroom(type);
    playAnimation(BPlayerAnimation::kBPlayerAnimationStateMushroom);
}

void BPlayer::stopMushroom()
{
    kz::KZCrashlytics::key("mushroom", "false");
    // The objects around are blown up before block breaking is switched off below, so he does not
    // return to normal running in the middle of them.
    vantelo_mzk::EnvironmentManager::sharedManager()->explodeObjects();
    setSpecialState(0);
    setGravitySensitive(true);
    setBreakBlocks(false);
    GameManager* game = engineGame();
    if (game) game->setTouchSensitive(true);

    const float s = gameScale();
    const float speed = kPlayerDefaultMaxSpeed * s;
    setTargetMaxSpeed(speed);
    // The current limit is set along with the target and the velocity, so he drops to normal speed
    // at once instead of slowing down from the mushroom's.
    setCurrentMaxSpeed(speed);
    setVelocity(pf::Point(speed, getVelocity().y));
    BGameManager::sharedBManager()->stopMushroom();

    if (vantelo_mzk::World* world = runWorld()) {
        if (vantelo_mzk::Truck* truck = world->getTruck()) {
            const float block = game ? static_cast<float>(game->getBlockSize()) : 16.0f;
            // Puts the truck 36 blocks behind him: with blocks of 16 at scale 1 that is 576 units.
            // Only then may it catch him again, so it cannot do so from where the flight left it.
            truck->setPositionX(getPositionX() - block * 36.0f * s);
            truck->setCanCatch(true);
        }
        // Gives the camera back the smoothness that eatMushroom set to 0.
        if (world->getCamera()) world->getCamera()->restoreSmoothness();
    }
    Notifier::post(BGameManager::kHUDDefaultShowHUDAfterMush);
    BSoundManager::sharedSoundManager()->stopMushroom();
    setAnimationMushroom(static_cast<Mushroom::MushroomType>(0));
    // Ends the flight for update, which would otherwise call updateMushroom and come back here on
    // the next tick.
    mushroomType = 0;
}
