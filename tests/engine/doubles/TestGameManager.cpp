#include "engine/doubles/TestGameManager.h"

#include "pf/test/Harness.h"

namespace enginetest {

TestGameManager* TestGameManager::install()
{
    auto* game = new TestGameManager();
    installShared(game);
    return game;
}

void TestGameManager::installShared(TestGameManager* game)
{
    m_sharedGameManager = game;
    game->setBaseResolution(pf::Size(480, 320));
    // Before the director and the services: the world it holds uses them as it goes.
    pf::SingletonRegistry::add(&m_sharedGameManager, pf::SingletonRegistry::kDirector - 50, [] {
        GameManager* shared = m_sharedGameManager;
        m_sharedGameManager = nullptr;
        if (shared) shared->release();
    });
}

void TestGameManager::update(float dt)
{
    ++updates;
    GameManager::update(dt);
}

} // namespace enginetest
