/*
 * Runs the life cycle shared by the scripted transitions and holds the helpers their scripts call.
 * start() lets one startCall() through, update() forwards ticks to updateCall() until end() sets
 * the done flag, and end() then runs endCall(). The world, player, truck and camera are looked up
 * from the game manager on every call and come back null when a link is absent, which is why
 * scripts test each result. The other helpers move hero and world together, swap the level, and
 * load or drop sprite sheets.
 */
#include "world/EnvironmentTransition.h"

#include "components/CollideManager.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/BackgroundManager.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTypes.h"

#include "pf/actions/ActionInstant.h"
#include "pf/actions/DelayTime.h"
#include "pf/actions/Sequence.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

namespace vantelo_mzk {

namespace {
const char* const kStartSheet = "start.plist";
const char* const kStartFrame = "start-go.png";
const int kTruckLayerTag = 2;
// Above every node of the game scene.
const int kStartSignZOrder = 10000;
} // namespace

// Counts nested calls instead of setting a flag: when updateCall() calls end(), m_busy goes 1, 2,
// 1, 0, so isBusy() holds until the outer update() leaves. A copy would decrement twice for one
// increment, hence the deleted copy operations.
class EnvironmentTransition::BusyScope {
public:
    explicit BusyScope(EnvironmentTransition* transition) : m_transition(transition) { ++m_transition->m_busy; }
    ~BusyScope() { --m_transition->m_busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    EnvironmentTransition* m_transition;
};

EnvironmentTransition::~EnvironmentTransition()
{
    stopObserving();
}

void EnvironmentTransition::start()
{
    if (m_isDone || m_isStarted) return;
    BusyScope busy(this);
    // Set before startCall(), so a start() reached from inside it is ignored.
    m_isStarted = true;
    startCall();
}

void EnvironmentTransition::update(float dt)
{
    if (m_isDone || !m_isStarted) return;
    BusyScope busy(this);
    updateCall(dt);
}

void EnvironmentTransition::end()
{
    BusyScope busy(this);
    // Set before endCall(), so an update() or start() reached from there stops at its guard.
    m_isDone = true;
    endCall();
}

void EnvironmentTransition::stopObserving()
{
    // Also runs from the destructor, so that no notification is sent to a destroyed transition;
    // unlike observe(), it accepts a missing centre.
    if (pf::NotificationCenter* centre = pf::NotificationCenter::shared()) centre->removeAllObservers(this);
}

void EnvironmentTransition::observe(const char* name, pf::SEL_Notification selector)
{
    pf::NotificationCenter::shared()->addObserver(this, selector, name);
}

void EnvironmentTransition::stopObserving(const char* name)
{
    pf::NotificationCenter::shared()->removeObserver(this, name);
}

GameManager* EnvironmentTransition::game()
{
    return GameManager::sharedManager();
}

World* EnvironmentTransition::world()
{
    GameManager* g = game();
    return g ? g->getWorld() : nullptr;
}

Player* EnvironmentTransition::player()
{
    World* w = world();
    return w ? w->getPlayer() : nullptr;
}

Truck* EnvironmentTransition::truck()
{
    World* w = world();
    return w ? w->getTruck() : nullptr;
}

Camera* EnvironmentTransition::camera()
{
    World* w = world();
    return w ? w->getCamera() : nullptr;
}

EnvironmentManager* EnvironmentTransition::environments()
{
    return EnvironmentManager::sharedManager();
}

float EnvironmentTransition::scale()
{
    GameManager* g = game();
    return g ? g->getScale() : 1.0f;
}

pf::Size EnvironmentTransition::winSize()
{
    return pf::Director::shared()->getWinSize();
}

void EnvironmentTransition::setTouchSensitive(bool sensitive)
{
    if (GameManager* g = game()) g->setTouchSensitive(sensitive);
}

void EnvironmentTransition::setBypassCollisions(bool bypass)
{
    CollideManager::getCollideManager()->setBypassCollisions(bypass);
}

void EnvironmentTransition::postSpecialState(int state)
{
    Notifier::postInt(GameManager::kSpecialStateNotification, state);
}

void EnvironmentTransition::shiftWorld(float d, int layerTag)
{
    World* w = world();
    if (!w) return;
    // The layer's offset cancels the world's move: with d = 40 the world goes down 40 and the
    // layer up 40. A negative d works the other way round.
    w->setPosition(w->getPosition() - pf::Point(0.0f, d));
    if (layerTag < 0) return;
    if (Layer* layer = w->getLayer(layerTag)) layer->addOffset(pf::Point(0.0f, d));
}

void EnvironmentTransition::movePlayerKeepingScreen(Player* p, float y, int layerTag)
{
    const float y0 = p->getPositionY();
    p->setPositionY(y);
    // Uses the height read back, not y, so the world moves by what the hero really moved: from
    // -320 to 960 it goes down 1280.
    shiftWorld(p->getPositionY() - y0, layerTag);
}

bool EnvironmentTransition::replaceLevelOnceFallen(Player* p)
{
    // On a screen 320 high, -319 is not yet low enough and -320 is. The caller must leave its
    // falling step on true, because the hero is still below the limit and the next call would drop
    // the level again.
    if (!(p->getPositionY() <= -winSize().height)) return false;
    if (Camera* c = camera()) c->setMaxCameraY(-1.0f);
    environments()->removeExistingEnvironments();
    environments()->loadNextEnvironmentByType(EnvironmentTypes::Standard);
    return true;
}

void EnvironmentTransition::fallIntoNewLevel(Player* p, int layerTag)
{
    BackgroundManager::sharedManager()->showBackgrounds(true);
    movePlayerKeepingScreen(p, 3.0f * winSize().height, layerTag);
    // Collisions resume only once the hero has his new height, not at the one he fell to.
    setBypassCollisions(false);
}

pf::SpriteBatchNode* EnvironmentTransition::addTruckBatch(const char* sheet)
{
    World* w = world();
    pf::Node* layer = w ? w->getChildByTag(kTruckLayerTag) : nullptr;
    pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(sheet);
    if (!texture || !layer) return nullptr;
    pf::SpriteBatchNode* batch = pf::SpriteBatchNode::createWithTexture(texture);
    if (!batch) return nullptr;
    // This reference belongs to the caller and keeps the batch usable even if the layer lets go of
    // it; removeTruckBatch() gives it back.
    batch->retain();
    layer->addChild(batch);
    return batch;
}

void EnvironmentTransition::removeTruckBatch(pf::SpriteBatchNode*& batch, const char* sheet)
{
    if (batch) {
        batch->removeFromParentAndCleanup(true);
        pf::safeRelease(batch);
    }
    // Done even without a batch, since addTruckBatch() loads the sheet before it finds that the
    // layer is missing.
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(sheet);
}

pf::Sprite* EnvironmentTransition::truckSprite(const char* frameName)
{
    Truck* t = truck();
    pf::SpriteFrame* frame = pf::SpriteFrameCache::shared()->spriteFrameByName(frameName);
    if (!t || !frame) return nullptr;
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrame(frame);
    if (!sprite) return nullptr;
    sprite->setScale(scale());
    // The anchor is copied with the position, because the same position under another anchor would
    // draw the picture beside the truck. Adding the sprite to a node is left to the caller.
    sprite->setAnchorPoint(t->getAnchorPoint());
    sprite->setPosition(t->getPosition());
    return sprite;
}

pf::Sprite* EnvironmentTransition::showStartSign()
{
    pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kStartSheet);
    pf::SpriteFrame* frame = pf::SpriteFrameCache::shared()->spriteFrameByName(kStartFrame);
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!frame || !scene) return nullptr;
    pf::Sprite* sign = pf::Sprite::createWithSpriteFrame(frame);
    if (!sign) return nullptr;
    const pf::Size window = winSize();
    sign->setScale(scale());
    sign->setPosition(pf::Point(window.width * 0.5f, window.height * 0.5f));
    // A child of the scene, not of the world, so the window's centre is the right position and
    // shifts of the world leave the sign in place.
    scene->addChild(sign, kStartSignZOrder);
    sign->runAction(pf::Sequence::createWithTwoActions(pf::DelayTime::create(1.0f), pf::RemoveSelf::create()));
    sign->retain();
    return sign;
}

void EnvironmentTransition::releaseStartSign(pf::Sprite*& sign)
{
    // Gives up the caller's reference only; the sign's own action takes it off the scene.
    pf::safeRelease(sign);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kStartSheet);
}

} // namespace vantelo_mzk
