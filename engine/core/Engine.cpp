#include "core/Engine.h"

#include "core/GameManager.h"
#include "core/World.h"

#include "pf/scene/Director.h"

#include <cmath>

namespace vantelo_mzk {

Engine* Engine::create()
{
    Engine* engine = new Engine();
    if (!engine->init()) {
        delete engine;
        return nullptr;
    }
    engine->autorelease();
    return engine;
}

Engine::Engine() : m_step(static_cast<float>(pf::Director::shared()->getAnimationInterval())) {}

Engine::~Engine()
{
    stop();
}

void Engine::initialize()
{
    m_historyStart = 0;
    m_historyCount = 0;
    m_accumulator = 0.0f;
    m_blend = 0.9f;
    if (GameManager* game = GameManager::sharedManager()) game->setStarted(false);
}

void Engine::start()
{
    if (GameManager* game = GameManager::sharedManager()) game->setStarted(true);
    scheduleUpdate();
}

void Engine::stop()
{
    unscheduleUpdate();
}

void Engine::update(float dt)
{
    if (m_paused) return;
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;

    const int ring = static_cast<int>(m_frameHistory.size());
    m_frameHistory[static_cast<std::size_t>((m_historyStart + m_historyCount) % ring)] = dt;
    ++m_historyCount;
    if (m_historyCount > m_historyCapacity) {
        m_historyStart = (m_historyStart + 1) % ring;
        --m_historyCount;
    }

    float smoothed = dt;
    const int count = m_historyCount;
    if (count > 2 * m_historyTrim) {
        float sum = 0.0f;
        for (int i = m_historyTrim; i < count - m_historyTrim; ++i)
            sum += m_frameHistory[static_cast<std::size_t>((m_historyStart + i) % ring)];
        const float mean = sum / static_cast<float>(count - 2 * m_historyTrim);
        smoothed = m_blend * mean + (1.0f - m_blend) * dt;
    }
    m_accumulator += smoothed;

    const int n = static_cast<int>(std::floor(m_accumulator / m_step));
    if (n > 0) m_accumulator -= static_cast<float>(n) * m_step;
    if (!world) return;
    // Ticks beyond the cap are dropped: the run slows down instead of stalling.
    const int ticks = n < kMaxTicksPerFrame ? n : kMaxTicksPerFrame;
    // A tick may tear the run down from a handler and replace or drop the
    // world: the world stays alive for the frame, and no later tick runs on it.
    world->retain();
    for (int i = 0; i < ticks; ++i) {
        world->update(m_step);
        GameManager* now = GameManager::sharedManager();
        if (!now || now->getWorld() != world) break;
    }
    world->release();
}

} // namespace vantelo_mzk
