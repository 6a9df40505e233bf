/*
 * Supplies the timed steps that a run waits for, all advanced from update(). A start notification
 * begins the countdown, and its end sets the truck going, turns touch on and announces the start,
 * with a further notification queued for a little later. The submarine notifications each start a
 * water line move, which drags the player's height limit along and posts its finish notification
 * on arrival. Delayed tasks sit in a queue that update() counts down.
 */
#include "HostHud.h"

#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/Player.h"

#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"

#include <cmath>
#include <utility>

using vantelo_mzk::GameManager;
using vantelo_mzk::Notifier;

HostHud* HostHud::create()
{
    return pf::createAutoreleased<HostHud>();
}

bool HostHud::init()
{
    if (!Node::init()) return false;
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HostHud::runStartBegins),
                        "EnvironmentTransitionStartNotificationBegin");
    center->addObserver(this, notification_selector(HostHud::submarineEnters),
                        "TransitionToSubmarineStartNotification");
    center->addObserver(this, notification_selector(HostHud::submarineLeaves),
                        "TransitionFromSubmarineStartNotification");
    scheduleUpdate();
    return true;
}

HostHud::~HostHud()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void HostHud::pressPlay()
{
    Notifier::post(GameManager::kGameStartNotification);
}

int HostHud::getCountdownNumber() const
{
    // Rounded up, so 2.1 seconds left shows 3 and 0.4 shows 1; 0 means no countdown is running.
    return m_countdownLeft > 0.0f ? static_cast<int>(std::ceil(m_countdownLeft)) : 0;
}

void HostHud::update(float dt)
{
    if (m_countdownLeft > 0.0f) {
        m_countdownLeft -= dt;
        if (m_countdownLeft <= 0.0f) {
            // Zeroed before go(), so a countdown restarted by an observer of its notifications is
            // not wiped out.
            m_countdownLeft = 0.0f;
            go();
        }
    }
    updateWaterLine(dt);
    // Tasks may queue further tasks; those wait for the next frame.
    std::vector<Pending> due;
    // Due tasks are moved out first and run after the loop, because a task calling later() would
    // change m_pending while it is being walked. A task queued by go() above is already in the
    // list and loses this frame's dt too.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        it->left -= dt;
        if (it->left <= 0.0f) {
            due.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due)
        p.task();
}

void HostHud::later(float seconds, std::function<void()> task)
{
    m_pending.push_back(Pending{seconds, std::move(task)});
}

void HostHud::runStartBegins(pf::Ref*)
{
    m_countdownLeft = kCountdownSeconds;
    m_saidGo = false;
}

void HostHud::go()
{
    m_saidGo = true;
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    // A missing game, world or truck is skipped, and the start is still announced.
    if (vantelo_mzk::Truck* truck = world ? world->getTruck() : nullptr) {
        truck->start();
        truck->setCanCatch(true);
    }
    if (game) game->setTouchSensitive(true);
    Notifier::post("EnvironmentTransitionStartNotification");
    later(kCountdownTail, [] { Notifier::post("EnvironmentTransitionStartNotificationCountDown"); });
}

void HostHud::submarineEnters(pf::Ref*)
{
    const float height = pf::Director::shared()->getWinSize().height;
    // For a height of 320 the line rises from -320 to 288, and halfway through it stands at -16.
    moveWaterLine(-height, 0.9f * height, "TransitionToSubmarineFinishNotification");
}

void HostHud::submarineLeaves(pf::Ref*)
{
    const float height = pf::Director::shared()->getWinSize().height;
    moveWaterLine(0.9f * height, -height, "TransitionFromSubmarineFinishNotification");
}

void HostHud::moveWaterLine(float from, float to, const char* finished)
{
    m_waterMoving = true;
    m_waterFrom = from;
    m_waterTo = to;
    m_waterElapsed = 0.0f;
    m_waterFinished = finished;
}

void HostHud::updateWaterLine(float dt)
{
    if (!m_waterMoving) return;
    m_waterElapsed += dt;
    // Capped at 1, so a long frame ends exactly on the target height instead of past it.
    const float t = m_waterElapsed >= kWaterLineSeconds ? 1.0f : m_waterElapsed / kWaterLineSeconds;
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    // The submarine's ceiling follows the water's top while it moves.
    if (vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr)
        player->setSubmarineMaxHeight(m_waterFrom + (m_waterTo - m_waterFrom) * t);
    if (t < 1.0f) return;
    // Cleared before the post, so an observer that starts the next move at once does not have it
    // cancelled here.
    m_waterMoving = false;
    Notifier::post(m_waterFinished);
}
