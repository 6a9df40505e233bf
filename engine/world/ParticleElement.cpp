/*
 * Turns an emitter's stored description into an engine particle system. The setters keep a texture
 * path and two colours that share their red, green and blue and differ in alpha. getParticle then
 * builds a fresh system from them at each call, so a later change to the description affects only
 * systems made afterwards.
 */
#include "world/ParticleElement.h"

#include "core/GameManager.h"

#include "KZFormat.h"

#include "pf/nodes/ParticleSystem.h"
#include "pf/platform/TextureCache.h"

#include <cctype>

namespace vantelo_mzk {

namespace {

const float kDuration = 0.1f;

// Reads two hexadecimal digits of either case as a fraction of 255: "80" gives 8 * 16 + 0 = 128,
// so about 0.502. The length is checked first, so a short text is not read past its end.
float hexPair(const std::string& text, std::size_t at)
{
    if (text.size() < at + 2) return 0.0f;
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return 0.0f;
        value = value * 16 + (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return static_cast<float>(value) / 255.0f;
}

} // namespace

void ParticleElement::setFile(const std::string& name)
{
    m_file = kz::createWithFormat("particles/%s.png", name.c_str());
}

void ParticleElement::setColor(const std::string& text)
{
    const float red = hexPair(text, 0);
    const float green = hexPair(text, 2);
    const float blue = hexPair(text, 4);
    m_startColor = pf::Color4F{red, green, blue, 1.0f};
    m_endColor = pf::Color4F{red, green, blue, 0.0f};
}

pf::ParticleSystem* ParticleElement::getParticle() const
{
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    // A negative count becomes 0 before the cast, which would otherwise wrap it to a huge unsigned
    // value.
    const unsigned int total = m_quantity > 0 ? static_cast<unsigned int>(m_quantity) : 0u;
    pf::ParticleSystem* particles = pf::ParticleSystem::createWithTotalParticles(total);
    if (!particles) return nullptr;
    particles->setDuration(kDuration);
    particles->setEmitterMode(pf::kParticleModeGravity);
    particles->setGravity(pf::Point(0.0f, -100.0f));
    particles->setSpeed(50.0f);
    particles->setSpeedVar(50.0f);
    particles->setRadialAccel(0.0f);
    particles->setRadialAccelVar(0.0f);
    particles->setTangentialAccel(0.0f);
    particles->setTangentialAccelVar(0.0f);
    particles->setAngle(360.0f);
    particles->setAngleVar(360.0f);
    particles->setPosition(pf::Point(0.0f, 0.0f));
    particles->setPositionType(pf::kParticlePositionTypeRelative);
    particles->setPosVar(pf::Point(0.0f, 0.0f));
    particles->setLife(0.8f);
    particles->setLifeVar(0.8f);
    particles->setStartSize(m_startSize * scale);
    particles->setStartSizeVar(2.0f * scale);
    // Emitting the whole total within the duration is what makes a burst: 20 particles over 0.1 s
    // need a rate of 200 per second.
    particles->setEmissionRate(static_cast<float>(total) / kDuration);
    particles->setStartColor(m_startColor);
    particles->setStartColorVar(pf::Color4F{0, 0, 0, 0});
    particles->setEndColor(m_endColor);
    particles->setEndColorVar(pf::Color4F{0, 0, 0, 0});
    // A missing image leaves the system without a texture (the cache logs it).
    if (pf::Texture2D* texture = pf::TextureCache::shared()->addImage(m_file)) particles->setTexture(texture);
    particles->setBlendAdditive(false);
    return particles;
}

} // namespace vantelo_mzk
