// The home reward popup: who is offered the first-run reward and the
// seasonal gift, what each type shows, and that accepting pays once and
// leaves the flag and the boosters in the file on disk together.

#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopup.h"

#include "../Cells/SocialFixture.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using gametest::kFrame;

// Central European time, with its summer rule.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Turns a calendar time in the process's zone into a time_t, so it gives the intended instants
// only after SetUp has put kZone in place. The struct counts years from 1900 and months from 0: 23
// December 2013 goes in as 113, 11, 23.
std::time_t localTime(int year, int month, int day, int hour)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // A negative value makes mktime work out from the zone whether summer time applies. Zero would
    // force standard time and move summer dates by an hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Touches the middle of the node, converted to world coordinates, then runs one frame. The null
// check leaves only this helper, so the calling test carries on after a failure.
void tap(pf::Node* node)
{
    ASSERT_NE(node, nullptr);
    const pf::Size size = node->getContentSize();
    const pf::Point at = node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
    pf::test::Touch::tap(at.x, at.y);
    pf::test::step(kFrame);
}

// Fixture that pins the time zone and holds one popup at a time. The popup stays retained after it
// closes, so tests can still read its parent and its buttons.
class RewardPopupTest : public gametest::SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        const char* zone = std::getenv("TZ");
        // Copied before setenv, which may invalidate the pointer getenv returned. hadZone keeps an
        // unset variable apart from one that was set, so TearDown can restore either state.
        savedZone = zone ? zone : "";
        hadZone = zone != nullptr;
        setenv("TZ", kZone, 1);
        // Makes the C library read the new TZ value before local times are computed.
        tzset();
        gametest::installTranslations(dir, {{"POPUP_FTU_CHAMPIBOOST", "Boost!"},
                                            {"POPUP_REWARD_FTU_DESCRIPTION", "Three mushrooms"},
                                            {"POPUP_XMAS2013_TITLE", "Xmas"},
                                            {"POPUP_XMAS2013_DESCRIPTION", "Twenty mushrooms"},
                                            {"POPUP_XMAS2013_BUTTON", "Take"},
                                            {"OUTFITS_HOME_POPUP_TITLE", "Outfits"},
                                            {"OUTFITS_HOME_POPUP_DESCRIPTION", "New outfits"}});
        document = BGameSaveDocument::sharedDocument();
        game = BGameManager::sharedBManager();
        items = ItemsManager::sharedItemsManager();
        items->init();
    }

    void TearDown() override
    {
        // Drops the reference taken in show(). A test that releases the popup itself must also set
        // the pointer to null, or it would be released twice.
        if (popup) popup->release();
        SocialFixture::TearDown();
        pf::test::Clock::reset();
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // Creates the popup, sets its type before it enters the scene, and runs one frame. The extra
    // reference keeps it alive after it removes itself. A second call overwrites the pointer, so
    // the earlier popup must be released first.
    ChristmasRewardPushPopup* show(int type)
    {
        popup = ChristmasRewardPushPopup::createPopup();
        if (!popup) return nullptr;
        popup->retain();
        popup->setPopup(type);
        popup->appearInView(scene);
        pf::test::step(kFrame);
        return popup;
    }

    // The first save made now, on the pinned clock.
    void firstSaveAt(std::time_t when)
    {
        pf::test::Clock::set(when);
        // Each table row needs its own first save time, so the one left by the row before is
        // dropped before saving.
        document->getDocument()["userData"].removeMember("firstTimeSave");
        game->save();
    }

    // Reads the save back from disk and not from the shared document, so a value found here really
    // was written. The flag starts as true, so the check passes only if readSave clears it.
    Json::Value savedRoot() const
    {
        std::string text;
        bool suspect = true;
        EXPECT_TRUE(gametest::readSave(dir.file(BGameSaveDocument::kDataDocumentFilename), text, suspect));
        EXPECT_FALSE(suspect);
        return gametest::parseJson(text);
    }

    // The count held in memory, which the tests compare with the count in the file.
    int boosters() const { return items->getCurrentItemStateByName("mushroom1"); }

    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    ItemsManager* items = nullptr;
    ChristmasRewardPushPopup* popup = nullptr;
    std::string savedZone;
    bool hadZone = false;
};

// The first row meets every condition and each later row breaks exactly one of them. The last row
// shows that the level must be exactly 2: a level 3 player is refused even if never rewarded.
TEST_F(RewardPopupTest, FirstRunRewardIsOfferedOnlyAtLevelTwoAfterTheTutorialUntilAccepted)
{
    struct Case {
        const char* name;
        bool rewarded;
        bool ftuDone;
        int level;
        bool offered;
    };
    const Case cases[] = {
        {"due", false, true, 2, true},
        {"already rewarded", true, true, 2, false},
        {"tutorial running", false, false, 2, false},
        {"level one", false, true, 1, false},
        {"level three never rewarded", false, true, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The managers are shared between rows, so all three inputs are set each time and nothing
        // leaks from the previous case.
        document->setHasBeenRewardedSuccesFTU(c.rewarded);
        game->setFtuIsCompleted(c.ftuDone);
        game->setLevel(c.level);
        EXPECT_EQ(ChristmasRewardPushPopup::shouldPushOnHomeRewardFTU(), c.offered);
    }
}

// Both the first save and the present must fall on 23 December 2013 in local time. The midnight
// row proves the day is local: 00:00:30 in this zone is still 23:00:30 on the 22nd in UTC, yet the
// gift is offered.
TEST_F(RewardPopupTest, SeasonalGiftOnlyOnTheDayForPlayersWhoStartedThatDay)
{
    struct Case {
        const char* name;
        std::time_t firstSave;
        std::time_t now;
        bool ftuDone;
        bool rewarded;
        bool offered;
    };
    const std::time_t morning = localTime(2013, 12, 23, 9);
    const Case cases[] = {
        {"started that morning", morning, localTime(2013, 12, 23, 23), true, false, true},
        {"just after local midnight", localTime(2013, 12, 23, 0) + 30, localTime(2013, 12, 23, 0) + 60, true, false,
         true},
        {"started the day before", localTime(2013, 12, 22, 20), localTime(2013, 12, 23, 10), true, false, false},
        {"the day after", localTime(2013, 12, 24, 8), localTime(2013, 12, 24, 9), true, false, false},
        {"a year later", localTime(2014, 12, 23, 8), localTime(2014, 12, 23, 9), true, false, false},
        {"tutorial running", morning, morning + 60, false, false, false},
        {"already given", morning, morning + 60, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firstSaveAt(c.firstSave);
        // Must come after firstSaveAt, which leaves the clock at the first save time.
        pf::test::Clock::set(c.now);
        game->setFtuIsCompleted(c.ftuDone);
        document->setHasBeenRewardedChristmas2013(c.rewarded);
        EXPECT_EQ(ChristmasRewardPushPopup::shouldPushOnHome(), c.offered);
    }
}

TEST_F(RewardPopupTest, AcceptingPaysOnceAndTheFileHoldsTheFlagWithTheBoosters)
{
    struct Case {
        int type;
        const char* title;
        const char* description;
        int quantity;
        const char* flag;
    };
    const Case cases[] = {
        {ChristmasRewardPushPopup::kTypeRewardFTU, "Boost!", "Three mushrooms", 3, "hasBeenRewardedSuccesFTU"},
        {ChristmasRewardPushPopup::kTypeChristmas, "Xmas", "Twenty mushrooms", 20, "hasBeenRewardedChristmas2013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Read again for each row because payments add up: the second row starts with the three
        // boosters paid by the first.
        const int before = boosters();
        ChristmasRewardPushPopup* shown = show(c.type);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getTitleLbl()->getString(), c.title);
        EXPECT_EQ(shown->getTitleShadowLbl()->getString(), c.title);
        EXPECT_EQ(shown->getDescriptionLbl()->getString(), c.description);
        EXPECT_EQ(shown->getTitleLbl()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
        EXPECT_EQ(shown->getBtAccept()->getTitleForState(pf::kControlStateNormal), " Take");
        EXPECT_EQ(shown->getBtAccept()->getTouchPriority(), INT_MIN + 1);
        EXPECT_TRUE(shown->getMushroomContainer()->isVisible());
        EXPECT_FALSE(shown->getShopContainer()->isVisible());

        tap(shown->getBtAccept());
        EXPECT_EQ(shown->getParent(), nullptr) << "closed";
        EXPECT_EQ(boosters(), before + c.quantity);
        // The test makes no save call of its own after the tap, so both values can be in the file
        // only if accepting wrote them.
        const Json::Value root = savedRoot();
        EXPECT_TRUE(root[c.flag].asBool());
        EXPECT_EQ(root["userData"]["items"]["mushroom1"].asInt(), before + c.quantity);

        // A second tap on the gone popup pays nothing more.
        tap(shown->getBtAccept());
        EXPECT_EQ(boosters(), before + c.quantity);
        // Released and cleared here so that the next show() can reuse the pointer and TearDown
        // does not release it again.
        popup->release();
        popup = nullptr;
    }
    EXPECT_FALSE(ChristmasRewardPushPopup::shouldPushOnHomeRewardFTU());
}

// The mushroom side is detached from the popup, not just hidden, while its getter still returns
// it. Closing must leave the booster count and both reward flags as they were.
TEST_F(RewardPopupTest, OutfitsNoticeShowsTheShopSideAndClosingGivesNothing)
{
    const int before = boosters();
    ChristmasRewardPushPopup* shown = show(ChristmasRewardPushPopup::kTypeOutfits);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getMushroomContainer()->getParent(), nullptr);
    EXPECT_TRUE(shown->getShopContainer()->isVisible());
    EXPECT_EQ(shown->getTitleLblSuit()->getString(), "Outfits");
    EXPECT_EQ(shown->getDescriptionLblSuit()->getString(), "New outfits");
    EXPECT_EQ(shown->getBtClose()->getTouchPriority(), INT_MIN + 1);

    tap(shown->getBtClose());
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(boosters(), before);
    EXPECT_FALSE(document->getHasBeenRewardedSuccesFTU());
    EXPECT_FALSE(document->getHasBeenRewardedChristmas2013());
}

// Type 7 matches no case, so no text is filled in: the title still shows the raw key, although the
// fixture installs "Boost!" as its translation.
TEST_F(RewardPopupTest, AnUnknownTypeKeepsTheDesignerFace)
{
    ChristmasRewardPushPopup* shown = show(7);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTitleLbl()->getString(), "POPUP_FTU_CHAMPIBOOST");
    EXPECT_NE(shown->getMushroomContainer()->getParent(), nullptr);
    EXPECT_FALSE(shown->getShopContainer()->isVisible());
}

} // namespace
