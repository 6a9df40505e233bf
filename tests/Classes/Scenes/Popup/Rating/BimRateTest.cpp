// The rating prompt's counters in the save document: read at load, written
// by every counted use, restarted when a rated app was updated; when the
// prompt is due and shown, and the rate-now button.
#include "Scenes/Popup/Rating/BimRate.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Scenes/Popup/AppRatingPopup/AppRatingPopup.h"
#include "networkstatus/KZNetworkManager.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each case gets a new environment and reloads the shared save document, but BimRate is a single
// instance that lives on from case to case. A case must therefore set every counter, version or
// flag it depends on.
class Rating : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        document->load();
    }

    // Returns a reference into the document, so parsing into it changes the save itself. The
    // non-const index operator of Json::Value creates the member as null if the save has none yet.
    Json::Value& section() { return document->getDocument()["BimRate"]; }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
};

TEST_F(Rating, CountersComeFromTheSaveAndEachUseIsWrittenBack)
{
    Json::Reader().parse(R"({"usesCount": 4, "eventCount": 7})", section());
    BimRate* rate = BimRate::getInstance();
    rate->load();
    EXPECT_TRUE(rate->getIsLoading());
    EXPECT_EQ(4, rate->getUsesCount());
    EXPECT_EQ(7, rate->getEventCount());
    EXPECT_FALSE(rate->getAppAlreadyRated());

    // The event count rises to 8 in memory while the document still holds 7.
    rate->incEventCount();
    EXPECT_EQ(7, section()["eventCount"].asInt()) << "an event is not saved by itself";
    // Counting a use writes the whole section, so the event counted just before reaches the
    // document too: 5 uses and 8 events.
    rate->incUsesCount();
    EXPECT_EQ(5, section()["usesCount"].asInt());
    EXPECT_EQ(8, section()["eventCount"].asInt());
    // The JSON above had neither version key, so both were added by the write.
    EXPECT_TRUE(section()["lastVersionRated"].isString());
    EXPECT_TRUE(section()["previousAppVersion"].isString());
}

TEST_F(Rating, ARatedAppThatWasUpdatedCountsAgain)
{
    struct Case {
        // The JSON of the section before load(), then the use count and the rated state expected
        // after it.
        const char* saved;
        int uses;
        bool rated;
    };
    // The running version is never "0.9": the previous version differs. A
    // load keeps what a key it lacks left, so the rated case comes last.
    const Case cases[] = {
        {R"({"usesCount": 4, "previousAppVersion": "0.9"})", 4, false},
        {R"({"usesCount": "four", "eventCount": [2]})", 0, false},
        {R"({"usesCount": 4, "lastVersionRated": "0.9", "previousAppVersion": "0.9"})", 0, true},
    };
    // With an unrated app the 4 uses survive a version change. Values of the wrong type end as 0
    // instead of failing the load. With a rated version and a different running one, the 4 uses
    // restart at 0 while the app still counts as already rated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        BimRate* rate = BimRate::getInstance();
        // The instance is shared, so without this the count from the previous row could remain
        // where a load reads nothing usable.
        rate->setUsesCount(0);
        Json::Reader().parse(c.saved, section());
        rate->load();
        EXPECT_EQ(c.uses, rate->getUsesCount());
        EXPECT_EQ(c.rated, rate->getAppAlreadyRated());
    }
}

TEST(RatingLink, NamesThePackage)
{
    BimRate* rate = BimRate::getInstance();
    rate->setAppPackageName("com.vantelo.tundrabolt");
    EXPECT_EQ("market://details?id=com.vantelo.tundrabolt", rate->getRatingUrl());
}

} // namespace

namespace {

// The prompt's decision and what it leaves behind, on a running scene that
// can show the popup.
struct PromptCase {
    const char* name;
    // Counters, trigger and level as they stand just before the prompt is asked for.
    int uses;
    int events;
    bool trigger;
    int level;
    const char* lastRated; // null: never rated
    const char* running;
    // What shouldPromptForRating() returns. This is separate from shown, because a prompt can be
    // due while the level keeps the popup from appearing.
    bool due;
    bool shown;
    // Both counters fall to 0 only when the popup was shown; otherwise they keep their values.
    int usesAfter;
    int eventsAfter;
};

// With thresholds of 5 uses and 8 events, 4 and 7 are the highest values not yet due, and reaching
// either threshold is enough. The trigger works with both counts at 0. Level 2 is due but shows
// nothing, level 3 shows the popup. A rating for the running version outweighs both counts and the
// trigger, one for an earlier version does not.
const PromptCase kPrompts[] = {
    {"NotYetDue", 4, 7, false, 3, nullptr, "1.0", false, false, 4, 7},
    {"FiveUses", 5, 0, false, 3, nullptr, "1.0", true, true, 0, 0},
    {"EightEvents", 1, 8, false, 3, nullptr, "1.0", true, true, 0, 0},
    {"TriggerOnce", 0, 0, true, 3, nullptr, "1.0", true, true, 0, 0},
    {"DueAtLevelTwoShowsNothingAndKeepsCounts", 0, 10, false, 2, nullptr, "1.0", true, false, 0, 10},
    {"RatedThisVersion", 9, 9, true, 3, "1.0", "1.0", false, false, 9, 9},
    {"RatedAnEarlierVersion", 0, 9, false, 3, "0.9", "1.0", true, true, 0, 0},
};

// Adds to the save document what the popup needs to be built: its layouts, its images, its texts
// and a running scene.
class RatingPrompt : public Rating, public testing::WithParamInterface<PromptCase> {
protected:
    void SetUp() override
    {
        Rating::SetUp();
        // The layout folders are appended to the current list, so the paths already set by the
        // environment stay in use.
        std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
        paths.push_back(bimtest::sourceDir() + "/content/layouts/");
        paths.push_back(bimtest::sourceDir() + "/content/layouts/images/");
        pf::FileUtils::shared()->setSearchPaths(paths);
        // The description is a format that takes the game title, so "Like %s?" with "Bim" appears
        // as " Like Bim?" in the popup.
        gametest::installTranslations(
            environment->folder(),
            {{"RATE_DESCRIPTION", "Like %s?"}, {"GAME_TITLE", "Bim"}, {"RATE_BUTTON_RATE_NOW", "Rate"}});
        scene = bimtest::runScene();
    }

    pf::Scene* scene = nullptr;
};

TEST_P(RatingPrompt, DueShownAndCountersAfter)
{
    const PromptCase& c = GetParam();
    // A null lastRated leaves the section as it is, so load() finds no rated version there.
    if (c.lastRated)
        Json::Reader().parse(std::string(R"({"lastVersionRated": ")") + c.lastRated + R"(", "previousAppVersion": ")" +
                                 c.running + R"("})",
                             section());
    BimRate* rate = BimRate::getInstance();
    // The thresholds the game sets at load.
    rate->setUsesUntilPrompt(5);
    rate->setEventsUntilPrompt(8);
    rate->load();
    // Version, counters and trigger are set after load(), which could otherwise overwrite them
    // with saved values.
    rate->setAppVersion(c.running);
    rate->setUsesCount(c.uses);
    rate->setEventCount(c.events);
    rate->setHasTriggerEvent(c.trigger);
    BGameManager::sharedBManager()->setLevel(c.level);
    rate->setViewParent(scene);

    // This call does more than answer: it also opens the popup in the view parent, resets the
    // counters when the popup is shown and clears the trigger. It is therefore made exactly once
    // per case.
    EXPECT_EQ(rate->shouldPromptForRating(), c.due);
    // A new popup is the last child added to the scene. The count is checked first because back()
    // on an empty list is undefined.
    auto* popup = scene->getChildrenCount() ? dynamic_cast<AppRatingPopup*>(scene->getChildren().back()) : nullptr;
    EXPECT_EQ(popup != nullptr, c.shown);
    EXPECT_EQ(rate->getUsesCount(), c.usesAfter);
    EXPECT_EQ(rate->getEventCount(), c.eventsAfter);
    // TriggerOnce is the due case that starts with the flag set: one prompt uses it up.
    if (c.due) {
        EXPECT_FALSE(rate->getHasTriggerEvent());
    }
    if (c.shown) {
        EXPECT_EQ(section()["usesCount"].asInt(), 0) << "the reset is written into the document";
        EXPECT_EQ(popup->getRateDescription()->getString(), " Like Bim?");
        EXPECT_EQ(popup->getBtRateApp()->getTitleForState(pf::kControlStateNormal), " Rate");
        EXPECT_EQ(popup->getBtRateApp()->getTouchPriority(), INT_MIN + 1);
        EXPECT_EQ(popup->getBtClose()->getTouchPriority(), INT_MIN + 1);
    }
}

// The case name becomes part of the test name, so gtest needs it to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Prompt, RatingPrompt, testing::ValuesIn(kPrompts),
                         [](const testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

// Uses the scene and texts of RatingPrompt but is a plain TEST_F, so it has no parameter and must
// not call GetParam().
TEST_F(RatingPrompt, RateNowOpensTheStoreAndMarksTheVersionRated)
{
    BimRate* rate = BimRate::getInstance();
    rate->load();
    rate->setAppVersion("2.0");
    rate->setAppPackageName("com.vantelo.tundrabolt");
    rate->setHasTriggerEvent(true);
    BGameManager::sharedBManager()->setLevel(4);
    rate->setViewParent(scene);
    ASSERT_TRUE(rate->shouldPromptForRating());
    auto* popup = dynamic_cast<AppRatingPopup*>(scene->getChildren().back());
    ASSERT_NE(popup, nullptr);
    // Empties the record of bridge messages, so that the openURL found below can only come from
    // the button.
    pf::test::BridgePeer::shared()->clear();
    // The action is called directly with a null sender.
    popup->rateAppAction(nullptr, pf::kControlEventTouchUpInside);
    const auto opened = pf::test::BridgePeer::shared()->sent(kz::KZNetworkManager::kChannel, "openURL");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].params["url"].asString(), "market://details?id=com.vantelo.tundrabolt");
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(rate->getAppAlreadyRated());
    // The rating is stored for the running version, both in memory and in the document.
    EXPECT_EQ(rate->getLastVersionRated(), "2.0");
    EXPECT_EQ(section()["lastVersionRated"].asString(), "2.0");
    // The trigger was used up by the first prompt. Setting it again shows that the refusal comes
    // from the rated version and not from a lack of reasons to prompt.
    rate->setHasTriggerEvent(true);
    EXPECT_FALSE(rate->shouldPromptForRating()) << "never again for this version";

    // An empty package name gives an empty link, still handed to the store.
    rate->setAppPackageName("");
    EXPECT_EQ(rate->getRatingUrl(), "");
    // Version 2.1 differs from the rated 2.0, so the same trigger makes the prompt due again.
    rate->setAppVersion("2.1");
    rate->setHasTriggerEvent(true);
    ASSERT_TRUE(rate->shouldPromptForRating());
    popup = dynamic_cast<AppRatingPopup*>(scene->getChildren().back());
    ASSERT_NE(popup, nullptr);
    popup->rateAppAction(nullptr, pf::kControlEventTouchUpInside);
    const auto again = pf::test::BridgePeer::shared()->sent(kz::KZNetworkManager::kChannel, "openURL");
    // The bridge record was not cleared in between, so it holds both links and the empty one is at
    // index 1.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].params["url"].asString(), "");
}

} // namespace
