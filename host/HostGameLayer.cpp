/*
 * Sets up and winds down runs and keeps the touch state between them. Building a run clears the
 * timeouts, the last end reason and the shared game state, then makes the world and after it the
 * engine, which is started last; a game state must already be installed. Each finger is remembered
 * by its touch id from press to lift and goes out as left or right notifications, 1 for down and 0
 * for up, or as a single slide. Catch and death notifications, observed from init until
 * destruction, set the end reason.
 */
#include "HostGameLayer.h"

#include "HostHud.h"
#include "HostWorld.h"

#include "core/Engine.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/TimeoutManager.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/Touch.h"
#include "pf/scene/Director.h"
#include "pf/system/Random.h"

using vantelo_mzk::GameManager;
using vantelo_mzk::Notifier;

HostGameLayer* HostGameLayer::create()
{
    return pf::createAutoreleased<HostGameLayer>();
}

bool HostGameLayer::init()
{
    if (!Layer::init()) return false;
    setTouchMode(pf::kTouchesOneByOne);
    setTouchEnabled(true);
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HostGameLayer::playerCatched),
                        GameManager::kPlayerCatchedNotification);
    center->addObserver(this, notification_selector(HostGameLayer::playerDead), GameManager::kPlayerDeadNotification);
    m_hud = HostHud::create();
    // A reference of the layer's own, besides the one for the child list, given back in the
    // destructor.
    m_hud->retain();
    addChild(m_hud, 10);
    return true;
}

HostGameLayer::~HostGameLayer()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(m_engine);
    pf::safeRelease(m_hud);
}

bool HostGameLayer::buildRun(long seed)
{
    GameManager* game = GameManager::sharedManager();
    if (!game) {
        pf::log("host: no game state installed");
        return false;
    }
    vantelo_mzk::TimeoutManager::sharedManager()->clear();
    m_endReason.clear();
    game->reset();

    HostWorld* world = HostWorld::createForRun();
    if (!world) return false;
    // The world seeds the generator with the clock as it is made.
    pf::sys::srand48(seed);
    pf::sys::srand(static_cast<unsigned int>(seed));
    game->setWorld(world);
    world->release();
    // A plain pointer, unlike m_engine and m_hud: it is good only while the game state or the node
    // tree holds the world.
    m_world = world;
    world->initialize();
    addChild(world);

    vantelo_mzk::Engine* engine = vantelo_mzk::Engine::create();
    if (!engine) return false;
    pf::assignRetained(m_engine, engine);
    engine->initialize();
    addChild(engine);
    engine->start();
    return true;
}

void HostGameLayer::endRun()
{
    if (m_engine) m_engine->stop();
    // Each run gets fresh scripts.
    vantelo_mzk::EnvironmentTransitionsManager::deleteManager();
}

void HostGameLayer::playerCatched(pf::Ref*)
{
    // The first reason stands: a death reported after a catch still reads as caught.
    if (m_endReason.empty()) m_endReason = "caught by the truck";
}

void HostGameLayer::playerDead(pf::Ref*)
{
    if (m_endReason.empty()) m_endReason = "died";
}

bool HostGameLayer::touchBegan(pf::Touch* touch)
{
    const float half = pf::Director::shared()->getWinSize().width / 2.0f;
    // In a window 960 wide, x = 479 is left and x = 480 is right.
    const bool left = touch->getLocation().x < half;
    m_fingers[touch->getID()] = Finger{left, touch->getLocation().x, false};
    Notifier::postInt(left ? GameManager::kLeftTouchNotification : GameManager::kRightTouchNotification, 1);
    return true;
}

void HostGameLayer::touchMoved(pf::Touch* touch)
{
    auto it = m_fingers.find(touch->getID());
    if (it == m_fingers.end() || it->second.usedForSwipe) return;
    GameManager* game = GameManager::sharedManager();
    if (!game) return;
    const float travelled = touch->getLocation().x - it->second.startX;
    // The distance is signed, so only movement to the right counts; at scale 2 it takes 100 units
    // from where the finger went down.
    if (travelled < 50.0f * game->getScale()) return;
    if (!game->getFtuIsCompleted() && !game->getFtuUberIsCompleted()) return;
    it->second.usedForSwipe = true;
    Notifier::post(GameManager::kRightSlideTouchNotification);
}

void HostGameLayer::touchEnded(pf::Touch* touch)
{
    release(touch);
}

void HostGameLayer::touchCancelled(pf::Touch* touch)
{
    release(touch);
}

void HostGameLayer::release(pf::Touch* touch)
{
    auto it = m_fingers.find(touch->getID());
    if (it == m_fingers.end()) return;
    // Copied because erasing the entry invalidates the iterator.
    const Finger finger = it->second;
    m_fingers.erase(it);
    // A finger that has swiped lifts without a notification.
    if (finger.usedForSwipe) return;
    Notifier::postInt(finger.left ? GameManager::kLeftTouchNotification : GameManager::kRightTouchNotification, 0);
}
