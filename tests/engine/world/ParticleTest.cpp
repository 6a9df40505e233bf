/*
 * Checks how particle effects are read from JSON, kept by name and turned into particle systems. A
 * document passes through ParticleManager::load into a ParticleModel, whose ParticleElements each
 * build a fresh ParticleSystem on request. Element tests drive one element directly, while manager
 * tests go through the shared manager and look at what survived loading. Damaged or excessive
 * entries are expected to be dropped one by one, with a line in the engine log, while the rest of
 * the document still loads.
 */
#include "world/ParticleManager.h"

#include "engine/world/StageFixture.h"
#include "support/TempDir.h"
#include "world/ParticleElement.h"
#include "world/ParticleModel.h"

#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/platform/TextureCache.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;

namespace {

using ParticleTest = stagetest::StageFixture;

// Gives nullptr for a null model or for an object of another class. The tests dereference the
// result at once, so they first assert that the model exists and that the element count covers the
// index.
ParticleElement* elementOf(ParticleModel* model, unsigned int index)
{
    return model ? dynamic_cast<ParticleElement*>(model->getElements()->objectAtIndex(index)) : nullptr;
}

} // namespace

TEST(ParticleElementColor, PairsReadAsHexadecimalAndFadeOut)
{
    // Colours are read two characters at a time from the left, and each pair is divided by 255.
    // "#FF8000" therefore splits into "#F", "F8" and "00": red reads 0, green reads 15 * 16 + 8 =
    // 248, blue reads 0, and the seventh character is left over.
    const struct {
        const char* text;
        float red, green, blue;
    } cases[] = {
        {"FF8000", 1.0f, 128.0f / 255.0f, 0.0f},
        {"ff8000", 1.0f, 128.0f / 255.0f, 0.0f},
        {"0A1b2C", 10.0f / 255.0f, 27.0f / 255.0f, 44.0f / 255.0f},
        {"12", 18.0f / 255.0f, 0.0f, 0.0f},       // missing pairs read 0
        {"GG80ZZ", 0.0f, 128.0f / 255.0f, 0.0f},  // not hexadecimal reads 0
        {"#FF8000", 0.0f, 248.0f / 255.0f, 0.0f}, // no prefix: "#F" is no pair
        {"", 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        ParticleElement element;
        element.setColor(c.text);
        const pf::Color4F start = element.getStartColor();
        const pf::Color4F end = element.getEndColor();
        EXPECT_FLOAT_EQ(start.r, c.red) << c.text;
        EXPECT_FLOAT_EQ(start.g, c.green) << c.text;
        EXPECT_FLOAT_EQ(start.b, c.blue) << c.text;
        EXPECT_FLOAT_EQ(start.a, 1.0f) << c.text;
        // The end colour repeats the start colour with alpha 0, so a particle fades by
        // transparency alone and its hue does not shift.
        EXPECT_EQ((pf::Color4F{start.r, start.g, start.b, 0.0f}), end) << c.text;
    }
    EXPECT_NEAR(128.0f / 255.0f, 0.502f, 1e-3f);
}

TEST_F(ParticleTest, EveryElementGivesANewBurstOfTheSharedShape)
{
    // Set before the systems are built, because the start size checked below includes the scale: 8
    // * 2 = 16.
    game->setScale(2.0f);
    ParticleElement element;
    element.setFile("spark");
    element.setColor("FF8000");
    element.setQuantity(20);
    EXPECT_EQ(element.getFile(), "particles/spark.png");

    pf::ParticleSystem* first = element.getParticle();
    pf::ParticleSystem* second = element.getParticle();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    EXPECT_EQ(first->getTotalParticles(), 20u);
    EXPECT_FLOAT_EQ(first->getDuration(), 0.1f);
    // The rate follows from the count and the duration: 20 particles / 0.1 s = 200 per second, so
    // the whole quantity leaves within the burst.
    EXPECT_FLOAT_EQ(first->getEmissionRate(), 200.0f);
    EXPECT_EQ(first->getEmitterMode(), pf::kParticleModeGravity);
    EXPECT_EQ(first->getGravity(), pf::Point(0.0f, -100.0f));
    EXPECT_FLOAT_EQ(first->getSpeed(), 50.0f);
    EXPECT_FLOAT_EQ(first->getSpeedVar(), 50.0f);
    EXPECT_FLOAT_EQ(first->getAngle(), 360.0f);
    EXPECT_FLOAT_EQ(first->getAngleVar(), 360.0f);
    EXPECT_FLOAT_EQ(first->getLife(), 0.8f);
    EXPECT_FLOAT_EQ(first->getLifeVar(), 0.8f);
    EXPECT_EQ(first->getPositionType(), pf::kParticlePositionTypeRelative);
    EXPECT_FLOAT_EQ(first->getStartSize(), 16.0f) << "8 design points times the scale";
    EXPECT_FLOAT_EQ(first->getStartSizeVar(), 4.0f);
    EXPECT_EQ(first->getStartColor(), element.getStartColor());
    EXPECT_EQ(first->getEndColor(), element.getEndColor());
    EXPECT_EQ(first->getStartColorVar(), (pf::Color4F{0, 0, 0, 0}));
    EXPECT_FALSE(first->isBlendAdditive());
    ASSERT_NE(first->getTexture(), nullptr);
    // The texture sits in the shared cache under the same path that getFile returns, and both
    // systems point at that one texture.
    EXPECT_EQ(first->getTexture(), pf::TextureCache::shared()->textureForKey("particles/spark.png"));
    EXPECT_EQ(second->getTexture(), first->getTexture());

    // Changing one system must reach neither its sibling nor the element, which serves as the
    // template for later bursts.
    first->setTotalParticles(3);
    EXPECT_EQ(second->getTotalParticles(), 20u) << "the systems are independent";
    EXPECT_EQ(element.getQuantity(), 20);

    // A file that cannot be found still yields a system, only without a texture, so callers need
    // no null check for a missing image.
    ParticleElement missing;
    missing.setFile("nothing-here");
    pf::ParticleSystem* bare = missing.getParticle();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
}

TEST_F(ParticleTest, SampleFileRegistersEffectsByName)
{
    ParticleManager* particles = ParticleManager::sharedManager();
    // Reads the game's own data file, so the counts, files and sizes below have to follow any edit
    // of explode_block there.
    particles->load(parse(readText(bimtest::sourceDir() + "/content/data/particles.json")));
    ParticleModel* block = particles->getParticleModel("explode_block");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getName(), "explode_block");
    ASSERT_EQ(block->getElements()->count(), 2u);
    EXPECT_EQ(elementOf(block, 0)->getFile(), "particles/debris.png");
    EXPECT_EQ(elementOf(block, 0)->getQuantity(), 20);
    EXPECT_FLOAT_EQ(elementOf(block, 0)->getStartSize(), 6.0f);
    EXPECT_FLOAT_EQ(elementOf(block, 1)->getStartSize(), 8.0f) << "no \"size\": the default";
    EXPECT_EQ(particles->getParticleModel("fireworks"), nullptr);
}

TEST_F(ParticleTest, LaterEffectOfTheSameNameReplacesAndDamagedEntriesAreSkipped)
{
    ParticleManager* particles = ParticleManager::sharedManager();
    // The second "puff" replaces the first as a whole and is not merged with it: the smoke element
    // is gone, and only the star and spark elements remain.
    particles->load(parse(R"({"particles": [
        {"name": "puff", "elements": [{"file": "smoke", "color": "FFFFFF", "quantity": 5}]},
        {"elements": [{"file": "smoke"}]},
        3,
        {"name": "puff", "elements": [{"color": "FF0000"}, {"file": "star", "color": 12, "quantity": "many", "size": "big"},
                                      {"file": "spark", "quantity": 7.9}]}]})"));
    // Neither document holds a usable "particles" array. Both loads must leave the effects of the
    // earlier load in place.
    particles->load(parse(R"({"particles": {"name": "broken"}})"));
    particles->load(parse("[]"));
    ParticleModel* puff = particles->getParticleModel("puff");
    ASSERT_NE(puff, nullptr);
    ASSERT_EQ(puff->getElements()->count(), 2u) << "the emitter without a file is left out";
    EXPECT_EQ(elementOf(puff, 0)->getFile(), "particles/star.png");
    // Values of the wrong type fall back field by field and the element stays: "many" gives
    // quantity 0, "big" gives the default size 8, and the number 12 as a colour gives opaque
    // black.
    EXPECT_EQ(elementOf(puff, 0)->getQuantity(), 0);
    EXPECT_FLOAT_EQ(elementOf(puff, 0)->getStartSize(), 8.0f);
    EXPECT_EQ(elementOf(puff, 0)->getStartColor(), (pf::Color4F{0, 0, 0, 1}));
    // 7.9 is neither truncated to 7 nor rounded to 8; it counts as no quantity at all.
    EXPECT_EQ(elementOf(puff, 1)->getQuantity(), 0) << "a count is a whole number";
    EXPECT_EQ(particles->getParticleModel("broken"), nullptr);
    EXPECT_TRUE(pf::LogCapture::engineContains("particle effect without a name skipped"));
    EXPECT_TRUE(pf::LogCapture::engineContains("particles file without a \"particles\" array"));
}

TEST_F(ParticleTest, AQuantityNoEffectNeedsIsRefused)
{
    // The particle system reserves its whole count up front.
    ParticleManager* particles = ParticleManager::sharedManager();
    // The limit is inclusive: 10000 is kept and 10001 is refused. A refused emitter is dropped
    // alone, so "burst" is still registered with its one remaining element.
    particles->load(parse(R"({"particles": [{"name": "burst", "elements": [
        {"file": "huge", "quantity": 2147483647}, {"file": "over", "quantity": 10001},
        {"file": "most", "quantity": 10000}]}]})"));
    ParticleModel* burst = particles->getParticleModel("burst");
    ASSERT_NE(burst, nullptr);
    ASSERT_EQ(burst->getElements()->count(), 1u);
    EXPECT_EQ(elementOf(burst, 0)->getQuantity(), 10000);
    EXPECT_TRUE(pf::LogCapture::engineContains(
        "emitter huge in particle effect burst asks for 2147483647 particles (at most 10000), skipped"));
    EXPECT_TRUE(pf::LogCapture::engineContains("emitter over in particle effect burst asks for 10001 particles"));
}
