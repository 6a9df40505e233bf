/*
 * Tracks how many particles an emitter has alive, as a list of remaining lifetimes, without moving
 * or drawing any. Entering the stage schedules update, which ages the list, drops expired entries,
 * emits new ones while active and ends the emission once the duration has passed. A stopped system
 * keeps ageing its particles, and can take itself out of its parent when the last one is gone.
 */
#include "pf/nodes/ParticleSystem.h"

#include "pf/platform/Texture2D.h"

#include <algorithm>

namespace pf {

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned int totalParticles)
{
    return createAutoreleasedWith<ParticleSystem>(
        [&](ParticleSystem* system) { return system->initWithTotalParticles(totalParticles); });
}

ParticleSystem::ParticleSystem()
{
    // The default duration is negative, so the emitter runs until stopSystem is called.
    m_duration = kDurationInfinity;
    m_emitterMode = kParticleModeGravity;
    m_positionType = kParticlePositionTypeFree;
    m_startColor = Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    m_endColor = Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    m_startColorVar = Color4F(0.0f, 0.0f, 0.0f, 0.0f);
    m_endColorVar = Color4F(0.0f, 0.0f, 0.0f, 0.0f);
}

ParticleSystem::~ParticleSystem()
{
    safeRelease(m_texture);
}

bool ParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(unsigned int totalParticles)
{
    if (!Node::init()) return false;
    m_totalParticles = totalParticles;
    m_lives.clear();
    m_lives.reserve(totalParticles);
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    return true;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::setTotalParticles(unsigned int total)
{
    m_totalParticles = total;
    // The list is in order of emission, so shrinking it drops the newest particles.
    if (m_lives.size() > total) m_lives.resize(total);
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    assignRetained(m_texture, texture);
}

void ParticleSystem::stopSystem()
{
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0.0f;
}

void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    m_lives.clear();
}

void ParticleSystem::emit(float dt)
{
    // A negative rate fills every free slot in one call, whatever the time step.
    if (m_emissionRate < 0.0f) {
        while (m_lives.size() < m_totalParticles)
            m_lives.push_back(m_life);
        return;
    }
    // A frame that begins full adds no time to the counter, so waiting at the limit builds up no
    // burst.
    if (m_emissionRate == 0.0f || m_lives.size() >= m_totalParticles) return;
    const float interval = 1.0f / m_emissionRate;
    m_emitCounter += dt;
    // The remainder carries over to the next frame. At 10 per second the interval is 0.1, so a
    // step of 0.25 emits two particles and leaves 0.05 in the counter.
    while (m_lives.size() < m_totalParticles && m_emitCounter >= interval) {
        m_lives.push_back(m_life);
        m_emitCounter -= interval;
    }
}

void ParticleSystem::update(float dt)
{
    // Expiry comes first so a freed slot is refilled in the same frame.
    for (float& life : m_lives)
        life -= dt;
    // A particle whose life reaches exactly zero is dropped too.
    m_lives.erase(std::remove_if(m_lives.begin(), m_lives.end(), [](float life) { return life <= 0.0f; }),
                  m_lives.end());

    if (m_active) {
        // New particles are added after the ageing step, so they keep their full life until the
        // next update.
        emit(dt);
        m_elapsed += dt;
        // A negative duration never ends. A duration of 0 still emits for one update, since the
        // check follows emit.
        if (m_duration >= 0.0f && m_elapsed >= m_duration) stopSystem();
    }

    // This stays the last step: leaving the parent may destroy the system, so no member may be
    // touched afterwards.
    if (!m_active && m_lives.empty() && m_autoRemoveOnFinish && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

} // namespace pf
