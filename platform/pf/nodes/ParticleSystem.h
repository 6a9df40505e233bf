#pragma once
// A particle emitter as a property bag: every emitter setting is kept for
// readback and no particle is simulated. What is modelled is how many
// particles are alive: while active it emits at the emission rate (or, with
// no rate set, refills to the total at once), each particle lives the mean
// life, and the count never exceeds the total. Advanced by its own update,
// scheduled while it is on the stage.

#include "pf/scene/Node.h"

#include <vector>

namespace pf {

class Texture2D;

enum ParticleEmitterMode {
    kParticleModeGravity,
    kParticleModeRadius,
};

enum ParticlePositionType {
    kParticlePositionTypeFree,
    kParticlePositionTypeRelative,
    kParticlePositionTypeGrouped,
};

// Declares a plain setter/getter pair over a member.
// clang-format off
#define PF_PARTICLE_PROPERTY(Type, Name, member)            \
public:                                                     \
    void set##Name(const Type& value) { member = value; }   \
    const Type& get##Name() const { return member; }        \
                                                            \
private:                                                    \
    Type member{};
// clang-format on

class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;

    static ParticleSystem* createWithTotalParticles(unsigned int totalParticles);

    ParticleSystem();
    ~ParticleSystem() override;

    bool init() override;
    virtual bool initWithTotalParticles(unsigned int totalParticles);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Stops emitting; live particles finish their life.
    void stopSystem();
    // Clears every particle and starts emitting again.
    void resetSystem();
    bool isActive() const { return m_active; }
    unsigned int getParticleCount() const { return static_cast<unsigned int>(m_lives.size()); }
    bool isFull() const { return getParticleCount() >= m_totalParticles; }

    // Lowers the count at once when it drops below the live particles.
    void setTotalParticles(unsigned int total);
    unsigned int getTotalParticles() const { return m_totalParticles; }
    // Particles per second; negative means "not set": the system then keeps itself full.
    void setEmissionRate(float rate) { m_emissionRate = rate; }
    float getEmissionRate() const { return m_emissionRate; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }

    void setAutoRemoveOnFinish(bool value) { m_autoRemoveOnFinish = value; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setBlendAdditive(bool value) { m_blendAdditive = value; }
    bool isBlendAdditive() const { return m_blendAdditive; }

    PF_PARTICLE_PROPERTY(float, Duration, m_duration)
    PF_PARTICLE_PROPERTY(ParticleEmitterMode, EmitterMode, m_emitterMode)
    PF_PARTICLE_PROPERTY(ParticlePositionType, PositionType, m_positionType)
    PF_PARTICLE_PROPERTY(Point, SourcePosition, m_sourcePosition)
    PF_PARTICLE_PROPERTY(Point, PosVar, m_posVar)
    PF_PARTICLE_PROPERTY(float, Life, m_life)
    PF_PARTICLE_PROPERTY(float, LifeVar, m_lifeVar)
    PF_PARTICLE_PROPERTY(float, Angle, m_angle)
    PF_PARTICLE_PROPERTY(float, AngleVar, m_angleVar)
    PF_PARTICLE_PROPERTY(float, StartSize, m_startSize)
    PF_PARTICLE_PROPERTY(float, StartSizeVar, m_startSizeVar)
    PF_PARTICLE_PROPERTY(float, EndSize, m_endSize)
    PF_PARTICLE_PROPERTY(float, EndSizeVar, m_endSizeVar)
    PF_PARTICLE_PROPERTY(float, StartSpin, m_startSpin)
    PF_PARTICLE_PROPERTY(float, StartSpinVar, m_startSpinVar)
    PF_PARTICLE_PROPERTY(float, EndSpin, m_endSpin)
    PF_PARTICLE_PROPERTY(float, EndSpinVar, m_endSpinVar)
    PF_PARTICLE_PROPERTY(Color4F, StartColor, m_startColor)
    PF_PARTICLE_PROPERTY(Color4F, StartColorVar, m_startColorVar)
    PF_PARTICLE_PROPERTY(Color4F, EndColor, m_endColor)
    PF_PARTICLE_PROPERTY(Color4F, EndColorVar, m_endColorVar)
    // Gravity mode.
    PF_PARTICLE_PROPERTY(Point, Gravity, m_gravity)
    PF_PARTICLE_PROPERTY(float, Speed, m_speed)
    PF_PARTICLE_PROPERTY(float, SpeedVar, m_speedVar)
    PF_PARTICLE_PROPERTY(float, TangentialAccel, m_tangentialAccel)
    PF_PARTICLE_PROPERTY(float, TangentialAccelVar, m_tangentialAccelVar)
    PF_PARTICLE_PROPERTY(float, RadialAccel, m_radialAccel)
    PF_PARTICLE_PROPERTY(float, RadialAccelVar, m_radialAccelVar)
    // Radius mode.
    PF_PARTICLE_PROPERTY(float, StartRadius, m_startRadius)
    PF_PARTICLE_PROPERTY(float, StartRadiusVar, m_startRadiusVar)
    PF_PARTICLE_PROPERTY(float, EndRadius, m_endRadius)
    PF_PARTICLE_PROPERTY(float, EndRadiusVar, m_endRadiusVar)
    PF_PARTICLE_PROPERTY(float, RotatePerSecond, m_rotatePerSecond)
    PF_PARTICLE_PROPERTY(float, RotatePerSecondVar, m_rotatePerSecondVar)

private:
    void emit(float dt);

    unsigned int m_totalParticles = 0;
    float m_emissionRate = -1.0f;
    Texture2D* m_texture = nullptr;
    bool m_autoRemoveOnFinish = false;
    bool m_blendAdditive = false;

    bool m_active = true;
    float m_elapsed = 0.0f;
    float m_emitCounter = 0.0f;
    // Remaining life of each live particle.
    std::vector<float> m_lives;
};

#undef PF_PARTICLE_PROPERTY

} // namespace pf
