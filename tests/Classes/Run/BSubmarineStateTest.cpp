/*
 * Checks the submarine drawn around the hero: the parts it gets at each upgrade level, its looping
 * frames, and the bubbles it gives off. The parts all hang on one chassis sprite, so the tests
 * compare that sprite's children in order, or pick one by its index. A bubble system lives in two
 * places at once, layer 6 of the world and the player's particle list, and both are counted
 * whenever a flow stops, is replaced or outlives the submarine. The bubble tests therefore build a
 * world before calling animFlow, and load the particle models too unless their absence is the
 * point.
 */
#include "Run/BSubmarineState.h"

#include "Classes/HeroContentFixture.h"

#include "core/Layer.h"
#include "core/World.h"
#include "player/Player.h"

#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::describeChildren;
using gametest::HeroContentFixture;

class BSubmarineStateTest : public HeroContentFixture {
protected:
    void SetUp() override
    {
        HeroContentFixture::SetUp();
        // Scale 2 instead of 1 lets a test tell a scaled value from a plain one, as with the
        // chassis drawn at 1.8 inside a size of 2.
        setScale(2.0f);
        loadSheet("player_submarine.plist");
    }

    unsigned int effects() const { return world->getLayer(6)->getChildrenCount(); }
    unsigned int carried() const { return player->getParticles()->count(); }
};

TEST_F(BSubmarineStateTest, PartsByUpgradeLevel)
{
    // The periscope sprite starts on "submarine-periscope-0.png"; its loop shows the red one at once below level 3.
    const std::string periscopes[] = {"submarine-periscope-red-0.png (45, 76) 0",
                                      "submarine-periscope-0.png (45, 76) 0"};
    // Indexed by level: each row keeps the parts of the one before and appends its own, with level
    // 3 adding two at once.
    const std::vector<std::string> upgrades[] = {
        {},
        {"submarine-upgrade-1.png (12, 16) 0"},
        {"submarine-upgrade-1.png (12, 16) 0", "submarine-upgrade-2.png (71, 32) 0"},
        {"submarine-upgrade-1.png (12, 16) 0", "submarine-upgrade-2.png (71, 32) 0",
         "submarine-upgrade-3.png (63, 32) 0", "submarine-windows-bar.png (40, 56) 0"},
        {"submarine-upgrade-1.png (12, 16) 0", "submarine-upgrade-2.png (71, 32) 0",
         "submarine-upgrade-3.png (63, 32) 0", "submarine-windows-bar.png (40, 56) 0",
         "submarine-upgrade-4.png (42, 10) 0"},
    };
    for (int level = 0; level <= 4; ++level) {
        BSubmarineState* submarine = BSubmarineState::create(level);
        // The chassis is the only direct child, so removing or scaling it takes the other parts
        // along.
        ASSERT_EQ(submarine->getChildrenCount(), 1u);
        pf::Sprite* chassis = submarine->getChassis();
        EXPECT_EQ(chassis->getFrameName(), "submarine-chassis.png");
        // Drawn at 0.9 s, sized at s.
        EXPECT_FLOAT_EQ(chassis->getScaleX(), 1.8f);
        EXPECT_FLOAT_EQ(submarine->getContentSize().width, chassis->getContentSize().width * 2.0f);
        EXPECT_FLOAT_EQ(submarine->getContentSize().height, chassis->getContentSize().height * 2.0f);

        // Each text holds the frame, the position in the chassis and the z order. The screw's -1
        // puts it behind the chassis; the rest are in the order they were added, which the tests
        // below use as indexes.
        std::vector<std::string> expected{"submarine-screw-0.png (13, 20) -1", "submarine-bim-0.png (45, 54) 0",
                                          periscopes[level >= 3 ? 1 : 0],
                                          "submarine-windows-reflection.png (52, 63) 0"};
        expected.insert(expected.end(), upgrades[level].begin(), upgrades[level].end());
        EXPECT_EQ(describeChildren(chassis), expected) << "level " << level;
    }
}

TEST_F(BSubmarineStateTest, PeriscopeIsRedBelowLevelThree)
{
    struct Case {
        int level;
        const char* second; // the periscope frame between 0.5 s and 1 s
    };
    // Levels 2 and 3 stand on either side of the change from the red periscope to the plain one.
    const Case cases[] = {{0, "submarine-periscope-red-1.png"},
                          {2, "submarine-periscope-red-1.png"},
                          {3, "submarine-periscope-1.png"},
                          {4, "submarine-periscope-1.png"}};
    for (const Case& c : cases) {
        BSubmarineState* submarine = BSubmarineState::create(c.level);
        stage(submarine);
        // 0.75 s falls into the second frame of both loops: the periscope changes every 0.5 s, and
        // Bim shows his second frame from 0.25 s to 1 s.
        step(0.75f);
        auto* periscope = static_cast<pf::Sprite*>(submarine->getChassis()->getChildren().at(2));
        EXPECT_EQ(periscope->getFrameName(), c.second) << c.level;
        // Bim: one unit, then three and three, a quarter second each.
        auto* bim = static_cast<pf::Sprite*>(submarine->getChassis()->getChildren().at(1));
        EXPECT_EQ(bim->getFrameName(), "submarine-bim-1.png") << c.level;
        submarine->removeFromParent();
    }
}

TEST_F(BSubmarineStateTest, BubblesFlowUntilStoppedThenVanishAtOnce)
{
    loadParticleModels();
    buildWorld();
    BSubmarineState* submarine = BSubmarineState::create(0);
    stage(submarine);

    // Stopping before any flow has begun must do nothing, and must not create a system either.
    submarine->stopAnimFlow();
    EXPECT_EQ(submarine->getBubbleSystem(), nullptr);

    submarine->animFlow();
    pf::ParticleSystem* bubbles = submarine->getBubbleSystem();
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->getParent(), world->getLayer(6));
    EXPECT_TRUE(player->getParticles()->containsObject(bubbles));
    EXPECT_EQ(bubbles->getTexture(), pf::TextureCache::shared()->addImage("particles/bubble.png"));
    EXPECT_FLOAT_EQ(bubbles->getLife(), 0.5f);
    EXPECT_FLOAT_EQ(bubbles->getLifeVar(), 0.2f);
    EXPECT_FLOAT_EQ(bubbles->getDuration(), -1.0f);
    EXPECT_FLOAT_EQ(bubbles->getSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(bubbles->getEmissionRate(), 12.0f);
    EXPECT_FLOAT_EQ(bubbles->getAngleVar(), 0.0f);
    EXPECT_FLOAT_EQ(bubbles->getGravity().y, 40.0f);
    EXPECT_FLOAT_EQ(bubbles->getStartSize(), 4.0f);
    EXPECT_FLOAT_EQ(bubbles->getStartSizeVar(), 4.0f);
    EXPECT_FLOAT_EQ(bubbles->getEndSize(), 20.0f);
    EXPECT_FLOAT_EQ(bubbles->getEndSizeVar(), 4.0f);
    // At 12 bubbles a second that each live 0.3 to 0.7 s, some are alive after one second.
    step(1.0f);
    EXPECT_GT(bubbles->getParticleCount(), 0u);

    submarine->stopAnimFlow();
    // Checked without a step in between: an explicit stop takes the system out of the layer and
    // the list within the call.
    EXPECT_EQ(effects(), 0u);
    EXPECT_EQ(carried(), 0u);
    // Held until replaced or the submarine goes.
    EXPECT_EQ(submarine->getBubbleSystem(), bubbles);
}

TEST_F(BSubmarineStateTest, SecondFlowReplacesTheFirstAtOnce)
{
    loadParticleModels();
    buildWorld();
    BSubmarineState* submarine = BSubmarineState::create(0);
    stage(submarine);
    submarine->animFlow();
    pf::ParticleSystem* first = submarine->getBubbleSystem();
    // The second flow lets go of the first system, so the test holds its own reference to be able
    // to look at it afterwards.
    first->retain();
    submarine->animFlow();
    EXPECT_NE(submarine->getBubbleSystem(), first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FALSE(player->getParticles()->containsObject(first));
    // One system in each place: the second took the place of the first and was not added beside
    // it.
    EXPECT_EQ(effects(), 1u);
    EXPECT_EQ(carried(), 1u);
    first->release();

    submarine->stopAnimFlow();
    EXPECT_EQ(effects(), 0u);
    EXPECT_EQ(carried(), 0u);
}

TEST_F(BSubmarineStateTest, SubmarineLeftWhileFlowingLetsItsBubblesDieOut)
{
    loadParticleModels();
    buildWorld();
    BSubmarineState* submarine = BSubmarineState::create(0);
    stage(submarine);
    submarine->animFlow();
    step(0.5f);
    // Removing the submarine without stopAnimFlow ends the bubbles differently: no new ones are
    // given off, but those in the water finish.
    submarine->removeFromParent();
    step(gametest::kStep);
    ASSERT_EQ(effects(), 1u);
    // Fetched from the layer because the submarine has been removed and is no longer asked for it.
    auto* bubbles = static_cast<pf::ParticleSystem*>(world->getLayer(6)->getChildren().at(0));
    EXPECT_FALSE(bubbles->isActive());
    EXPECT_EQ(carried(), 1u);
    step(0.6f);
    EXPECT_EQ(effects(), 0u);
    EXPECT_EQ(carried(), 0u);
}

TEST_F(BSubmarineStateTest, NoBubbleModelGivesNoBubbles)
{
    // The models are deliberately not loaded; the world is there, so only the missing model can
    // keep the bubbles away.
    buildWorld();
    BSubmarineState* submarine = BSubmarineState::create(0);
    pf::LogCapture::clear();
    submarine->animFlow();
    EXPECT_TRUE(pf::LogCapture::androidContains("no particle model \"bubble\""));
    EXPECT_EQ(submarine->getBubbleSystem(), nullptr);
    EXPECT_EQ(effects(), 0u);
}

TEST_F(BSubmarineStateTest, MissingFramesAreLoggedAndLeftOut)
{
    // The sheet without its red periscope frames: the loop plays what is there.
    pf::SpriteFrameCache* cache = pf::SpriteFrameCache::shared();
    for (const char* frame :
         {"submarine-periscope-red-0.png", "submarine-periscope-red-1.png", "submarine-periscope-red-2.png"}) {
        cache->removeSpriteFrameByName(frame);
    }
    // Cleared before the submarine is created, so that messages from building its loops are caught
    // as well.
    pf::LogCapture::clear();
    // Level 1 is below 3 and so needs the red frames that were just taken out.
    BSubmarineState* submarine = BSubmarineState::create(1);
    stage(submarine);
    step(1.0f);
    EXPECT_TRUE(pf::LogCapture::androidContains("submarine-periscope-red-1.png"));
    // Screw, Bim, periscope, reflection and the first upgrade. The periscope survives because its
    // sprite starts on a plain frame, not a red one.
    EXPECT_EQ(submarine->getChassis()->getChildrenCount(), 5u);

    cache->removeSpriteFrames();
    // With no frames at all even the chassis is left out, and the submarine comes back empty
    // instead of failing.
    EXPECT_EQ(BSubmarineState::create(4)->getChildrenCount(), 0u);
}

// The catalogue sells levels 5 and 6 (for their extra life); they keep every part of level 4.
TEST_F(BSubmarineStateTest, LevelsPastFourFromTheCatalogueKeepTheLevelFourParts)
{
    const std::vector<std::string> top = describeChildren(BSubmarineState::create(4)->getChassis());
    for (int owned : {5, 6}) {
        // The level goes through the catalogue first, which shows that 5 and 6 can really reach
        // create.
        const int level = catalogueLevel("submarine", owned);
        ASSERT_EQ(level, owned);
        EXPECT_EQ(describeChildren(BSubmarineState::create(level)->getChassis()), top) << level;
    }
    EXPECT_EQ(catalogueLevel("submarine", 0), 0);
}

} // namespace
