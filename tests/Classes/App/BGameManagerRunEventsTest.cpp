// Events of a run in the game rules: the completed-message banners, release
// and revive, the double jump, and the milestone display over the run.
#include "App/BGameManager.h"

#include "App/BGameSaveDocument.h"
#include "App/BSoundManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Social/GameCenterManager.h"
#include "Classes/GameTestSupport.h"
#include "HUD/HUDMileStone.h"
#include "Progression/MilestonesManager.h"
#include "Scenes/Cells/MissionToDoCell.h"
#include "core/World.h"
#include "gamecenter/KZAchievement.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "player/Player.h"
#include "support/RunningScene.h"
#include "world/EnvironmentTransitionTypes.h"
#include "world/EnvironmentTransitionsManager.h"
#include "pf/audio/AudioEngine.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vantelo_mzk::GameManager;
using Lines = std::vector<std::string>;

constexpr float kFrame = gametest::kFrame;

// A runner whose jump started from the ground or not, as the test says.
class JumpingPlayer : public vantelo_mzk::Player {
public:
    // The player is returned autoreleased, so the caller must add it to a parent to keep it; the
    // fixture adds it to the world.
    static JumpingPlayer* create()
    {
        auto* player = new JumpingPlayer();
        player->init();
        player->autorelease();
        return player;
    }
    bool getFloorJump() const override { return floorJump; }
    // Starts false, so an air jump counts as one without a floor jump until a test says otherwise.
    bool floorJump = false;
};

// Gives each test a running scene, a world with a controllable runner and a record of posted
// notifications. Banners and displays are checked as children of the running scene, which is why
// the lookups below ask the Director for it and do not use the stored scene.
class RunEvents : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        BGameSaveDocument::sharedDocument()->load();
        scene = bimtest::runScene();
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        // These folders are relative to the resource root. The banner row is loaded from a layout
        // found through them, so they must be set before a banner is shown.
        pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images", "assets"});
        game = BGameManager::sharedBManager();
        world = new vantelo_mzk::World();
        world->init();
        runner = JumpingPlayer::create();
        world->addChild(runner);
        world->setPlayer(runner);
        game->setWorld(world);
        world->release();
        game->reset();
        // The spy goes in last, so posts made while the fixture is being set up are not recorded.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            // A post carrying an Integer is stored with its value, so a payload of 4 gives the
            // name followed by " 4". Other posts, including those with a null object, are stored
            // by name alone.
            auto* number = dynamic_cast<pf::Integer*>(object);
            posts.push_back(number ? name + " " + std::to_string(number->getValue()) : name);
        });
    }

    void TearDown() override
    {
        // The spy captures this fixture, so it must be removed before the fixture is destroyed;
        // removing it first also keeps the posts of the clean-up out of the record.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        // The reset takes away a banner still waiting or showing, so none is carried into the next
        // test.
        game->reset();
        game->setWorld(nullptr);
    }

    // The banner rows on the running scene, by title.
    Lines banners() const
    {
        Lines titles;
        pf::Scene* running = pf::Director::shared()->getRunningScene();
        for (pf::Node* child : running->getChildren())
            if (auto* row = dynamic_cast<MissionToDoCell*>(child)) titles.push_back(row->getNameLbl()->getString());
        return titles;
    }

    // Returns the first row, or null when none is showing; the tests check banners() before they
    // follow the pointer. The row lives only as long as its banner, so it is fetched anew for each
    // one.
    MissionToDoCell* banner() const
    {
        for (pf::Node* child : pf::Director::shared()->getRunningScene()->getChildren())
            if (auto* row = dynamic_cast<MissionToDoCell*>(child)) return row;
        return nullptr;
    }

    std::size_t count(const std::string& post) const
    {
        std::size_t n = 0;
        // The match is exact: a post with an Integer is counted only when the searched text
        // includes the number.
        for (const std::string& p : posts)
            n += p == post;
        return n;
    }

    // Pass the value eventCount() gave before the action. Each line is the event id, followed by a
    // space and the value when that value is a string; other kinds of value are left out.
    static Lines eventsSince(std::size_t from)
    {
        Lines lines;
        const auto all = kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
        for (std::size_t i = from; i < all.size(); ++i)
            lines.push_back(std::to_string(all[i].getEID()) +
                            (all[i].getEV().isString() ? " " + all[i].getEV().asString() : std::string()));
        return lines;
    }
    static std::size_t eventCount() { return kz::KZInsightsConnector::getActiveConnector()->getQueue()->getSize(); }

    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
    BGameManager* game = nullptr;
    vantelo_mzk::World* world = nullptr;
    JumpingPlayer* runner = nullptr;
    Lines posts;
};

// ---- banners ----

TEST_F(RunEvents, BannersWaitForTheRunAndShowOneAtATimeInQueueOrder)
{
    BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
    // Earlier calls are dropped, so the final count of three covers just the banners of this test.
    pf::AudioEngine::shared()->clearCalls();
    auto successSounds = [] {
        std::size_t n = 0;
        for (const pf::AudioEngine::Call& call : pf::AudioEngine::shared()->calls())
            n += call.op == "playEffect" && call.name == BSoundManager::kFXMissionSuccess;
        return n;
    };
    game->showCompletedMessage("first", "", true, true);
    game->showCompletedMessage("second", "", true, true);
    game->showCompletedMessage("third", "2/5", false, false);
    EXPECT_TRUE(banners().empty()) << "banners are not enabled yet";

    // The on-foot HUD's run start.
    game->setBeginNotif(true);
    // Enabling banners does not bring up the queued ones here; this call starts the queue, and the
    // first row is there without a frame having passed.
    game->lancement();
    EXPECT_EQ(Lines{"first"}, banners());
    const float s = game->getScale();
    const pf::Size size = scene->getContentSize();
    MissionToDoCell* row = banner();
    EXPECT_EQ(pf::Point(size.width / 4, size.height), row->getPosition());
    EXPECT_EQ(1u, count(GameManager::kSuccessMissionInGameNotification)) << "a mission's row tells the missions";

    // The row starts at the top edge of the scene and within half a second moves down by 40 units
    // times the game's scale.
    pf::test::run(0.5f, kFrame);
    EXPECT_NEAR(size.height - 40 * s, row->getPositionY(), 0.01f) << "slid in";
    pf::test::run(2.9f, kFrame);
    EXPECT_EQ(Lines{"first"}, banners()) << "3.4 s: still the first";
    // The time since the first banner is now 0.5 + 2.9 + 0.2 = 3.6 s. It was still there at 3.4 s,
    // so a banner lasts somewhere between the two, and the next follows by itself.
    pf::test::run(0.2f, kFrame);
    EXPECT_EQ(Lines{"second"}, banners());
    // The second banner appeared between 3.4 and 3.6 s, so at 7.1 s it has had its full time and
    // the third is up.
    pf::test::run(3.5f, kFrame);
    EXPECT_EQ(Lines{"third"}, banners());
    EXPECT_EQ("2/5", banner()->getCurrentState()->getString());
    EXPECT_TRUE(banner()->getCurrentState()->isVisible());
    pf::test::run(3.6f, kFrame);
    EXPECT_TRUE(banners().empty());
    // Three banners were shown but only two posts were made: "third" was queued with both flags
    // false and does not tell the missions.
    EXPECT_EQ(2u, count(GameManager::kSuccessMissionInGameNotification));
    EXPECT_EQ(3u, successSounds()) << "one per banner shown";
    BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
}

TEST_F(RunEvents, ADailyChallengeWonShowsItsTranslatedTitleWithTheTickAndNoSubtitle)
{
    // The title is translated when the banner is made, so the text must be installed before the
    // notification is posted.
    gametest::installTranslations(environment->folder(), {{"DAILY_CHALLENGE_RESULTWIN", "Challenge won!"}});
    game->setBeginNotif(true);
    // With banners enabled and nothing showing, the banner appears during the post itself, with no
    // need for lancement() or a frame.
    pf::NotificationCenter::shared()->postNotification(
        DailyChallengeManager::kDailyChallengeHasBeenCompletedNotification);
    ASSERT_EQ(Lines{"Challenge won!"}, banners());
    MissionToDoCell* row = banner();
    EXPECT_TRUE(row->getCocheSucc()->isVisible());
    EXPECT_FALSE(row->getCurrentState()->isVisible());
    EXPECT_FALSE(row->getStarSucc()->isVisible()) << "the daily look";
    EXPECT_EQ(0u, count(GameManager::kSuccessMissionInGameNotification));
}

TEST_F(RunEvents, AResetTakesAWaitingOrShowingBannerAwaySoLaterOnesStillShow)
{
    game->setBeginNotif(true);
    game->showCompletedMessage("on screen", "", true, true);
    game->showCompletedMessage("waiting", "", true, true);
    // The results scene replaces the game scene mid-banner: the row's
    // sequence goes with the old scene and never ends.
    scene->retain();
    pf::Scene* results = pf::Scene::create();
    pf::Director::shared()->replaceScene(results);
    // The Director swaps scenes at the next frame, so one step is needed before the results scene
    // is the running one.
    pf::test::step(kFrame);
    ASSERT_EQ(results, pf::Director::shared()->getRunningScene());

    game->reset();
    for (pf::Node* child : scene->getChildren())
        EXPECT_EQ(nullptr, dynamic_cast<MissionToDoCell*>(child)) << "the row left the old scene";
    scene->release();
    // Four seconds is longer than one banner's time, so a waiting banner that had survived would
    // have come up by now.
    pf::test::run(4.0f, kFrame);
    EXPECT_TRUE(banners().empty()) << "the reset dropped the waiting one";

    game->setBeginNotif(true);
    game->showCompletedMessage("next run", "", true, true);
    // Showing at once proves that the reset also forgot the interrupted row; if it still counted
    // as showing, this banner would wait for an end that never comes.
    EXPECT_EQ(Lines{"next run"}, banners());
}

TEST_F(RunEvents, ABannerWithoutItsRowIsDroppedWithALogLine)
{
    // With no valid search folder the layout cannot be found, so no row can be built.
    pf::FileUtils::shared()->setSearchPaths({"no-such-folder"});
    game->setBeginNotif(true);
    game->showCompletedMessage("lost", "", true, true);
    EXPECT_TRUE(pf::LogCapture::androidContains("MissionToDoCell.ccbi gave no banner row"));
    pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images", "assets"});
    // The failed banner must not hold the queue: once the folders are back, the next one shows
    // immediately and "lost" does not return.
    game->showCompletedMessage("found", "", true, true);
    EXPECT_EQ(Lines{"found"}, banners());
}

// ---- second chances ----

struct SecondChanceCase {
    const char* name;
    const char* notification;
    // When true, the notification carries an Integer of 30, the price in bones; otherwise its
    // object is null.
    bool paid;
    int bonesAfter;
    int secondChances;
    // Expected events in the format of eventsSince and in the order they are queued: the spending
    // first, then the release or revive.
    Lines events;
};

// The payload is what makes a second chance count: without it no bones are taken, no event is
// queued and the counter stays at 0. The double space in the expected release and revive lines
// arises because their value already begins with a space and eventsSince adds another.
TEST_F(RunEvents, ReleaseAndReviveTakeTheirBonesOnlyWithAPayload)
{
    const int release = kz::KZInsightsEventFactory::kActionGame + 2;
    const int revive = kz::KZInsightsEventFactory::kActionGame + 3;
    const int spend = kz::KZInsightsEventFactory::kSpend + 1;
    const SecondChanceCase cases[] = {
        {"release without payload", GameManager::kPlayerReleaseNotification, false, 50, 0, {}},
        {"revive without payload", GameManager::kPlayerResurectNotification, false, 50, 0, {}},
        {"release paid",
         GameManager::kPlayerReleaseNotification,
         true,
         20,
         1,
         {std::to_string(spend) + " 30", std::to_string(release) + "  30"}},
        {"revive paid",
         GameManager::kPlayerResurectNotification,
         true,
         20,
         1,
         {std::to_string(spend) + " 30", std::to_string(revive) + "  30"}},
    };
    for (const SecondChanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter must return to 0 for each case, or the paid revive would find 2 after the
        // paid release.
        game->reset();
        // The balance is emptied first, so each case starts with exactly 50 bones and a price of
        // 30 leaves 20.
        game->subBones(game->getBoneCount());
        game->addBones(50);
        auto* transitions = vantelo_mzk::EnvironmentTransitionsManager::sharedManager();
        const std::size_t requested = transitions->getRequestedTransitions().size();
        // Taken after the bones are set up, so events from that preparation cannot show among
        // those of the notification.
        const std::size_t before = eventCount();
        pf::NotificationCenter::shared()->postNotification(c.notification, c.paid ? pf::Integer::create(30) : nullptr);
        EXPECT_EQ(c.bonesAfter, game->getBoneCount());
        EXPECT_EQ(c.secondChances, game->getNbRelease());
        EXPECT_EQ(c.events, eventsSince(before));
        // This compares pointers, not text, which works because the table stores the same
        // constant.
        const bool released = c.paid && c.notification == GameManager::kPlayerReleaseNotification;
        // Only a paid release asks for a transition; a paid revive takes the bones and counts as a
        // second chance but requests none.
        EXPECT_EQ(requested + (released ? 1 : 0), transitions->getRequestedTransitions().size());
        if (released) {
            EXPECT_EQ(vantelo_mzk::EnvironmentTransitionTypes::Release, transitions->getLastRequestedTransition());
            EXPECT_TRUE(game->getGameRunning()) << "the engine resumes the run";
        }
    }
}

// ---- the double jump ----

TEST_F(RunEvents, OnlyAnAirJumpAfterAFloorJumpCountsAsTheDoubleJump)
{
    GameCenterManager* achievements = GameCenterManager::sharedGameCenterManager();
    achievements->setCloudUserDocument(BGameSaveDocument::sharedDocument());
    // Looks the achievement up on every call, so it reads the current value. A missing achievement
    // gives -1 both times, and the last check then fails.
    auto value = [achievements] {
        auto* achievement = dynamic_cast<kz::KZAchievement*>(
            achievements->getAchievements()->objectForKey(GameCenterManager::DoubleJumpAchievement));
        return achievement ? achievement->getCurrentValue() : -1;
    };
    const int before = value();
    // The number is the Integer payload as the spy writes it, so only posts for action 4 are
    // counted.
    const std::string ftuAction = std::string(GameManager::kFtuActionNotification) + " 4";

    // The runner's floorJump is still false, so this same notification must change nothing; only
    // the flag differs in the second post.
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::Player::kPlayerAirJumpNotification);
    EXPECT_EQ(0u, count(ftuAction));
    EXPECT_EQ(before, value());

    runner->floorJump = true;
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::Player::kPlayerAirJumpNotification);
    EXPECT_EQ(1u, count(ftuAction));
    EXPECT_EQ(before + 1, value());
}

// ---- the milestone display ----

TEST_F(RunEvents, APassedMilestoneShowsItsDisplayUntilTheDisplayAsksToGo)
{
    MilestonesManager::sharedManager()->load(gametest::parse(R"([{"id": 2, "distance": 300}])"));
    Milestone* milestone = MilestonesManager::sharedManager()->getById(2);
    // The callback is called directly, so the test needs no run up to 300 metres.
    game->milestonesManagerMilestonePassCallback(milestone, nullptr);
    // The display is found on the running scene by its tag, and the cast also confirms that the
    // node is of the right type.
    auto* display = dynamic_cast<HUDMileStone*>(scene->getChildByTag(55));
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(0, display->getZOrder());
    pf::NotificationCenter::shared()->postNotification(BGameManager::kHUDMilestoneRemoveNotification);
    // The display is gone as soon as the post returns; no frame is stepped in between.
    EXPECT_EQ(nullptr, scene->getChildByTag(55));
}

} // namespace
