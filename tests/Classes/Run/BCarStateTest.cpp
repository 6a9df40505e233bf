/*
 * Checks the car the hero drives: which parts hang on its chassis at each upgrade level, and how
 * the road, jump, flame and fumes animations follow one another. The fixture sets the game scale
 * and loads the car's sheet first, because the car is built from cached frames when it is created.
 * Tests of the animations put the car on a stage, then advance time by fixed steps and read the
 * frame names and visibility of the parts. The remaining cases cover absent frames, the high
 * definition sheet and levels above four.
 */
#include "Run/BCarState.h"

#include "Classes/HeroContentFixture.h"

#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::describeChildren;
using gametest::HeroContentFixture;

class BCarStateTest : public HeroContentFixture {
protected:
    void SetUp() override
    {
        HeroContentFixture::SetUp();
        setScale(2.0f);
        loadSheet("player_car.plist");
    }

    // The car's parts by their position among the chassis's children.
    pf::Sprite* part(BCarState* car, const std::string& frame) const
    {
        // The name is matched from its start, so "car-bim-" finds the sprite whichever frame it
        // shows. The first match wins, which matters for the two wheels sharing one frame name.
        // The chassis must exist.
        for (pf::Node* child : car->getChassis()->getChildren()) {
            auto* sprite = static_cast<pf::Sprite*>(child);
            if (sprite->getFrameName().rfind(frame, 0) == 0) return sprite;
        }
        return nullptr;
    }
};

TEST_F(BCarStateTest, PartsByUpgradeLevel)
{
    // Each text gives a child's frame, position and a final number, so a part that moves or
    // changes order fails the comparison as well as a missing one.
    const std::string bim = "car-bim-road-0.png (42, 34) -1";
    const std::string always[] = {"car-flame-0.png (13, 34) 0", "car-fumes-0.png (17, 37) 0",
                                  "car-grass-0.png (-22, 6) 0"};
    // Indexed by level. Each level keeps the parts of the one before: level 3 adds two wheels from
    // the same frame, and level 4 the side skirts.
    const std::vector<std::string> upgrades[] = {
        {},
        {"car-spoiler.png (3, 25) 0"},
        {"car-spoiler.png (3, 25) 0", "car-bumper.png (76, 6) 0"},
        {"car-spoiler.png (3, 25) 0", "car-bumper.png (76, 6) 0", "car-wheel.png (14, 9) 0", "car-wheel.png (60, 9) 0"},
        {"car-spoiler.png (3, 25) 0", "car-bumper.png (76, 6) 0", "car-wheel.png (14, 9) 0", "car-wheel.png (60, 9) 0",
         "car-sideskirts.png (36, 4) 0"},
    };
    for (int level = 0; level <= 4; ++level) {
        BCarState* car = BCarState::create(level);
        // Only the chassis hangs on the node; it is drawn at the game scale.
        ASSERT_EQ(car->getChildrenCount(), 1u);
        pf::Sprite* chassis = car->getChassis();
        EXPECT_EQ(chassis->getFrameName(), "car-chassis.png");
        EXPECT_FLOAT_EQ(chassis->getScaleX(), 2.0f);
        // The scale is on the chassis sprite, whose own size stays unscaled, so the car must
        // report the chassis size times 2.
        EXPECT_FLOAT_EQ(car->getContentSize().width, chassis->getContentSize().width * 2.0f);
        EXPECT_FLOAT_EQ(car->getContentSize().height, chassis->getContentSize().height * 2.0f);

        std::vector<std::string> expected{bim};
        expected.insert(expected.end(), upgrades[level].begin(), upgrades[level].end());
        expected.insert(expected.end(), std::begin(always), std::end(always));
        EXPECT_EQ(describeChildren(chassis), expected) << "level " << level;
    }
}

TEST_F(BCarStateTest, WheelsTurnFromLevelThree)
{
    BCarState* car = BCarState::create(3);
    stage(car);
    // Half a turn in 0.225 s is 800 degrees per second at an even speed, so the tolerance of 7
    // degrees stands for less than 0.01 s.
    step(0.225f);
    for (pf::Node* child : car->getChassis()->getChildren()) {
        auto* sprite = static_cast<pf::Sprite*>(child);
        if (sprite->getFrameName() == "car-wheel.png")
            EXPECT_NEAR(sprite->getRotation(), 180.0f, 7.0f);
        else
            EXPECT_FLOAT_EQ(sprite->getRotation(), 0.0f) << sprite->getFrameName();
    }
}

TEST_F(BCarStateTest, RoadLoopsUntilAJumpThenFlameAndJumpPlayOnce)
{
    BCarState* car = BCarState::create(0);
    stage(car);
    pf::Sprite* bim = part(car, "car-bim-");
    pf::Sprite* flame = part(car, "car-flame-");
    pf::Sprite* fumes = part(car, "car-fumes-");
    pf::Sprite* grass = part(car, "car-grass-");
    // The parts are looked up once and the pointers kept, since the animations below show, hide
    // and reframe these same sprites.
    ASSERT_TRUE(bim && flame && fumes && grass);
    EXPECT_FALSE(flame->isVisible());
    EXPECT_TRUE(fumes->isVisible());
    EXPECT_TRUE(grass->isVisible());
    // Two units of 0.04 s per frame.
    step(0.1f);
    // A frame lasts 0.08 s, so 0.1 s falls inside the second one, index 1.
    EXPECT_EQ(bim->getFrameName(), "car-bim-road-1.png");
    EXPECT_EQ(fumes->getFrameName(), "car-fumes-1.png");
    EXPECT_EQ(grass->getFrameName(), "car-grass-1.png");

    car->animJump();
    // Checked with no step in between: animJump must switch the parts at once, not on the next
    // frame.
    EXPECT_FALSE(grass->isVisible());
    EXPECT_TRUE(flame->isVisible());
    EXPECT_FALSE(fumes->isVisible());
    EXPECT_EQ(bim->getFrameName(), "car-bim-jump-0.png");
    step(0.5f);
    // 0.5 s divided by 0.08 s is 6.25, so the flame shows index 6.
    EXPECT_EQ(flame->getFrameName(), "car-flame-6.png");
    EXPECT_TRUE(flame->isVisible());
    // The flame lasts 0.64 s, then the fumes loop again.
    step(0.2f);
    // 0.7 s after the jump began: the 0.64 s flame is over, while the jump is at 8.75 frames and
    // so still playing.
    EXPECT_FALSE(flame->isVisible());
    EXPECT_TRUE(fumes->isVisible());
    EXPECT_EQ(bim->getFrameName(), "car-bim-jump-6.png"); // ninth of the eleven frames
    // The jump lasts 0.88 s, then the road loop; the grass waits for the landing.
    step(0.2f);
    // At 0.9 s the jump is over. Only the start of the name is compared, so the test does not
    // depend on where the loop stands.
    EXPECT_EQ(bim->getFrameName().rfind("car-bim-road-", 0), 0u) << bim->getFrameName();
    EXPECT_FALSE(grass->isVisible());

    car->animOnTheRoad();
    EXPECT_TRUE(grass->isVisible());
}

TEST_F(BCarStateTest, SecondJumpRestartsAndLandingCutsItShort)
{
    BCarState* car = BCarState::create(0);
    stage(car);
    pf::Sprite* bim = part(car, "car-bim-");
    pf::Sprite* flame = part(car, "car-flame-");
    car->animJump();
    // Long enough to leave the first frame, otherwise the restart below could not be seen.
    step(0.3f);
    EXPECT_NE(bim->getFrameName(), "car-bim-jump-0.png");
    car->animJump();
    step(gametest::kStep);
    EXPECT_EQ(bim->getFrameName(), "car-bim-jump-0.png");
    EXPECT_EQ(flame->getFrameName(), "car-flame-0.png");

    // Still well inside the 0.64 s flame and the 0.88 s jump, so it is the landing that ends both.
    step(0.2f);
    car->animOnTheRoad();
    EXPECT_FALSE(flame->isVisible());
    step(gametest::kStep);
    EXPECT_EQ(bim->getFrameName(), "car-bim-road-0.png");
    // Nothing of the cut jump comes back.
    step(1.0f);
    EXPECT_FALSE(flame->isVisible());
    EXPECT_EQ(bim->getFrameName().rfind("car-bim-road-", 0), 0u);
}

TEST_F(BCarStateTest, MissingFramesAreLoggedAndLeftOut)
{
    // The frames are removed before the car is created, because that is when it looks them up.
    pf::SpriteFrameCache::shared()->removeSpriteFrames();
    pf::LogCapture::clear();
    BCarState* car = BCarState::create(4);
    stage(car);
    EXPECT_EQ(car->getChildrenCount(), 0u);
    EXPECT_EQ(car->getChassis(), nullptr);
    EXPECT_FLOAT_EQ(car->getContentSize().width, 0.0f);
    EXPECT_TRUE(pf::LogCapture::engineContains("car-chassis.png"));
    // With no chassis and no parts, both animation calls and the time step have to pass without
    // touching a sprite.
    car->animJump();
    car->animOnTheRoad();
    step(1.0f);
}

TEST_F(BCarStateTest, HighDefinitionSheetGivesTheSameCarInPoints)
{
    const pf::Size low = BCarState::create(4)->getContentSize();
    // The low definition frames leave the cache first, so the second car can only be built from
    // the sheet loaded for the other tier.
    pf::SpriteFrameCache::shared()->removeSpriteFrames();
    gametest::useAssetTier("hd");
    loadSheet("player_car.plist");
    const pf::Size high = BCarState::create(4)->getContentSize();
    EXPECT_FLOAT_EQ(high.width, low.width);
    EXPECT_FLOAT_EQ(high.height, low.height);
    // Without its frames a car has width 0, and two such cars would pass the equality checks
    // above.
    EXPECT_GT(low.width, 0.0f);
}

// The catalogue sells levels 5 and 6 (for their extra life); they keep every part of level 4.
TEST_F(BCarStateTest, LevelsPastFourFromTheCatalogueKeepTheLevelFourParts)
{
    // Level 4 serves as the reference, so the list of parts is not written out a second time.
    const std::vector<std::string> top = describeChildren(BCarState::create(4)->getChassis());
    for (int owned : {5, 6}) {
        const int level = catalogueLevel("car", owned);
        ASSERT_EQ(level, owned);
        EXPECT_EQ(describeChildren(BCarState::create(level)->getChassis()), top) << level;
    }
    EXPECT_EQ(catalogueLevel("car", 0), 0);
}

} // namespace
