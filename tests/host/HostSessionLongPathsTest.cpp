// Sessions that go the long way round, each played to its end: several runs
// whose event chain levels the player up, a first launch and the relaunch
// after it, and a run that goes up into the clouds and comes down again.
#include "HostProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::line;
using hosttest::runSession;
using hosttest::seededRuns;
using hosttest::Session;

std::vector<std::string> quiet(std::vector<std::string> args)
{
    args.push_back("--quiet");
    return args;
}

} // namespace

// The missions event's view levels up while the event is on screen and puts
// the level-up event in its place: the host once pressed Continue on the
// layer that went with the missions event.
TEST(HostSessionLongPaths, AChainThatLevelsUpInsideTheMissionsEventGoesOnToTheNextRuns)
{
    bimtest::TempDir folder;
    const Session session = runSession(quiet(seededRuns(folder.path().string(), 12, 100, 4)));
    ASSERT_EQ(session.exit, 0) << session.out << session.err;
    EXPECT_NE(session.out.find("session over after 4 runs (seed 12)"), std::string::npos) << session.out;
    EXPECT_NE(line(session.out, "  events        ").find("missions, level up"), std::string::npos) << session.out;
    EXPECT_EQ(line(session.out, "  missions      "), "3 done, level 2 -> 3") << session.out;
    EXPECT_EQ(line(session.out, "  save before   "), "coins 1850, bones 6, best 640 m, plays 9") << session.out;
    EXPECT_NE(line(session.out, "  save after    ").find(", plays 13"), std::string::npos) << session.out;
}

// A first launch that plays only the tutorial's run leaves its missions
// done: on the relaunch the missions popup's view levels the player up on
// home, and its event takes the scene, home with it, while the tour is on.
TEST(HostSessionLongPaths, ARelaunchAfterATutorialOnlyFirstLaunchPlaysTheLevelUpOnHomeThenItsRun)
{
    bimtest::TempDir folder;
    const Session first =
        runSession(quiet({"--new-player", "--seed", "5", "--seconds", "5", "--runs", "1", "--writable",
                          folder.path().string()}));
    ASSERT_EQ(first.exit, 0) << first.out << first.err;
    EXPECT_NE(line(first.out, "  save after    ").find(", plays 1"), std::string::npos) << first.out;

    const Session second = runSession(quiet(seededRuns(folder.path().string(), 5, 5, 1)));
    ASSERT_EQ(second.exit, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("session over after 1 run (seed 5)"), std::string::npos) << second.out;
    EXPECT_EQ(line(second.out, "  events        "), "level up; 1 shared") << second.out;
    EXPECT_NE(line(second.out, "  missions      ").find("level 1 -> 2"), std::string::npos) << second.out;
    EXPECT_NE(line(second.out, "  save before   ").find(", plays 1"), std::string::npos) << second.out;
    EXPECT_NE(line(second.out, "  save after    ").find(", plays 2"), std::string::npos) << second.out;
}

// Up twice, each time out by the clouds' end brick; the second visit comes
// past the run's limit, where the hero is steered on until he is down again
// and the truck can end the run on the ground.
TEST(HostSessionLongPaths, ARunGoesUpIntoTheCloudsAndComesDownAgainUntilTheTruckEndsIt)
{
    bimtest::TempDir folder;
    const Session session = runSession(quiet(seededRuns(folder.path().string(), 16, 60, 1)));
    ASSERT_EQ(session.exit, 0) << session.out << session.err;
    EXPECT_NE(session.out.find("run 1 over after 94.5 s simulated: time limit, then truck catch (seed 16)"),
              std::string::npos)
        << session.out;
    EXPECT_NE(line(session.out, "  transitions   ").find("(into the clouds, out of the clouds) × 2, truck catch)"),
              std::string::npos)
        << session.out;
    EXPECT_EQ(line(session.out, "  runs          "), "419 m (time limit, then truck catch); best 640 m") << session.out;
    EXPECT_NE(line(session.out, "  save after    ").find(", plays 10"), std::string::npos) << session.out;
}
