// Ad rewards into coins: the rewarded video answered, refused and failed, the
// revive offer's video never paying the shop's reward, and the offer wall's
// points spent and credited.

#include "Economy/ListenerManager.h"

#include "App/BGameManager.h"
#include "Classes/GameTestSupport.h"
#include "pf/audio/AudioEngine.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "tapjoy/KZTapJoyManager.h"
#include "vungle/KZVungleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;

// Wires the reward listener to the video and offer wall managers and plays the platform side
// through the bridge peer. A test starts a request, feeds in answers with reply(), and checks the
// messages sent, the coins and the remembered reward.
class ListenerManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The alerts are compared word for word below, so their texts are fixed here. %d is where
        // the number of coins goes.
        gametest::installTranslations(environment.folder(), {{"POPUP_REWARD_TITLE", "Reward"},
                                                             {"POPUP_REWARD_DESCRIPTION", "You earned %d coins!"},
                                                             {"POPUP_NOVIDEO_TITLE", "No video"},
                                                             {"POPUP_NOVIDEO_DESCRIPTION", "Try later"},
                                                             {"BUTTON_OK", "OK"}});
        game = BGameManager::sharedBManager();
        listeners = ListenerManager::sharedListenerManager();
        kz::KZVungleManager::shareManager()->startWithPubAppID("pub-id");
        kz::KZVungleManager::shareManager()->addListener(listeners);
        kz::KZTapJoyManager::sharedManager()->addListener(listeners);
        // Comes last, so that messages sent while the managers start up do not count in a test.
        BridgePeer::shared()->clear();
    }

    // A frame is run after the answer, so that work left for the next frame is done before the
    // test checks anything.
    void reply(const char* name, const char* json)
    {
        BridgePeer::shared()->reply(name, json);
        pf::test::step(gametest::kFrame);
    }
    // Returns the raw text of the messages, so comparisons cover the order of the keys as well as
    // their values.
    std::vector<std::string> sent(const char* channel, const char* method) const
    {
        std::vector<std::string> raw;
        for (const auto& message : BridgePeer::shared()->sent(channel, method))
            raw.push_back(message.raw);
        return raw;
    }
    std::vector<std::string> alerts() const { return sent("utils", "showAlert"); }
    // Keeps the names of the audio calls in the order they were made and drops their arguments.
    std::vector<std::string> audioCalls() const
    {
        std::vector<std::string> ops;
        for (const auto& call : pf::AudioEngine::shared()->calls())
            ops.push_back(call.op);
        return ops;
    }

    // A plain member, built before SetUp runs, so its folder is there when the translations are
    // written.
    gametest::GameEnvironment environment;
    BGameManager* game = nullptr;
    ListenerManager* listeners = nullptr;
};

// Fits a reward of 100 coins and the texts installed in SetUp. Changing either means changing this
// string.
const char* const kRewardAlert =
    R"({"method":"showAlert","title":"Reward","description":"You earned 100 coins!","buttonTitle":"OK"})";

} // namespace

TEST_F(ListenerManagerTest, AWatchedVideoCreditsThePromisedCoinsOnce)
{
    const int coins = game->getCoinCount();
    // This asks whether a video is available and does not play one. Playing waits for the answer,
    // which also ends the waiting state.
    listeners->playAdIfAvailable(100);
    EXPECT_EQ(sent("vungle", "adIsAvailable").size(), 1u);
    EXPECT_TRUE(listeners->isWaitingForVideo());

    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":true})");
    EXPECT_FALSE(listeners->isWaitingForVideo());
    ASSERT_EQ(sent("vungle", "playIncentivizedAd").size(), 1u);
    EXPECT_EQ(sent("vungle", "playIncentivizedAd")[0],
              R"({"method":"playIncentivizedAd","animated":true,"showClose":false})");

    pf::AudioEngine::shared()->clearCalls();
    reply("KZVungleManager::onVideoStartCallback", R"({})");
    reply("KZVungleManager::onVideoEndCallback", R"({})");
    reply("KZVungleManager::onVideoWatchedCallback", R"({"success":true})");
    // Both the end and the watched report arrive, yet the sound is resumed a single time. A second
    // pair of resume calls would fail this comparison.
    EXPECT_EQ(audioCalls(), (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects",
                                                      "resumeBackgroundMusic", "resumeAllEffects"}));
    EXPECT_EQ(game->getCoinCount(), coins + 100);
    EXPECT_EQ(alerts(), std::vector<std::string>{kRewardAlert});
    // The remembered reward is emptied on payment, so nothing is left for the repeated report
    // below to pay.
    EXPECT_EQ(listeners->getVideoReward(), 0);

    // A second completion report pays nothing more.
    reply("KZVungleManager::onVideoWatchedCallback", R"({"success":true})");
    EXPECT_EQ(game->getCoinCount(), coins + 100);
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(ListenerManagerTest, NoVideoShowsTheAlertAndKeepsTheReward)
{
    listeners->playAdIfAvailable(100);
    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":false})");
    EXPECT_TRUE(sent("vungle", "playIncentivizedAd").empty());
    EXPECT_EQ(alerts(),
              std::vector<std::string>{
                  R"({"method":"showAlert","title":"No video","description":"Try later","buttonTitle":"OK"})"});
    // The answer ends the waiting but not the promise: the 100 coins stay remembered although no
    // video was played.
    EXPECT_EQ(listeners->getVideoReward(), 100);
    EXPECT_FALSE(listeners->isWaitingForVideo());
}

TEST_F(ListenerManagerTest, AnUnfinishedVideoPaysNothingAndResumesTheSound)
{
    const int coins = game->getCoinCount();
    listeners->playAdIfAvailable(100);
    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":true})");
    pf::AudioEngine::shared()->clearCalls();
    // No end report comes first, so the watched report alone has to bring the sound back, even
    // when it says the video was not completed.
    reply("KZVungleManager::onVideoWatchedCallback", R"({"success":false})");
    EXPECT_EQ(audioCalls(), (std::vector<std::string>{"resumeBackgroundMusic", "resumeAllEffects"}));
    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_TRUE(alerts().empty());
    // A failed viewing does not use up the reward.
    EXPECT_EQ(listeners->getVideoReward(), 100);
}

TEST_F(ListenerManagerTest, AVideoSomeoneElseStartedNeverPaysTheRememberedReward)
{
    const int coins = game->getCoinCount();
    listeners->playAdIfAvailable(100);
    // Sets up the risky state: a reward of 100 is remembered, but the listener has no video of its
    // own running.
    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":false})");
    ASSERT_EQ(listeners->getVideoReward(), 100);

    // The revive offer asks and plays on its own.
    kz::KZVungleManager::shareManager()->adIsAvailable();
    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":true})");
    // The listener hears this answer too, but it is no longer waiting, so it must not start a
    // video.
    EXPECT_TRUE(sent("vungle", "playIncentivizedAd").empty());
    kz::KZVungleManager::shareManager()->playIncentivizedAd(false, true, "revive", 0);
    // A completed video and a remembered reward are not enough for payment. The video must be one
    // the listener started itself.
    reply("KZVungleManager::onVideoWatchedCallback", R"({"success":true})");

    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_EQ(alerts().size(), 1u); // only the no-video alert
}

TEST_F(ListenerManagerTest, ASecondRequestReplacesTheFirstAndTheSecondAnswerPlaysNothing)
{
    listeners->playAdIfAvailable(100);
    listeners->playAdIfAvailable(40);
    // The rewards are not added up: the later request's 40 takes the place of 100.
    EXPECT_EQ(listeners->getVideoReward(), 40);
    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":true})");
    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":true})");
    // The first answer ends the waiting, so the second finds no open request and a single video is
    // played for the two requests.
    EXPECT_EQ(sent("vungle", "playIncentivizedAd").size(), 1u);
}

TEST_F(ListenerManagerTest, ACompletedVideoWithoutARewardCreditsNothing)
{
    const int coins = game->getCoinCount();
    listeners->playAdIfAvailable(0);
    reply("KZVungleManager::onVideoAvailableCallback", R"({"success":true})");
    // With a reward of 0 the video is still played, but its completion must bring neither coins
    // nor an alert about 0 coins.
    reply("KZVungleManager::onVideoWatchedCallback", R"({"success":true})");
    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ListenerManagerTest, OfferWallPointsAreSpentThenCredited)
{
    // The points arrive as text. A null spendAnswer marks a row where no spending is requested, so
    // there is nothing to answer.
    struct Case {
        const char* name;
        const char* points;
        bool spent;
        const char* spendAnswer;
        int credited;
    };
    // Points become coins in two steps: they are first spent on the offer wall and credited after
    // that succeeds. 250 points with a successful answer give 250 coins, the same points with a
    // refusal give none, and 0 or -3 do not get as far as spending.
    const Case cases[] = {
        {"250 points spent", R"({"name":"coins","points":"250"})", true, R"({"success":true})", 250},
        {"spending refused", R"({"name":"coins","points":"250"})", true, R"({"success":false})", 0},
        {"no points", R"({"name":"coins","points":"0"})", false, nullptr, 0},
        {"negative points", R"({"name":"coins","points":"-3"})", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgePeer::shared()->clear();
        // Read anew for each row, because the first row has already raised the balance by 250.
        const int coins = game->getCoinCount();
        reply("KZTapJoyManager::getUpdatePointsCallback", c.points);
        EXPECT_EQ(sent("tapjoy", "spendTapPoints").size(), c.spent ? 1u : 0u);
        if (c.spendAnswer) reply("KZTapJoyManager::spendTapPointsCallback", c.spendAnswer);
        EXPECT_EQ(game->getCoinCount(), coins + c.credited);
        EXPECT_EQ(alerts().size(), c.credited ? 1u : 0u);
        // The pending amount is back to 0 after every row, the refused one included, so a later
        // success report has nothing to credit.
        EXPECT_EQ(listeners->getOfferWallReward(), 0);
    }
}
