/*
 * Plays the same scripted run twice from the same random seed and requires an identical outcome.
 * Each run rebuilds the fixture, lays out a small world, feeds in touches at fixed ticks and then
 * writes the player, the counters, the objects and the posted notifications into one text.
 * Comparing the two texts exposes state that leaks from one run into the next as well as a
 * dependence on anything but the seed and the touches.
 */
#include "core/GameManager.h"

#include "engine/doubles/EngineFixture.h"
#include "engine/doubles/GameLayerPosts.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"

#include "pf/base/Array.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vantelo_mzk;
using enginetest::EngineFixture;
using enginetest::GameLayerPosts;

namespace {

struct RunState {
    std::string text;
    // Count of posted notifications, kept beside the text so that a run in which hardly anything
    // happened can be told from a real one.
    std::size_t posts = 0;
};

class DeterminismTest : public EngineFixture {
protected:
    // A small world and a scripted touch sequence, from a freshly reset platform.
    RunState run(int ticks)
    {
        // The framework has already set the fixture up before the test body starts, so that set-up
        // is undone first. The last run's set-up is left for the framework's own teardown.
        TearDown();
        pf::test::resetAll();
        SetUp();
        clearPosts();
        pf::sys::srand48(20240611);

        addType("ground", {{"collide", "GroundCollideComponent", {}}, {"replace", "BoxReplaceComponent", {}}});
        addType("block", {{"collide", "BlockCollideComponent", {}}, {"replace", "BoxReplaceComponent", {}}});
        addType("coin", {{"collide", "CoinCollideComponent", {}}});
        addType("box", {{"collide", "BoxCollideComponent", {}}});
        addType("bumper", {{"collide", "BumperCollideComponent", {}}, {"behaviour", "BumperBehaviourComponent", {}}});
        addType("hedgehog", {{"collide", "BlockCollideComponent", {}},
                             {"behaviour", "EnnemyCollideBehaviourComponent", {}},
                             {"monitor", "HedgehogMonitorComponent", {}},
                             {"move", "HedgehogMoveComponent", {{"distance", "2"}, {"duration", "1"}}}});
        // Bricks lie end to end, 480 points apart. Even ones hold a block and odd ones a hedgehog,
        // both at the same place.
        for (int b = 0; b < 8; ++b) {
            Brick* brick = addBrick(480.0f * static_cast<float>(b), 480.0f);
            addObject(brick, "ground", pf::Point(240, 16), pf::Size(480, 32));
            for (int i = 0; i < 6; ++i)
                addObject(brick, "coin", pf::Point(40.0f + 70.0f * static_cast<float>(i), 50.0f + 8.0f * i),
                          pf::Size(10, 10));
            addObject(brick, b % 2 ? "hedgehog" : "block", pf::Point(300, 44), pf::Size(24, 24));
            addObject(brick, "bumper", pf::Point(420, 36), pf::Size(20, 8));
        }
        addObject(static_cast<Brick*>(world->getBricks()->objectAtIndex(1)), "box", pf::Point(150, 40),
                  pf::Size(16, 16));
        // The swipe at tick 320 needs a sausage to start the super state.
        game->setCurrentSausageCount(1);
        player()->setPosition(pf::Point(60, 32));

        // A touch is posted before the tick of the same number. The right side is pressed again at
        // 122 without a release since 120, while the player is still in the air from the first
        // press; this is where an air jump can come from.
        for (int t = 0; t < ticks; ++t) {
            switch (t) {
            case 20:
                GameLayerPosts::touch(false, true);
                break;
            case 23:
                GameLayerPosts::touch(false, false);
                break;
            case 60:
                GameLayerPosts::touch(true, true);
                break;
            case 90:
                GameLayerPosts::touch(true, false);
                break;
            case 120:
                GameLayerPosts::touch(false, true);
                break;
            case 122:
                GameLayerPosts::touch(false, true);
                break;
            case 140:
                GameLayerPosts::touch(false, false);
                break;
            case 320:
                GameLayerPosts::swipeRight();
                break;
            default:
                break;
            }
            tick();
        }

        std::ostringstream out;
        // Nine significant digits are enough to tell any two different float values apart, so a
        // difference in the last bit still shows in the text.
        out.precision(9);
        out << player()->getPositionX() << ' ' << player()->getPositionY() << ' ' << player()->getVelocity().x << ' '
            << player()->getVelocity().y << ' ' << player()->getRotation() << ' ' << game->getDistance() << ' '
            << game->getCurrentCoinCount() << ' ' << game->getSpecialState() << ' ' << player()->getPose() << '|';
        for (pf::Ref* entry : *world->getBricks()) {
            for (pf::Ref* o : *static_cast<Brick*>(entry)->getObjects()) {
                auto* object = static_cast<Object*>(o);
                out << object->getPositionX() << ',' << object->getPositionY() << ',' << object->getIsAvailable()
                    << ';';
            }
        }
        out << '|';
        // Names are written in posting order, so two runs with the same events in a different
        // order do not match.
        const std::vector<std::string> names = postedNames();
        for (const std::string& name : names)
            out << name << ' ';
        return RunState{out.str(), names.size()};
    }
};

} // namespace

TEST_F(DeterminismTest, SeededScriptedRunEndsInTheSameStateEveryTime)
{
    // The tick count has to stay above 320, or the swipe in the script would not happen.
    const RunState first = run(360);
    const RunState second = run(360);
    // Two runs without events would also be equal; this bound rules that out.
    EXPECT_GT(first.posts, 10u);
    EXPECT_EQ(first.posts, second.posts);
    // The run met the things whose outcome depends on the generator and the touches.
    for (const char* name : {"GetBoxNotification", "Player::kPlayerAirJumpNotification", "kBumperNotification"})
        EXPECT_NE(first.text.find(name), std::string::npos) << name;
    // On a failure just the first 400 characters of each state are printed.
    EXPECT_TRUE(first.text == second.text) << first.text.substr(0, 400) << "\n" << second.text.substr(0, 400);
}
