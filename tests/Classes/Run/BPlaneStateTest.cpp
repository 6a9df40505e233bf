/*
 * Builds planes at given upgrade levels and checks their parts, their frame animation and their
 * smoke. The parts hang on the chassis sprite, while the smoke systems are put in layer 6 of the
 * world and noted in two lists, the plane's own and the player's. The smoke tests therefore need a
 * world and a staged plane. Time moves only through step, so the checks can follow the smoke from
 * its start through its stop to the last particle.
 */
#include "Run/BPlaneState.h"

#include "Classes/HeroContentFixture.h"

#include "core/Layer.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/ParticleManager.h"

#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::describeChildren;
using gametest::HeroContentFixture;

class BPlaneStateTest : public HeroContentFixture {
protected:
    void SetUp() override
    {
        HeroContentFixture::SetUp();
        setScale(2.0f);
        // Parts are found by frame name when a plane is created, so the sheet must be in place
        // first.
        loadSheet("player_plane.plist");
    }

    // Counts every child of layer 6, not only smoke, so the tests rely on nothing else being
    // there. Needs buildWorld first.
    unsigned int effects() const { return world->getLayer(6)->getChildrenCount(); }
    unsigned int carried() const { return player->getParticles()->count(); }
};

TEST_F(BPlaneStateTest, PartsByUpgradeLevel)
{
    const std::vector<std::string> commons = {"plane-screw.png (71, 36) 0", "plane-bim-0.png (39, 53) 0"};
    // The index is the level. Each text gives frame name, position and z-order, in child order,
    // and that order differs between levels: the pipe comes first at level 1 but after the
    // mudguard at level 2. A frame may come twice, as the mudguard does at levels 2 and 3.
    const std::vector<std::string> upgrades[] = {
        {},
        {"plane-pipe-1.png (57, 29) 0", "plane-checkerboard-behind.png (10, 45) 0", "plane-mudguard.png (55, 18) 0"},
        {"plane-checkerboard-behind.png (10, 45) 0", "plane-mudguard.png (55, 18) 0", "plane-pipe-1.png (57, 29) 0",
         "plane-screw-fix.png (75, 36) 0", "plane-below-wing.png (40, 28) 0", "plane-mudguard.png (19, 20) 0"},
        {"plane-checkerboard-behind.png (10, 45) 0", "plane-mudguard.png (55, 18) 0", "plane-screw-fix.png (75, 36) 0",
         "plane-below-wing.png (40, 28) 0", "plane-mudguard.png (19, 20) 0", "plane-checkerboard-front.png (61, 39) 0",
         "plane-pipe-2.png (57, 29) 0"},
        {"plane-checkerboard-behind.png (10, 45) 0", "plane-mudguard.png (55, 18) 0", "plane-screw-fix.png (75, 36) 0",
         "plane-below-wing.png (40, 28) 0", "plane-checkerboard-front.png (61, 39) 0", "plane-pipe-2.png (57, 29) 0",
         "plane-turbo.png (18, 24) 0", "plane-aeration.png (26, 38) 0", "plane-flue.png (60, 50) 0"},
    };
    for (int level = 0; level <= 4; ++level) {
        BPlaneState* plane = BPlaneState::create(level);
        ASSERT_EQ(plane->getChildrenCount(), 1u);
        pf::Sprite* chassis = plane->getChassis();
        EXPECT_EQ(chassis->getFrameName(), "plane-chassis.png");
        EXPECT_FLOAT_EQ(chassis->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(plane->getContentSize().width, chassis->getContentSize().width * 2.0f);

        // The seat sits behind the chassis, so it is drawn first.
        std::vector<std::string> expected;
        if (level >= 3) expected.push_back("plane-seat.png (25, 49) -1");
        expected.insert(expected.end(), commons.begin(), commons.end());
        expected.insert(expected.end(), upgrades[level].begin(), upgrades[level].end());
        EXPECT_EQ(describeChildren(chassis), expected) << "level " << level;

        for (pf::Node* child : chassis->getChildren()) {
            const std::string frame = static_cast<pf::Sprite*>(child)->getFrameName();
            float scale = 1.0f;
            if (frame == "plane-pipe-1.png" && level == 2) scale = 1.5f;
            // Two mudguards share one frame name, so only x tells them apart: the one at 19 is
            // drawn at 0.6, the one at 55 at full size.
            if (frame == "plane-mudguard.png" && child->getPosition().x == 19.0f) scale = 0.6f;
            EXPECT_FLOAT_EQ(child->getScaleX(), scale) << frame << " at level " << level;
        }
    }
}

TEST_F(BPlaneStateTest, BimFliesInALoop)
{
    BPlaneState* plane = BPlaneState::create(0);
    stage(plane);
    // Level 0 has no seat, so the children are the screw at 0 and this sprite at 1. From level 3
    // the seat comes first and would shift the index.
    auto* bim = static_cast<pf::Sprite*>(plane->getChassis()->getChildren().at(1));
    step(0.25f);
    EXPECT_EQ(bim->getFrameName(), "plane-bim-1.png");
    step(0.6f);
    EXPECT_EQ(bim->getFrameName(), "plane-bim-0.png");
}

TEST_F(BPlaneStateTest, SmokeWhileRisingThenDiesOutAndLeavesTheHero)
{
    loadParticleModels();
    buildWorld();
    BPlaneState* plane = BPlaneState::create(1);
    stage(plane);

    plane->stopAnimSmoke();
    EXPECT_EQ(effects(), 0u);

    plane->animSmoke();
    // The sample "smoke" has two elements.
    ASSERT_EQ(plane->getSmokeSystems()->count(), 2u);
    EXPECT_EQ(effects(), 2u);
    EXPECT_EQ(carried(), 2u);
    const float quantities[] = {10.0f, 4.0f};
    for (unsigned int i = 0; i < 2; ++i) {
        auto* system = static_cast<pf::ParticleSystem*>(plane->getSmokeSystems()->objectAtIndex(i));
        EXPECT_EQ(system->getParent(), world->getLayer(6));
        EXPECT_FLOAT_EQ(system->getLife(), 1.0f);
        EXPECT_FLOAT_EQ(system->getLifeVar(), 0.0f);
        EXPECT_FLOAT_EQ(system->getDuration(), -1.0f);
        EXPECT_FLOAT_EQ(system->getSpeed(), 50.0f);
        EXPECT_FLOAT_EQ(system->getSpeedVar(), 50.0f);
        EXPECT_FLOAT_EQ(system->getEmissionRate(), quantities[i]);
        EXPECT_FLOAT_EQ(system->getAngle(), 180.0f);
        EXPECT_FLOAT_EQ(system->getAngleVar(), 90.0f);
        EXPECT_FLOAT_EQ(system->getGravity().y, 0.0f);
        EXPECT_FLOAT_EQ(system->getStartSizeVar(), 0.0f);
        EXPECT_FLOAT_EQ(system->getEndSize(), 96.0f);
        EXPECT_FLOAT_EQ(system->getEndSizeVar(), 32.0f);
    }
    step(2.0f);
    EXPECT_EQ(effects(), 2u);

    plane->stopAnimSmoke();
    // Particles live exactly 1 s, with no variance, so half a second after the stop both systems
    // are still in the layer and in the player's list. The next 0.6 s brings the time to 1.1 s and
    // empties both.
    step(0.5f);
    EXPECT_EQ(effects(), 2u);
    EXPECT_EQ(carried(), 2u);
    // Life 1 s: the last puffs are gone a second after the stop.
    step(0.6f);
    EXPECT_EQ(effects(), 0u);
    EXPECT_EQ(carried(), 0u);
    // The plane's own list is not pruned: it keeps the two systems that have died out.
    EXPECT_EQ(plane->getSmokeSystems()->count(), 2u);

    // Each rise makes a new set; the carried list holds only the live ones.
    plane->animSmoke();
    plane->stopAnimSmoke();
    plane->animSmoke();
    // Two dead systems, two stopped ones and two new ones make 6. The player carries the last
    // four, until the stopped pair has died out and two are left.
    EXPECT_EQ(plane->getSmokeSystems()->count(), 6u);
    EXPECT_EQ(carried(), 4u);
    step(1.2f);
    EXPECT_EQ(carried(), 2u);
    EXPECT_EQ(effects(), 2u);
}

TEST_F(BPlaneStateTest, PlaneLeftWhileRisingLetsItsSmokeDieOut)
{
    loadParticleModels();
    buildWorld();
    BPlaneState* plane = BPlaneState::create(0);
    stage(plane);
    plane->animSmoke();
    step(0.5f);
    // No stop is called here: leaving the stage has to end the emission. The systems are children
    // of the layer, not of the plane, so they outlast it.
    plane->removeFromParent();
    step(gametest::kStep);
    ASSERT_EQ(effects(), 2u);
    for (pf::Node* child : world->getLayer(6)->getChildren()) {
        EXPECT_FALSE(static_cast<pf::ParticleSystem*>(child)->isActive());
    }
    step(1.2f);
    EXPECT_EQ(effects(), 0u);
    EXPECT_EQ(carried(), 0u);
}

TEST_F(BPlaneStateTest, NoSmokeModelGivesNoSmoke)
{
    buildWorld();
    BPlaneState* plane = BPlaneState::create(0);
    pf::LogCapture::clear();
    plane->animSmoke();
    EXPECT_TRUE(pf::LogCapture::androidContains("no particle model \"smoke\""));
    EXPECT_EQ(plane->getSmokeSystems()->count(), 0u);
    EXPECT_EQ(effects(), 0u);
    plane->stopAnimSmoke();
}

TEST_F(BPlaneStateTest, MissingChassisLeavesAnEmptyPlane)
{
    // SetUp loaded the sheet, so the frames are thrown out again to make the chassis lookup fail.
    // The call to create still returns a plane, with no children and no size.
    pf::SpriteFrameCache::shared()->removeSpriteFrames();
    pf::LogCapture::clear();
    BPlaneState* plane = BPlaneState::create(4);
    EXPECT_EQ(plane->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(plane->getContentSize().height, 0.0f);
    EXPECT_TRUE(pf::LogCapture::engineContains("plane-chassis.png"));
}

// The catalogue sells levels 5 and 6 (for their extra life); they keep every part of level 4.
TEST_F(BPlaneStateTest, LevelsPastFourFromTheCatalogueKeepTheLevelFourParts)
{
    const std::vector<std::string> top = describeChildren(BPlaneState::create(4)->getChassis());
    for (int owned : {5, 6}) {
        const int level = catalogueLevel("plane", owned);
        // Makes sure that create really gets a level above 4, not one already cut down by the
        // catalogue.
        ASSERT_EQ(level, owned);
        EXPECT_EQ(describeChildren(BPlaneState::create(level)->getChassis()), top) << level;
    }
    EXPECT_EQ(catalogueLevel("plane", 0), 0);
}

} // namespace
