/*
 * Keeps the shared game state for a run and tallies pickups beside it. The tallies arrive by two
 * routes: overridden hooks that count and, for coins, bones and boxes, pass on to the base class,
 * and observers registered in the constructor for bones, soap, magnet and x2. reset() clears both
 * the base state and the tallies.
 */
#include "HostGameManager.h"

#include "core/Notifier.h"

#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

HostGameManager* HostGameManager::install(float windowWidth, float windowHeight)
{
    auto* game = new HostGameManager();
    if (m_sharedGameManager) m_sharedGameManager->release();
    // The shared pointer takes over the reference from new, so there is no extra retain.
    m_sharedGameManager = game;
    game->setBaseResolution(pf::Size(480, 320));
    game->setScale(scaleForWindow(windowWidth, windowHeight));
    // No tutorial in the host: the truck chases and the swipe starts the super state.
    game->setFtuIsCompleted(true);
    game->setFtuUberIsCompleted(true);
    game->setFtuCarIsCompleted(true);
    game->setFtuPlaneIsCompleted(true);
    game->setFtuSMIsCompleted(true);
    // Before the director and the services: the world it holds uses them as it goes.
    pf::SingletonRegistry::add(&m_sharedGameManager, pf::SingletonRegistry::kDirector - 50, [] {
        GameManager* shared = m_sharedGameManager;
        // Cleared before the release, so code run during destruction finds no shared manager
        // instead of one half torn down.
        m_sharedGameManager = nullptr;
        if (shared) shared->release();
    });
    return game;
}

HostGameManager* HostGameManager::shared()
{
    // Null when nothing is installed or the shared instance is of another class.
    return dynamic_cast<HostGameManager*>(m_sharedGameManager);
}

float HostGameManager::scaleForWindow(float width, float height)
{
    if (width <= 0.0f || height <= 0.0f) return 1.0f;
    // The smaller of the two ratios wins: 1920 x 1080 is wider than 3:2 and gives 1080 / 320 =
    // 3.375, while 960 x 720 is narrower and gives 960 / 480 = 2.
    return width / height > 480.0f / 320.0f ? height / 320.0f : width / 480.0f;
}

HostGameManager::HostGameManager()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HostGameManager::onBone), kGetBoneNotification);
    for (const char* item : {kGetSoapNotification, kGetMagnetNotification, kGetX2Notification})
        center->addObserver(this, notification_selector(HostGameManager::onItem), item);
}

HostGameManager::~HostGameManager() = default;

void HostGameManager::reset()
{
    GameManager::reset();
    m_coins = m_bones = m_stars = m_sausagesPicked = m_boxes = m_items = 0;
}

void HostGameManager::updateSausages(pf::Ref* /*payload*/)
{
    // Counted even when no more can be held: a fourth pickup with three held makes the tally 4 and
    // leaves the held count at 3.
    ++m_sausagesPicked;
    if (getCurrentSausageCount() < kMaxSausages) setCurrentSausageCount(getCurrentSausageCount() + 1);
}

void HostGameManager::updateCoins(pf::Ref* value)
{
    ++m_coins;
    GameManager::updateCoins(value);
}

void HostGameManager::updateBones(pf::Ref* value)
{
    // This hook feeds the star tally; m_bones is counted in onBone.
    ++m_stars;
    GameManager::updateBones(value);
}

void HostGameManager::getBox(int kind)
{
    ++m_boxes;
    GameManager::getBox(kind);
}

void HostGameManager::onItem(pf::Ref*)
{
    ++m_items;
}

void HostGameManager::onBone(pf::Ref* value)
{
    ++m_bones;
    addBones(vantelo_mzk::Notifier::intValue(value, 1));
}
