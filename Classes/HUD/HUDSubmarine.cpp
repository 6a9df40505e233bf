#include "HUD/HUDSubmarine.h"

#include "BSoundManager.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "world/EnvironmentTransitionFromSubmarine.h"
#include "world/EnvironmentTransitionToSubmarine.h"

namespace {

// Below the screen until the wave sprite gives the line its own height.
float restingLine()
{
    return -pf::Director::shared()->getWinSize().height;
}

} // namespace

HUDSubmarine* HUDSubmarine::create()
{
    HUDSubmarine* hud = pf::createAutoreleased<HUDSubmarine>();
    if (hud) hud->m_waterLine = restingLine();
    return hud;
}

HUDSubmarine::~HUDSubmarine()
{
    stop();
}

void HUDSubmarine::start()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HUDSubmarine::transitionToSubmarineStart),
                        vantelo_mzk::EnvironmentTransitionToSubmarine::kTransitionToSubmarineStartNotification);
    center->addObserver(this, notification_selector(HUDSubmarine::transitionFromSubmarineStart),
                        vantelo_mzk::EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineStartNotification);
    scheduleUpdate();
}

void HUDSubmarine::stop()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    unscheduleUpdate();
}

void HUDSubmarine::transitionToSubmarineStart(pf::Ref*)
{
    moveWaterLine(0.9f * pf::Director::shared()->getWinSize().height,
                  vantelo_mzk::EnvironmentTransitionToSubmarine::kTransitionToSubmarineFinishNotification);
    BSoundManager::sharedSoundManager()->playEffect(BSoundManager::kFXStartSubmarine);
}

void HUDSubmarine::transitionFromSubmarineStart(pf::Ref*)
{
    moveWaterLine(restingLine(),
                  vantelo_mzk::EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineFinishNotification);
}

void HUDSubmarine::moveWaterLine(float to, const char* finished)
{
    m_from = m_waterLine;
    m_to = to;
    m_elapsed = 0.0f;
    m_finished = finished;
    m_moving = true;
}

void HUDSubmarine::update(float dt)
{
    if (!m_moving) return;
    m_elapsed += dt;
    const float t = m_elapsed >= kWaterLineSeconds ? 1.0f : m_elapsed / kWaterLineSeconds;
    m_waterLine = m_from + (m_to - m_from) * t;
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    if (vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr) player->setSubmarineMaxHeight(m_waterLine);
    if (t < 1.0f) return;
    m_moving = false;
    vantelo_mzk::Notifier::post(m_finished);
}
