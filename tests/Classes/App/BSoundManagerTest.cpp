// The sound manager: the run's notifications and what each plays, the
// subscriptions following the effects volume, the switches reaching the save
// file, and the looped sounds the game classes start and stop.
#include "App/BSoundManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "support/TempDir.h"
#include "pf/audio/AudioEngine.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/system/Random.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// SetUp brings both volumes to 1, which also subscribes the manager to the run's notifications. It
// clears the recorded engine calls last, because setting a volume can itself be recorded.
class SoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        sound = BSoundManager::sharedSoundManager();
        audio = pf::AudioEngine::shared();
        sound->setBackgroundMusicVolume(1.0f);
        sound->setEffectsVolume(1.0f);
        audio->clearCalls();
    }
    // Volume 0 takes the manager's observers out of the notification center, as the subscription
    // test shows, so none is left over for the next test.
    void TearDown() override { sound->setEffectsVolume(0.0f); }

    // "op name" (with " loop" for looped plays) of the calls since the last
    // look; bare leaves out the names of what is stopped or paused.
    Calls calls(bool bare = false)
    {
        // Reading also clears the engine's record, so each result covers just what happened since
        // the last one, and a call whose result is ignored throws away what a test does not want
        // to look at.
        Calls lines;
        for (const pf::AudioEngine::Call& call : audio->calls()) {
            if (call.op == "setEffectsVolume" || call.op == "setBackgroundMusicVolume") continue;
            // Anything but the two play operations counts as stopping. With bare, "stopEffect
            // truck-near.wav" becomes "stopEffect " with the blank kept, which is why such texts
            // in the table end in a blank; a played file keeps its name in both forms.
            const bool stopping = call.op != "playEffect" && call.op != "playBackgroundMusic";
            std::string line = call.op + " " + (bare && stopping ? std::string() : call.name);
            if (call.op == "playEffect" && call.loop) line += " loop";
            lines.push_back(line);
        }
        audio->clearCalls();
        return lines;
    }

    static void post(const char* name) { pf::NotificationCenter::shared()->postNotification(name); }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BSoundManager* sound = nullptr;
    pf::AudioEngine* audio = nullptr;
};

// The calls are in the bare form of calls(true), in the order the engine must get them.
struct Row {
    const char* notification;
    Calls calls;
};

// Every observed notification by its exact text, and what it does after the
// rows before it (stopping a sound never started asks nothing of the engine).
const Row kRows[] = {
    {"kpassMilestoneInGameNotification", {"playEffect Milestones_Ingame.wav"}},
    {"kLevelDailyAndMileRewardNotification", {"playEffect level-up.wav"}},
    {"kLastSoundAlarmNotification", {"playEffect TimersEnd.wav"}},
    {"BGameManager::kCantEatMoreSausageNotification", {"playEffect LooseSausage.wav"}},
    {"kBeatNewFriendNotification", {"playEffect BeatFriend.wav"}},
    {"kBeatOldFriendNotification", {"playEffect BeatFriend2.wav"}},
    {"kStarAnnimationBeginNotification", {"playEffect StarAppear.wav"}},
    {"kStarAnnimationEndNotification", {"playEffect star-gained.wav"}},
    {"kSuccessMissionInGameNotification", {"playEffect MissionIngame.wav"}},
    {"kAlarmEndVehicleBonusNotification", {"playEffect Timers.wav"}},
    {"kPickerNotificationWithSoapNotification", {"playEffect HitPikeBubble.wav"}},
    {"kPickerNotification", {"playEffect HitPike.wav"}},
    {"kGameStartNotification", {"stopBackgroundMusic ", "playBackgroundMusic main-theme.mp3"}},
    {"GetCoinNotification", {"playEffect collide-coins.wav"}},
    {"kHitBlockNotification", {"playEffect collide-block.wav"}},
    {"GetBoxNotification", {"playEffect collide-woodbox.wav"}},
    {"kBumperNotification", {"playEffect collide-bumper-sunflower.wav"}},
    {"kSkyBumperBehaviorNotification", {"playEffect collide-bumper-sky.wav"}},
    {"EnvironmentTransitionToPlaneStartNotification", {"playEffect plane-flying.wav loop"}},
    {"EnvironmentTransitionToPlaneEndNotification", {"stopEffect "}},
    {"kHitBirdNotification", {"playEffect hit-duck-2.wav"}},
    {"kHitHedgeHogNotification", {"playEffect hit-duck-1.wav"}},
    {"kHedgeHogBallNotification", {"playEffect hedgehog-ball.wav"}},
    {"kTouchBlockNotification", {"playEffect touch-block.wav"}},
    {"kBimBigFallNotification", {"playEffect bim-fall.wav"}},
    {"kExpEnvNotification", {"playEffect exp-env.wav"}},
    {"SpecialStateEndNotification",
     {"playEffect end-bonus-state.wav", "stopBackgroundMusic ", "playBackgroundMusic main-theme.mp3"}},
    {"PlayerCatchedNotification", {"pauseBackgroundMusic ", "playEffect player-catched.wav"}},
    {"PickerGameEndNotification", {"pauseBackgroundMusic "}},
    {"UbberStartNotification",
     {"playEffect SuperbimStart.wav", "stopBackgroundMusic ", "playBackgroundMusic uber-theme.mp3"}},
    {"UbberEndNotification",
     {"playEffect SuperbimEnd.wav", "stopBackgroundMusic ", "playBackgroundMusic main-theme.mp3"}},
    {"SpecialStateStartNotification", {"stopBackgroundMusic ", "playBackgroundMusic vehicles-theme.mp3"}},
    {"PlayerReleaseNotification",
     {"stopEffect ", "playEffect bim-release.wav", "stopBackgroundMusic ", "playBackgroundMusic main-theme.mp3"}},
    {"GameEndedNotification", {"playEffect abandon-player.wav"}},
    {"PlayerDeadNotification", {"playEffect player-dead.wav"}},
    {"PlayerResurectNotification", {"stopEffect ", "stopBackgroundMusic ", "playBackgroundMusic main-theme.mp3"}},
    {"GetSausageNotification", {"playEffect sausage.wav"}},
    {"GetX2Notification", {"playEffect x2.wav"}},
    {"GetMagnetNotification", {"playEffect magnet.wav"}},
    {"GetSoapNotification", {"playEffect soap.wav"}},
    {"LostBubbleNotification", {"playEffect end-soap.wav"}},
    {"GameManager::kBirdAppearNotification", {"playEffect duck-2.wav"}},
    {"kPlayerIsDyingNotification", {"pauseBackgroundMusic "}},
    {"Player::kPlayerFloorJumpNotification", {"playEffect bim-single-jump.wav"}},
    {"Player::kPlayerAirJumpNotification", {"playEffect bim-double-jump-2.wav"}},
    {"EnvironmentTransitionEnd::EnvironmentTransitionEndPlayerCatchNotification", {"playEffect bim-catching.wav"}},
};

// The rows share one manager, so their order matters. GameEndedNotification stands before
// PlayerDeadNotification and expects just its own sound; posted after a death it would first stop
// the dead jingle. The plane's end expects a stopEffect because the row before it started the
// loop.
TEST_F(SoundTest, EachRunNotificationPlaysItsSound)
{
    ASSERT_EQ(46u, std::size(kRows));
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.notification);
        // A draw of 1 gives the second of the numbered files.
        pf::test::Rng::scriptLrand48({1});
        post(row.notification);
        // Compared before the extra post below, so the calls of that UbberEndNotification do not
        // mix into this row; the calls() after it throws them away.
        EXPECT_EQ(row.calls, calls(true));
        // The super state's end lets the next start play again.
        if (std::string(row.notification) == "UbberStartNotification") post("UbberEndNotification");
        calls();
    }
}

// Compares index by index, so a new notification must go to the same place in the manager's table
// and in kRows. The sizes are asserted first: a longer table would otherwise run the loop past the
// end of kRows.
TEST_F(SoundTest, TheTableObservesExactlyTheseNames)
{
    std::size_t count = 0;
    const BSoundManager::Observed* observed = BSoundManager::observedNotifications(count);
    ASSERT_EQ(std::size(kRows), count);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_STREQ(kRows[i].notification, *observed[i].name) << i;
}

TEST_F(SoundTest, SubscribedExactlyWhileEffectsAreOn)
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    auto subscribed = [&] {
        int count = 0;
        for (const Row& row : kRows)
            count += center->isObserving(sound, row.notification) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(46, subscribed());
    // isObserving() cannot tell one registration from two, so the number of observers is compared
    // before and after. It may include others besides the manager, hence no fixed number.
    const unsigned int coinObservers = center->observerCount("GetCoinNotification");
    sound->setEffectsVolume(1.0f); // again: no second registration
    EXPECT_EQ(coinObservers, center->observerCount("GetCoinNotification"));
    sound->switchEffectsVolume();
    EXPECT_EQ(0.0f, sound->getEffectsVolume());
    EXPECT_EQ(0, subscribed());
    calls();
    // The run start keeps whatever music was playing; nothing plays.
    post("kGameStartNotification");
    // With the effects off a direct play is refused too: the id is 0 and the engine gets no call.
    EXPECT_EQ(0u, sound->playEffect(BSoundManager::kFXButtonClick));
    EXPECT_TRUE(calls().empty());
    sound->setEffectsVolume(0.4f);
    EXPECT_EQ(46, subscribed());
}

// The test never calls save() itself, so the switched volumes can be in the file only if the
// switches put them there.
TEST_F(SoundTest, SwitchesReachTheSaveFile)
{
    BGameSaveDocument::sharedDocument()->load();
    struct Case {
        float from;
        float to;
    };
    // A switch from 0 goes to full volume and not back to an earlier one: 0.4 becomes 0, and 0
    // becomes 1.0.
    const Case cases[] = {{0.4f, 0.0f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        sound->setBackgroundMusicVolume(c.from);
        sound->switchBackgroundMusicVolume();
        sound->setEffectsVolume(c.from);
        sound->switchEffectsVolume();
        std::string text;
        bool suspect = true;
        ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        Json::Value root;
        ASSERT_TRUE(Json::Reader().parse(text, root));
        EXPECT_FLOAT_EQ(c.to, root["backgroundMusicVolume"].asFloat());
        EXPECT_FLOAT_EQ(c.to, root["effectsVolume"].asFloat());
    }
}

// While the super state's music plays, a second start is ignored as a whole, without even its
// start effect, and the flag stays set until the end notification clears it.
TEST_F(SoundTest, SecondSuperStateStartPlaysNothing)
{
    post("UbberStartNotification");
    calls();
    post("UbberStartNotification");
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(sound->getIsUberMusicPlaying());
    post("UbberEndNotification");
    EXPECT_FALSE(sound->getIsUberMusicPlaying());
}

TEST_F(SoundTest, LoopsByLevelAndType)
{
    struct Case {
        int level;
        const char* file;
    };
    // Levels 1, 2 and 6 play the file with their number, while 7 plays the first one.
    const Case cases[] = {
        {7, "car-rolling-1.wav"}, {1, "car-rolling-1.wav"}, {2, "car-rolling-2.wav"}, {6, "car-rolling-6.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Started so that the rolling has something to silence: the truck's sound must stop before
        // the car's loop starts. calls() then drops the start itself.
        sound->truckNear();
        calls();
        sound->onCarRolling(true, c.level);
        EXPECT_EQ((Calls{"stopEffect truck-near.wav", std::string("playEffect ") + c.file + " loop"}), calls());
        sound->onCarRolling(false, c.level);
        EXPECT_EQ((Calls{std::string("stopEffect ") + c.file}), calls());
    }
    // Type 4 asks nothing of the engine; type 2 plays mushroom-1-2.wav as a loop until
    // stopMushroom().
    sound->eatMushroom(4);
    EXPECT_TRUE(calls().empty());
    sound->eatMushroom(2);
    EXPECT_EQ((Calls{"playEffect mushroom-1-2.wav loop"}), calls());
    sound->stopMushroom();
    EXPECT_EQ((Calls{"stopEffect mushroom-1-2.wav"}), calls());
}

TEST_F(SoundTest, TheEndAfterADeathStopsTheDeadJingleFirst)
{
    post("PlayerDeadNotification");
    // The last call is the play of the dead jingle, and its id is what the later stop must name.
    // Asserting that it is not 0, the id of a play that did not happen, keeps the comparison below
    // from passing on two zeros.
    const unsigned int dead = audio->calls().back().id;
    ASSERT_NE(0u, dead);
    audio->clearCalls();
    post("GameEndedNotification");
    const auto after = audio->calls();
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("stopEffect", after[0].op);
    EXPECT_EQ(dead, after[0].id);
    EXPECT_EQ("abandon-player.wav", after[1].name);
}

// The waiting sound is stopped after the music has been changed. In the table the same
// notification shows no stopEffect, as the truck's sound was never started there.
TEST_F(SoundTest, TheRunStartSilencesTheTruckWaiting)
{
    sound->truckWaiting();
    calls();
    post("kGameStartNotification");
    EXPECT_EQ((Calls{"stopBackgroundMusic ", "playBackgroundMusic main-theme.mp3", "stopEffect truck-waiting.wav"}),
              calls());
    // The calls show what was asked; this looks at the state of the engine, where no effect may
    // still be playing.
    EXPECT_TRUE(audio->playingEffects().empty());
}

// A misspelt constant or a missing placeholder shows here: every name the
// manager can play resolves through the sound folders of the app tree.
TEST(SoundFiles, EveryPlayableNameResolves)
{
    using S = BSoundManager;
    // The list is kept by hand: a new sound constant is checked only once it is added here.
    // Constants with a number placeholder go into numbered below, since the raw format is no file
    // name.
    std::vector<std::string> names = {
        S::kMusicMainTheme,
        S::kMusicMenuTheme,
        S::kMusicUberTheme,
        S::kMusicVehiclesTheme,
        S::kFXMilstoneIngame,
        S::kFXMilstoneEndgame,
        S::kFXButtonClick,
        S::kFXCollideBlock,
        S::kFXCollideCoins,
        S::kFXCollideWoodbox,
        S::kFXCollideBumperSunflower,
        S::kFXCollideBumperSky,
        S::kFXAlertTruckEnnemy,
        S::kFXAlertTruckVeryNear,
        S::kFXBimSingleJump,
        S::kFXBimSlide,
        S::kFXCarJump,
        S::kFXPlaneFlying,
        S::kFXPlaneTakingOff,
        S::kFXPlaneGazing,
        S::kFXSpecialStateEnd,
        S::kFXSStateEndVehicle,
        S::kFXCarRolling1,
        S::kFXCarRolling2,
        S::kFXCarRolling3,
        S::kFXCarRolling4,
        S::kFXCarRolling5,
        S::kFXCarRolling6,
        S::kFXHitNpc,
        S::kFXHedgehogBall,
        S::kFXTouchBlock,
        S::kFXBimFall,
        S::kFXExpEnv,
        S::kFXCatchedPlayer,
        S::kFXAbandonPlayer,
        S::kFXDeadPlayer,
        S::kFXMissionSuccess,
        S::kFXLevelUp,
        S::kFXSubmarine,
        S::kFXMushroom1,
        S::kFXMushroom2,
        S::kFXMushroom3,
        S::kFXGetSausage,
        S::kFXGetX2,
        S::kFXGetMagnet,
        S::kFXGetSoap,
        S::kFXTruckWaiting,
        S::kFXTruckNear,
        S::kFXReward1000,
        S::kFXBimCatching,
        S::kFXTruckGo,
        S::kFXBimRelease,
        S::kFXEndSoap,
        S::kFXCoinsInc,
        S::kFXTruckBreak,
        S::kFXStartSubmarine,
        S::kFXTouchPickWithoutSoap,
        S::kFXTouchPickWithSoap,
        S::kFXSuperBimBegin,
        S::kFXSuperBimEnd,
        S::kFXAlarmEndVehicle,
        S::kFXStarGained,
        S::kFXstarGainedEnd,
        S::kFXSuccessMissionInGame,
        S::kFXBeatNewFriend,
        S::kFXBeatOldFriend,
        S::kFXloseSausage,
        S::kFXlastSoundAlarm,
    };
    // last is the highest file number, counted from 1, so the three rows add 2 + 3 + 3 = 8 names.
    // A further numbered file is checked only once its last is raised.
    const struct {
        const char* format;
        int last;
    } numbered[] = {{S::kFXHitBird, 2}, {S::kFXBirdAppear, 3}, {S::kFXBimDoubleJump, 3}};
    for (const auto& n : numbered) {
        for (int i = 1; i <= n.last; ++i) {
            char name[48];
            std::snprintf(name, sizeof name, n.format, i);
            names.push_back(name);
        }
    }
    EXPECT_STREQ("", S::kFXWater);
    EXPECT_STREQ("", S::kFXTouchBird);

    pf::FileUtils* files = pf::FileUtils::shared();
    // This test has no fixture, so it points the file lookup at the source tree itself, with the
    // music and effects folders as search paths.
    files->setResourceRoot(bimtest::sourceDir() + "/content/assets");
    files->setSearchPaths({"data/sounds/music", "data/sounds/fx"});
    for (const std::string& name : names) {
        // A name passes if it resolves to an absolute path of an existing file. EXPECT lets the
        // loop go on, so one run lists each name that fails.
        const std::string path = files->fullPathForFilename(name);
        EXPECT_TRUE(pf::FileUtils::isAbsolutePath(path) && files->isFileExist(path)) << name;
    }
}

} // namespace
