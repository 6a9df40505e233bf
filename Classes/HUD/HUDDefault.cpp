#include "HUD/HUDDefault.h"

#include "BGameManager.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/events/NotificationCenter.h"
#include "world/EnvironmentTransitionStart.h"

#include <cmath>

const char* const HUDDefault::kHUDDefaultStartCountDownNotification =
    "HUDDefault::kHUDDefaultStartCountDownNotification";

namespace {
constexpr float kCountdownSeconds = 3.0f;
constexpr float kCountdownTail = 1.0f;
} // namespace

HUDDefault* HUDDefault::create()
{
    return pf::createAutoreleased<HUDDefault>();
}

HUDDefault::~HUDDefault()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void HUDDefault::start()
{
    if (m_started) return;
    m_started = true;
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(HUDDefault::showChrono),
                                                  kHUDDefaultStartCountDownNotification);
    scheduleUpdate();
}

void HUDDefault::stop()
{
    m_started = false;
    pf::NotificationCenter::shared()->removeAllObservers(this);
    unscheduleUpdate();
    m_countdownLeft = 0.0f;
    m_tailLeft = -1.0f;
}

int HUDDefault::getCountdownNumber() const
{
    return m_countdownLeft > 0.0f ? static_cast<int>(std::ceil(m_countdownLeft)) : 0;
}

void HUDDefault::showChrono(pf::Ref*)
{
    m_countdownLeft = kCountdownSeconds;
    m_tailLeft = -1.0f;
    m_saidGo = false;
}

void HUDDefault::update(float dt)
{
    if (m_countdownLeft > 0.0f) {
        m_countdownLeft -= dt;
        if (m_countdownLeft <= 0.0f) {
            m_countdownLeft = 0.0f;
            go();
        }
    } else if (m_tailLeft >= 0.0f) {
        m_tailLeft -= dt;
        if (m_tailLeft <= 0.0f) {
            m_tailLeft = -1.0f;
            vantelo_mzk::Notifier::post(
                vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown);
        }
    }
}

void HUDDefault::go()
{
    m_saidGo = true;
    BGameManager* game = BGameManager::sharedBManager();
    vantelo_mzk::World* world = game->getWorld();
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    vantelo_mzk::Truck* truck = world ? world->getTruck() : nullptr;
    if (truck && player) {
        const float distance = kTruckStartBlocks * static_cast<float>(game->getBlockSize()) * game->getScale();
        truck->setPositionX(player->getPositionX() - distance);
        truck->setDistanceToPlayer(distance);
        truck->setCanCatch(true);
        truck->start();
    }
    game->setTouchSensitive(true);
    game->setBeginNotif(true);
    game->lancement();
    vantelo_mzk::Notifier::post(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotification);
    m_tailLeft = kCountdownTail;
}
