// The daily challenge popup and the home widget on the real challenge manager
// with a saved challenge and a pinned clock: the countdown texts, the day
// blocks by streak day, the placement's pictures, and what a touch on the
// widget opens.

#include "Scenes/Popup/DailyChallenge/DailyChallengePopup.h"

#include "Classes/GameTestSupport.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/DailyChallengeManager.h"
#include "KZFormat.h"
#include "Scenes/HomeScene/DailyChallengeWidget.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventQueue.h"
#include "support/RunningScene.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItemSprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/writer.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::kFrame;

// A fixed present. Saved end dates are set relative to it, so each countdown text can be predicted
// to the second.
const std::time_t kNow = 1780000000;

// The placement comes from the maker's configuration; the tests set it directly.
struct Placement : BGameManager {
    // Naming the setter through the derived struct gives access to it, and the resulting member
    // pointer still applies to the real shared manager. No Placement object is ever created.
    static void set(const std::string& placement)
    {
        (BGameManager::sharedBManager()->*(&Placement::setPlacement))(placement);
    }
};

// The id is the kind: 2 is the car.
Json::Value tableRow(int id, const char* type)
{
    // Builds one row of the challenge table with six day columns. The coin figure grows by 10 per
    // column, from "100-10" for day1 to "100-60" for day5+, and the day blocks show the number
    // after the dash.
    Json::Value r(Json::objectValue);
    r["id"] = id;
    r["active"] = 1;
    r["type"] = type;
    int coins = 10;
    for (const char* day : {"day1", "day2", "day3", "day4", "day5", "day5+"}) {
        const std::string d(day);
        r[d] = 10;
        r[d + "_c1"] = kz::createWithFormat("100-%d", coins);
        r[d + "_c2"] = "100-2";
        r[d + "_puzzle"] = "100-0";
        r[d + "_goalvalue"] = "100-4";
        coins += 10;
    }
    return r;
}

// Each test calls start() itself instead of relying on SetUp, so one test can build several
// environments in turn. Before building another it must reset the environment and then the
// harness.
class DailyPopupTest : public testing::Test {
protected:
    void TearDown() override { environment.reset(); }

    // A saved challenge of kind `type` on streak day `day`, `left` seconds from its end.
    void start(int type, int day, int current, bool completed, bool rewarded, int left, const char* placement = "")
    {
        // The new environment is built before the assignment destroys the old one, so callers
        // reset the pointer first to keep two from overlapping.
        environment = std::make_unique<gametest::GameEnvironment>();
        pf::test::Clock::set(kNow);
        Json::Value save(Json::objectValue);
        Json::Value& state = save["userData"]["DailyChallengeData"];
        state["type"] = type;
        state["dayCumulated"] = day;
        state["currentValue"] = current;
        state["goalValue"] = 4;
        // Matches the coin columns of the table: day 2 gives 20, and any day from 6 on gives 60,
        // the day5+ amount.
        state["rewardC1"] = 10 * std::min(day, 6);
        state["completed"] = completed;
        state["hasBeenRewarded"] = rewarded;
        // The end is stored as an absolute time, so the popup has to derive the time left from the
        // pinned clock.
        state["endDate"] = Json::UInt64(kNow + left);
        for (const char* key : {"Day1", "Day2", "Day3", "Day4", "Day5"})
            state["goalofAllDay"][key] = 4;
        // Has to be on disk before load() below, which is how the challenge reaches the game.
        gametest::writeSave(environment->savePath(), Json::FastWriter().write(save));
        std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
        // The layout folders are added after the existing search paths, which therefore keep their
        // precedence.
        paths.push_back(bimtest::sourceDir() + "/content/layouts/");
        paths.push_back(bimtest::sourceDir() + "/content/layouts/images/");
        pf::FileUtils::shared()->setSearchPaths(paths);
        gametest::installTranslations(environment->folder(), {{"DAILY_CHALLENGE_TITLE", "Daily"},
                                                              {"DAILY_CHALLENGE_TIME", "Left"},
                                                              {"DAILY_CHALLENGE_NEXT", "Next"},
                                                              {"DAILY_CHALLENGE_DESCRIPTION", "Get %d %s"},
                                                              {"DAILY_CHALLENGE_FLAG", "flags"},
                                                              {"DAILY_CHALLENGE_DAY2", "Tue"},
                                                              {"DAILY_CHALLENGE_DAY5PLUS", "Later"},
                                                              {"DAILY_POPUP_CONGRATZ", "Bravo"}});
        BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
        document->load();
        // Players below level 2 get no challenge, so the level has to be raised before the manager
        // updates.
        BGameManager::sharedBManager()->setLevel(3);
        Placement::set(placement);
        Json::Value table(Json::arrayValue);
        table.append(tableRow(2, "car"));
        document->setDailyChallenges(table);
        // Runs last among the data steps, once the save, the level and the table are in place for
        // the manager to work from.
        DailyChallengeManager::sharedDailyChallengeManager()->updateData();
        scene = bimtest::runScene();
    }

    // Takes no reference: the popup belongs to the scene, and the pointer is good only while it
    // stays there. Returns null if creation failed, which the tests check.
    DailyChallengePopup* show()
    {
        DailyChallengePopup* popup = DailyChallengePopup::createDailyChallengePopup();
        if (popup) popup->appearInView(scene);
        return popup;
    }

    // A missing child counts as hidden, so a false result does not tell the two apart.
    static bool shown(pf::Node* block, int tag)
    {
        pf::Node* child = block->getChildByTag(tag);
        return child && child->isVisible();
    }
    // Gives a marker text when the child is missing or is not a label, so the comparison fails
    // with a readable message instead of following a null pointer.
    static std::string text(pf::Node* block, int tag)
    {
        auto* label = dynamic_cast<pf::LabelTTF*>(block->getChildByTag(tag));
        return label ? label->getString() : std::string("<none>");
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
};

// The days part appears only when a full day or more is left: 90061 seconds read 01:01:01:01,
// while 3599 read 00:59:59. A completed challenge counts down to the next one and hides the goal
// line, though its text is still filled in.
TEST_F(DailyPopupTest, CountdownByTimeLeftAndCompletion)
{
    struct Case {
        int left;
        bool completed;
        const char* timer;
        bool goalShown;
    };
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, false, "Left 01:01:01:01", true},
        {3599, false, "Left 00:59:59", true},
        {3 * 86400 + 5, false, "Left 03:00:00:05", true},
        {7200, true, "Next 02:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        // A completed row is also saved with full progress, 4 of 4, and as already rewarded, so
        // its state is consistent.
        start(2, 2, c.completed ? 4 : 1, c.completed, c.completed, c.left);
        DailyChallengePopup* popup = show();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getTimer()->getString(), c.timer);
        EXPECT_EQ(popup->getCollectItems()->isVisible(), c.goalShown);
        EXPECT_EQ(popup->getTitleLbl()->getString(), "Daily");
        EXPECT_EQ(popup->getCollectItems()->getString(), "Get 4 flags");
        // A second on the clock and on the frames: the text follows.
        pf::test::Clock::advance(1.0);
        pf::test::runFrames(61, kFrame);
        EXPECT_NE(popup->getTimer()->getString(), c.timer);
        // Ends this row's game before the harness is reset, so the next start() begins from
        // nothing.
        environment.reset();
        pf::test::resetAll();
    }
}

// There are five blocks, and from day 5 on the last one stands for today, so streak day 7 lights
// block 5. On day 2, block 1 is past and reads 4/4, block 2 is today at 3/4, and blocks 3 to 5 are
// in the future at 0/0.
TEST_F(DailyPopupTest, DayBlocksByStreakDay)
{
    struct Case {
        int day;
        int current;
        bool rewardShown;
    };
    const Case cases[] = {{1, 1, true}, {2, 2, true}, {7, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        start(2, c.day, 3, false, false, 5000);
        DailyChallengePopup* popup = show();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getRewardC1()->isVisible(), c.rewardShown);
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            pf::Node* block = popup->getDayContainer(n);
            ASSERT_NE(block, nullptr);
            const bool current = n == c.current;
            // Today has to be excluded by name: on streak day 7, block 5 is below the day number
            // and would otherwise count as past.
            const bool past = !current && n < c.day;
            EXPECT_FLOAT_EQ(block->getScaleY(), current ? 1.05f : 1.0f);
            EXPECT_EQ(shown(block, 1), current);
            EXPECT_EQ(shown(block, 5), current) << "today's icon until it is done";
            EXPECT_EQ(shown(block, 0), !current);
            // On day 7 no block is above the day number, so none is marked as future.
            EXPECT_EQ(shown(block, 9), !current && n > c.day) << "future";
            EXPECT_EQ(shown(block, 6), past) << "done mark";
            EXPECT_EQ(shown(block, 7), !past);
            EXPECT_EQ(text(block, 10), current ? " 3/4" : past ? " 4/4" : " 0/0");
            // Only the first four blocks show a coin amount; the fifth has none.
            EXPECT_EQ(shown(block, 4), n <= 4);
            if (n <= 4) {
                EXPECT_EQ(text(block, 4), kz::createWithFormat(" %d", 10 * n)) << "the day's coins";
            }
        }
        EXPECT_EQ(text(popup->getDayContainer(2), 3), "Tue");
        // The last block uses the open-ended label on each streak day tried here, including day 1.
        EXPECT_EQ(text(popup->getDayContainer(5), 3), "Later");
        environment.reset();
        pf::test::resetAll();
    }
}

// Completing today's challenge swaps the icon for the congratulation and gives today's block the
// done mark, which otherwise belongs to past days only.
TEST_F(DailyPopupTest, CompletedTodayShowsTheCongratulation)
{
    start(2, 3, 4, true, false, 5000);
    DailyChallengePopup* popup = show();
    ASSERT_NE(popup, nullptr);
    pf::Node* today = popup->getDayContainer(3);
    EXPECT_FALSE(shown(today, 5));
    EXPECT_TRUE(shown(today, 8));
    EXPECT_TRUE(shown(today, 6));
    EXPECT_FALSE(shown(today, 7));
    EXPECT_EQ(text(today, 8), "Bravo");
}

// The placement name is added to each picture's file name, and a picture is replaced only if that
// file loads. The checks search for the file name within the texture key, so a folder in front of
// it does not matter.
TEST_F(DailyPopupTest, PlacementVariantsReplaceThePicturesThatLoad)
{
    start(2, 1, 0, false, false, 5000, "xmas");
    DailyChallengePopup* popup = show();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getArrowImg()->getTextureKey().find("img-dailyPopup-xmas.png"), std::string::npos);
    EXPECT_NE(popup->getHeaderImg()->getTextureKey().find("img-fond-dailyPopup-xmas.png"), std::string::npos);
    // On streak day 1, block 1 is today and shows the background with tag 1. Block 5 is not today,
    // so its background is the one with tag 0.
    auto* current = dynamic_cast<pf::Sprite*>(popup->getDayContainer(1)->getChildByTag(1));
    EXPECT_NE(current->getTextureKey().find("img-fond1-daily-bleu-xmas.png"), std::string::npos);
    auto* fifth = dynamic_cast<pf::Sprite*>(popup->getDayContainer(5)->getChildByTag(0));
    EXPECT_NE(fifth->getTextureKey().find("img-fond2-daily-orange-xmas.png"), std::string::npos);
    EXPECT_TRUE(popup->getTimer()->getColor() == pf::Color3B(255, 255, 255));

    // A placement without its pictures keeps the designer's.
    environment.reset();
    pf::test::resetAll();
    // No picture exists for this placement, so the name without a suffix must remain.
    start(2, 1, 0, false, false, 5000, "nowhere");
    popup = show();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getArrowImg()->getTextureKey().find("img-dailyPopup.png"), std::string::npos);
}

// Reuses the saved challenge of the popup tests and adds the widget, the last recorded event and a
// search of the running scene.
class DailyWidgetTest : public DailyPopupTest {
protected:
    DailyChallengeWidget* widget()
    {
        DailyChallengeWidget* made = DailyChallengeWidget::createDailyChallengeWidget();
        if (made) scene->addChild(made);
        return made;
    }
    // Returns 0 for an empty queue, so a missing event fails the comparison instead of reading
    // past an empty list.
    static int lastEvent()
    {
        const auto& events = kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
        return events.empty() ? 0 : static_cast<int>(events.back().getEID());
    }
    // Searches the scene that is running now, not the one saved in the fixture, because a touch on
    // the widget may replace it. Only direct children are looked at.
    template <class T> T* inScene() const
    {
        for (pf::Node* child : pf::Director::shared()->getRunningScene()->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
};

TEST_F(DailyWidgetTest, ShowsTodaysProgressAndFollowsUpdates)
{
    start(2, 1, 3, false, false, 5000);
    DailyChallengeWidget* shown = widget();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->getNodeDailyChallenge()->isVisible());
    EXPECT_EQ(shown->getLablDailyChallenge()->getString(), " 3/4");
    // The picture follows the kind of challenge: the saved type 2 is the car in the table.
    EXPECT_NE(shown->getImgDailyChallenge()->getTextureKey().find("dailychallenge-icon-car.png"), std::string::npos);
    shown->displayDailyChalenge(nullptr);
    EXPECT_NE(inScene<DailyChallengePopup>(), nullptr);
    EXPECT_EQ(lastEvent(), 150002);
}

// Both halves save a completed challenge and differ only in the rewarded flag. The paid one opens
// the popup, while the unpaid one leads to another scene. The touch is recorded as the same event
// in both halves.
TEST_F(DailyWidgetTest, CompletedAndUnpaidOpensTheRewardEventPaidOpensThePopup)
{
    start(2, 1, 4, true, true, 5000);
    DailyChallengeWidget* paid = widget();
    paid->displayDailyChalenge(nullptr);
    EXPECT_NE(inScene<DailyChallengePopup>(), nullptr) << "already paid: the popup";
    environment.reset();
    pf::test::resetAll();

    start(2, 1, 4, true, false, 5000);
    // Remembered so the running scene can be compared with it after the touch.
    pf::Scene* home = scene;
    DailyChallengeWidget* unpaid = widget();
    unpaid->displayDailyChalenge(nullptr);
    EXPECT_EQ(inScene<DailyChallengePopup>(), nullptr);
    EXPECT_EQ(lastEvent(), 150002);
    // The change of scene is checked after a frame has run, not straight after the touch.
    pf::test::step(kFrame);
    EXPECT_NE(pf::Director::shared()->getRunningScene(), home) << "the reward event took over";
}

TEST_F(DailyWidgetTest, PlacementButtonPicturesAndNoChallenge)
{
    start(2, 1, 0, false, false, 5000, "xmas");
    DailyChallengeWidget* shown = widget();
    auto* normal = dynamic_cast<pf::Sprite*>(shown->getImgBtDailyChallenge()->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_NE(normal->getTextureKey().find("bt-dailychallenge-off-xmas.png"), std::string::npos);
    auto* selected = dynamic_cast<pf::Sprite*>(shown->getImgBtDailyChallenge()->getSelectedImage());
    EXPECT_NE(selected->getTextureKey().find("bt-dailychallenge-on-xmas.png"), std::string::npos);
    // With this placement the progress text sits at a height of 10 on the button.
    EXPECT_FLOAT_EQ(shown->getLablDailyChallenge()->getPositionY(), 10.0f);
    environment.reset();
    pf::test::resetAll();

    // A player below level 2 has no challenge: nothing shows or opens, the event still counts.
    environment = std::make_unique<gametest::GameEnvironment>();
    BGameSaveDocument::sharedDocument()->load();
    BGameManager::sharedBManager()->setLevel(1);
    std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
    paths.push_back(bimtest::sourceDir() + "/content/layouts/");
    paths.push_back(bimtest::sourceDir() + "/content/layouts/images/");
    pf::FileUtils::shared()->setSearchPaths(paths);
    scene = bimtest::runScene();
    // Confirms the premise first, so the hidden widget below is due to the missing challenge.
    ASSERT_FALSE(DailyChallengeManager::sharedDailyChallengeManager()->hasDailyChallenge());
    DailyChallengeWidget* none = widget();
    ASSERT_NE(none, nullptr);
    // The widget is still created without a challenge; only its content is hidden, so its handler
    // can be called and must cope.
    EXPECT_FALSE(none->getNodeDailyChallenge()->isVisible());
    none->displayDailyChalenge(nullptr);
    EXPECT_EQ(inScene<DailyChallengePopup>(), nullptr);
    EXPECT_EQ(lastEvent(), 150002);
}

} // namespace
