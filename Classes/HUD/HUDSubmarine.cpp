/*
 * Draws a water line that rises and sinks with the submarine transitions, while a tinted layer and
 * the player's height limit follow it. init() builds the nodes, start() subscribes to the two
 * transition start notices, and each notice runs moveWave(). While waterLineMoving is 1, update()
 * copies the wave's height to the layer and the player through followWave(). The callback at the
 * end of a move makes one last copy, clears the flag and posts the finish notice.
 */
#include "HUD/HUDSubmarine.h"

#include "App/BSoundManager.h"
#include "KZFormat.h"
#include "KZFrameAnimation.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "world/EnvironmentTransitionFromSubmarine.h"
#include "world/EnvironmentTransitionToSubmarine.h"
#include "world/ParticleElement.h"
#include "world/ParticleManager.h"
#include "world/ParticleModel.h"

namespace {

// Serves twice: to look up the world's layer and as the tag of the bubbles added to it.
constexpr int kBubbleLayerTag = 6;
constexpr int kMoveTag = 1;

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

vantelo_mzk::World* currentWorld()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getWorld() : nullptr;
}

} // namespace

HUDSubmarine* HUDSubmarine::create()
{
    return pf::createAutoreleased<HUDSubmarine>();
}

HUDSubmarine::~HUDSubmarine()
{
    // Has to come before the releases, as stop() still calls stopSystem() on bubbleSystem.
    stop();
    pf::safeRelease(waveSprite);
    pf::safeRelease(waterLayer);
    pf::safeRelease(bubbleSystem);
}

bool HUDSubmarine::init()
{
    if (!HUD::init()) return false;
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();

    waterLayer = pf::LayerColor::create(pf::Color4B(5, 207, 206, 100), win.width, win.height);
    waterLayer->retain();
    // With the anchor at the top left, the layer's position is its upper edge, so followWave() can
    // pass it the wave's height unchanged. At -win.height the whole layer lies below the screen.
    waterLayer->ignoreAnchorPointForPosition(false);
    waterLayer->setAnchorPoint(pf::Point(0, 1));
    waterLayer->setPosition(pf::Point(0, -win.height));
    addChild(waterLayer);

    pf::Texture2D* sheet = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet);
    if (sheet && pf::SpriteFrameCache::shared()->spriteFrameByName("HUD-submarine-wave1.png")) {
        pf::SpriteBatchNode* batch = pf::SpriteBatchNode::createWithTexture(sheet, 20);
        addChild(batch);
        waveSprite = pf::Sprite::createWithSpriteFrameName("HUD-submarine-wave1.png");
        const pf::Size wave = waveSprite->getContentSize();
        // Stretches one frame over the full window width: a frame 400 points wide in a window of
        // 800 gets a scale of 2.
        waveSprite->setScaleX(win.width / wave.width);
        waveSprite->setScaleY(0.75f * s);
        waveSprite->setAnchorPoint(pf::Point(0, 0.5f));
        // The wave is anchored at half its height, so this is its centre at rest. A frame 40
        // points high at scale 2 rests at -80; it is drawn 60 high, so its top stays at -50, out
        // of sight.
        restingY = -(wave.height * s);
        batch->addChild(waveSprite);
        waveSprite->runAction(
            pf::RepeatForever::create(kz::loadFrameAnimation("HUD-submarine-wave%i.png", 0.04f, 1, -1, 1)));
    } else {
        // An undrawn line still moves, so the transitions keep their timing.
        kz::log("HUDSubmarine: sheet %s or its wave frames missing, the water line is not drawn", kSheet);
        waveSprite = pf::Sprite::create();
        restingY = -win.height;
        addChild(waveSprite);
    }
    // Both branches leave a sprite here, because getWaterLine() and moveWave() use it without a
    // null check.
    waveSprite->retain();
    waveSprite->setPosition(pf::Point(0, restingY));

    vantelo_mzk::ParticleModel* model = vantelo_mzk::ParticleManager::sharedManager()->getParticleModel("bubble");
    vantelo_mzk::World* world = currentWorld();
    vantelo_mzk::Layer* layer = world ? world->getLayer(kBubbleLayerTag) : nullptr;
    if (!model || !model->getElements()) kz::log("HUDSubmarine: no particle model \"bubble\", no bubbles");
    if (model && model->getElements() && layer) {
        for (pf::Ref* entry : *model->getElements()) {
            auto* element = dynamic_cast<vantelo_mzk::ParticleElement*>(entry);
            pf::ParticleSystem* bubbles = element ? element->getParticle() : nullptr;
            if (!bubbles) continue;
            bubbles->setLife(4);
            bubbles->setLifeVar(1);
            bubbles->setDuration(-1);
            // The bubbles are born without speed; the upward gravity set below is what makes them
            // rise.
            bubbles->setSpeed(0);
            bubbles->setSpeedVar(0);
            bubbles->setEmissionRate(static_cast<float>(element->getQuantity()));
            bubbles->setAngle(90);
            bubbles->setAngleVar(0);
            bubbles->setGravity(pf::Point(0, 20 * s));
            // The spread reaches one window width to either side of this point, so in a window of
            // 800 the bubbles are born between x 0 and 1600.
            bubbles->setPosition(pf::Point(win.width, 48 * s));
            bubbles->setPosVar(pf::Point(win.width, 0));
            bubbles->setStartSize(0);
            bubbles->setStartSizeVar(0);
            bubbles->setEndSize(10 * s);
            bubbles->setEndSizeVar(2 * s);
            layer->addChild(bubbles, 0, kBubbleLayerTag);
            // Lets go of the system held from an earlier pass, so that after the loop a single
            // retain is left for the destructor to give back.
            pf::safeRelease(bubbleSystem);
            bubbleSystem = bubbles;
            bubbleSystem->retain();
        }
    }
    return true;
}

float HUDSubmarine::restingLine() const
{
    return restingY;
}

float HUDSubmarine::getWaterLine() const
{
    return waveSprite->getPositionY();
}

void HUDSubmarine::start()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HUDSubmarine::transitionToSubmarineStart),
                        vantelo_mzk::EnvironmentTransitionToSubmarine::kTransitionToSubmarineStartNotification);
    center->addObserver(this, notification_selector(HUDSubmarine::transitionFromSubmarineStart),
                        vantelo_mzk::EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineStartNotification);
    scheduleUpdate();
    if (bubbleSystem) bubbleSystem->resetSystem();
}

// Also runs from the destructor, so it may come a second time or without a start() before it.
// bubbleSystem is null when init() found no model, no layer or no usable element.
void HUDSubmarine::stop()
{
    if (bubbleSystem) bubbleSystem->stopSystem();
    pf::NotificationCenter::shared()->removeAllObservers(this);
    unscheduleUpdate();
}

void HUDSubmarine::transitionToSubmarineStart(pf::Ref*)
{
    // In a window 320 points high the line rises to 288, which also becomes the player's height
    // limit.
    moveWave(0.9f * pf::Director::shared()->getWinSize().height,
             callfunc_selector(HUDSubmarine::transitionToSubmarineStartEnd));
    BSoundManager::sharedSoundManager()->playEffect(BSoundManager::kFXStartSubmarine);
}

void HUDSubmarine::transitionFromSubmarineStart(pf::Ref*)
{
    moveWave(restingLine(), callfunc_selector(HUDSubmarine::transitionFromSubmarineStartEnd));
}

void HUDSubmarine::moveWave(float y, pf::SEL_CallFunc finished)
{
    waterLineMoving = 1;
    // Stopping by tag ends a move still under way but leaves the endless wave animation running.
    // The stopped sequence never reaches its callback, so only the newest move posts a finish
    // notice.
    waveSprite->stopActionByTag(kMoveTag);
    pf::Action* move = pf::Sequence::createWithTwoActions(pf::MoveTo::create(kWaterLineSeconds, pf::Point(0, y)),
                                                          pf::CallFunc::create(this, finished));
    move->setTag(kMoveTag);
    waveSprite->runAction(move);
}

// Gives the water's upper edge and the player's ceiling the same height. Without a world or a
// player the water still moves and the ceiling is skipped.
void HUDSubmarine::followWave()
{
    const float y = getWaterLine();
    waterLayer->setPosition(pf::Point(0, y));
    vantelo_mzk::World* world = currentWorld();
    if (vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr) player->setSubmarineMaxHeight(y);
}

void HUDSubmarine::update(float)
{
    vantelo_mzk::World* world = currentWorld();
    if (bubbleSystem && world) {
        const float s = gameScale();
        // The bubbles hang in a layer of the world, so the world's x is subtracted to make up for
        // its scrolling: with a window of 800 and the world at -300 they are placed at 1100.
        bubbleSystem->setPosition(
            pf::Point(pf::Director::shared()->getWinSize().width - world->getPositionX(), 48 * s));
    }
    if (waterLineMoving == 1) followWave();
}

void HUDSubmarine::transitionToSubmarineStartEnd()
{
    // The move may end after this frame's update: the water and the ceiling
    // take the wave's last place before the line rests.
    followWave();
    // Cleared before the notice is posted, so an observer asking isWaterLineMoving() already gets
    // false.
    waterLineMoving = 0;
    vantelo_mzk::Notifier::post(
        vantelo_mzk::EnvironmentTransitionToSubmarine::kTransitionToSubmarineFinishNotification);
}

void HUDSubmarine::transitionFromSubmarineStartEnd()
{
    // The same last copy as after the rise: it leaves the water and the ceiling exactly at
    // restingY.
    followWave();
    waterLineMoving = 0;
    vantelo_mzk::Notifier::post(
        vantelo_mzk::EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineFinishNotification);
}
