// The home overlay read from its layout with the home loaders, on the real
// managers against the scripted cloud service: the arrival chain's one
// popup by precedence (with the rating, offer and ad counters advancing on
// its last step), the banner queue around the best badge, the play area, the
// dog house, the menu bar's wobble and ranking button, the buttons that
// open the missions, settings and currency screens, damaged layouts, and the
// standing overlay's allocations per frame.

#include "Scenes/HomeScene/HomeLayer.h"

#include "../Cells/SocialFixture.h"
#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/BSoundManager.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "KZPopup.h"
#include "KZUtils.h"
#include "Economy/PushHomeManager.h"
#include "Scenes/CreditsShopScene/CreditsShopLayer.h"
#include "Scenes/HomeScene/DailyChallengeWidgetLoader.h"
#include "Scenes/HomeScene/HomeInfo.h"
#include "Scenes/HomeScene/HomeLayerLoader.h"
#include "Scenes/HomeScene/PlayButton.h"
#include "Scenes/HomeScene/PlayButtonLoader.h"
#include "Scenes/Menu/MenuNode.h"
#include "Scenes/Menu/MenuNodeLoader.h"
#include "Scenes/MissionsScene/MissionsLayer.h"
#include "Scenes/Popup/AppRatingPopup/AppRatingPopup.h"
#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopup.h"
#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"
#include "Scenes/Popup/DailyChallenge/DailyChallengePopup.h"
#include "Scenes/Popup/PushHome/PushHomePopup.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "Scenes/Popup/SuitFacebookPopup.h"
#include "Scenes/RankingView/RankingView.h"
#include "Scenes/SettingsScene/SettingsLayer.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"
#include "Economy/Suit.h"
#include "Views/BestScore/BestScore.h"
#include "Views/BestScore/BestScoreLoader.h"
#include "Views/InAppButton/InAppButton.h"
#include "Views/InAppButton/InAppButtonLoader.h"
#include "core/GameManager.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventQueue.h"
#include "mopub/KZMoPub.h"
#include "tapjoy/KZTapJoyManager.h"

#include "pf/audio/AudioEngine.h"
#include "pf/base/Log.h"
#include "pf/base/Array.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using gametest::kFrame;

// Runs whole frames at 60 a second, rounded to the nearest: 0.25 s is 15 frames and 2.05 s is 123.
// Timing checks below rely on this step, so choose times a little past the moment of interest.
void seconds(float s)
{
    pf::test::runFrames(static_cast<int>(s * 60.0f + 0.5f), kFrame);
}

// Converts through the node's parents, so the result is right for nested, moved or scaled nodes.
pf::Point centreOf(pf::Node* node)
{
    const pf::Size size = node->getContentSize();
    return node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
}

// Touches the centre of the node and not the node itself, so the touch goes to whatever takes it
// at that point. The null check leaves only this helper, and the test carries on.
void tap(pf::Node* node)
{
    ASSERT_NE(node, nullptr);
    const pf::Point at = centreOf(node);
    pf::test::Touch::tap(at.x, at.y);
    // Runs one frame after the touch, so that the screen it opened has been through a step before
    // the test looks.
    pf::test::step(kFrame);
}

// Looks at direct children only, which tells a screen added to the scene from one nested deeper.
// Returns the first match, or null.
template <class T> T* childOf(pf::Node* parent)
{
    for (pf::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

// Searches the whole tree depth first, the root included, and returns the first match. The root
// must not be null, because its children are read when the cast fails.
template <class T> T* findNode(pf::Node* root)
{
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (pf::Node* child : root->getChildren())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}

// The members are public because the arrival cases change them through plain functions that take
// the fixture by reference.
class HomeLayerTest : public gametest::SocialFixture {
public:
    void SetUp() override
    {
        SocialFixture::SetUp();
        gametest::installTranslations(dir, {{"HOME_LAUNCH", "Tap"},
                                            {"HOME_LEVEL_TITLE", "LEVEL %d"},
                                            {"ERROR_NETWORK", "No network"},
                                            {"LEADERBOARD_NOTIF_FRIENDSCORE", " %s did better"}});
        ItemsManager::sharedItemsManager()->init();
        game = BGameManager::sharedBManager();
        document = BGameSaveDocument::sharedDocument();
        // A returning player for whom no arrival popup is due.
        game->setFtuIsCompleted(true);
        // This level and the flags below each silence one step of the arrival chain. A test that
        // wants a popup turns back just the flags it needs; a new step in the chain would need its
        // quiet value here too.
        game->setLevel(3);
        document->setHasBeenRewardedSuccesFTU(true);
        document->setHasSeenDailyChallenge(true);
        game->setisDisplaySuitPopup(true);
        game->setFirstDisplayDay(true);
        game->setPopupMusketeerHasDisplayed(true);
        // Sound effects are audible for these tests, since one of them counts the clicks played;
        // TearDown puts the volume back to zero.
        BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
        kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector();
        // Marks where this test's events begin in a queue that may already hold some; eventsSince
        // reads from here.
        firstEvent = insights ? insights->getQueue()->getEvents().size() : 0;
    }
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
        // Gives back the reference taken in arrive, before the base takes down the stage.
        if (home) home->release();
        SocialFixture::TearDown();
    }

    // What the game scene does for each new game scene.
    HomeLayer* arrive()
    {
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        // Each custom class the layout names needs its loader registered before the file is read.
        library->registerNodeLoader("HomeLayer", HomeLayerLoader::loader());
        library->registerNodeLoader("MenuNode", MenuNodeLoader::loader());
        library->registerNodeLoader("DailyChallengeWidget", DailyChallengeWidgetLoader::loader());
        library->registerNodeLoader("PlayButton", PlayButtonLoader::loader());
        library->registerNodeLoader("BestScore", BestScoreLoader::loader());
        library->registerNodeLoader("InAppButton", InAppButtonLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        // The scene is passed as the owner of the layout, although the overlay is added to it only
        // further down.
        home = dynamic_cast<HomeLayer*>(reader->readNodeGraphFromFile("HomeLayerv2.ccbi", scene));
        reader->release();
        if (!home) return nullptr;
        // The overlay leaves the scene by itself when play starts. This reference lets tests go on
        // reading it afterwards.
        home->retain();
        scene->addChild(home, 1);
        return home;
    }

    // The ids of the events queued since SetUp, oldest first; tests take the last one as the event
    // of the latest action. Empty when there is no active connector.
    std::vector<int> eventsSince() const
    {
        std::vector<int> ids;
        kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector();
        if (!insights) return ids;
        const auto& events = insights->getQueue()->getEvents();
        for (std::size_t i = firstEvent; i < events.size(); ++i)
            ids.push_back(static_cast<int>(events[i].getEID()));
        return ids;
    }
    int count(const std::string& name) const
    {
        return static_cast<int>(std::count(posted.begin(), posted.end(), name));
    }
    MenuNode* menuBar() const { return findNode<MenuNode>(home); }

    BGameManager* game = nullptr;
    BGameSaveDocument* document = nullptr;
    HomeLayer* home = nullptr;
    std::vector<std::string> posted;
    std::size_t firstEvent = 0;
};

TEST_F(HomeLayerTest, EnteringShowsLevelStarsAndTheBlinkingPrompt)
{
    // Progress is set before arrival to check the first drawing, then changed to 4 further down to
    // check the refresh notification.
    game->setLevelProgression(2);
    ASSERT_NE(arrive(), nullptr);
    EXPECT_EQ(home->getCurrentLvl()->getString(), " 3");
    EXPECT_EQ(home->getLevel()->getString(), " LEVEL ");
    EXPECT_EQ(home->getTapToPlayLbl()->getString(), "Tap");
    EXPECT_EQ(home->getTapToPlayLblShadow()->getString(), "Tap");
    EXPECT_EQ(home->getTapToPlayLbl()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
    ASSERT_EQ(home->getStars()->count(), 5u);
    for (int tag = 1; tag <= 5; ++tag) {
        auto* star = dynamic_cast<pf::Sprite*>(home->getContainerStars()->getChildByTag(tag));
        // Stars carry tags from 1, and those up to the progress are lit: with progress 2, tags 1
        // and 2 are on and 3 to 5 are off.
        EXPECT_TRUE(spriteShows(star, tag <= 2 ? HomeLayer::kStarOn : HomeLayer::kStarOff)) << tag;
    }
    game->setLevelProgression(4);
    pf::NotificationCenter::shared()->postNotification(BGameManager::kRefreshGameScreensNotification);
    EXPECT_TRUE(
        spriteShows(dynamic_cast<pf::Sprite*>(home->getContainerStars()->getChildByTag(4)), HomeLayer::kStarOn));
    // 0.2 s to 125, 0.2 s wait, 0.8 s up to 255.
    seconds(0.2f);
    EXPECT_EQ(home->getTapToPlayLbl()->getOpacity(), 125);
    // The wait and the rise end 1.2 s after arrival; this samples at 1.4 s, when the prompt is
    // fully opaque.
    seconds(1.2f);
    EXPECT_EQ(home->getTapToPlayLbl()->getOpacity(), 255);
    EXPECT_EQ(home->getArrivalPopup(), nullptr);
    EXPECT_EQ(home->getPlayButton()->getTouchPriority(), PlayButton::kTouchPriority);
}

// Two touches that begin at the same point: the first is dragged out and must change nothing, the
// second ends inside and starts the run.
TEST_F(HomeLayerTest, PlayStartsOnlyWhenTheTouchEndsInsideAndRemovesTheOverlay)
{
    ASSERT_NE(arrive(), nullptr);
    seconds(0.1f);
    // Drops the sounds of the arrival, so the count starts from nothing.
    pf::AudioEngine::shared()->clearCalls();
    auto clicks = [] {
        int n = 0;
        for (const pf::AudioEngine::Call& call : pf::AudioEngine::shared()->calls())
            n += call.op == "playEffect" && call.name == "button-click.wav" ? 1 : 0;
        return n;
    };
    const pf::Point middle(240, 160);
    pf::test::Touch::begin(1, middle.x, middle.y);
    pf::test::Touch::move(1, 600, middle.y);
    pf::test::Touch::end(1, 600, middle.y);
    EXPECT_EQ(count(vantelo_mzk::GameManager::kGameStartNotification), 0);
    EXPECT_EQ(clicks(), 0);
    ASSERT_EQ(home->getParent(), scene);

    // Set to true by hand so that the false read at the end can only come from starting the run.
    connector->setCanShowConflictPopup(true);
    pf::test::Touch::tap(middle.x, middle.y);
    // Still one after both touches, which also shows that the dragged touch left nothing to be
    // posted late.
    EXPECT_EQ(count(vantelo_mzk::GameManager::kGameStartNotification), 1);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(home->getParent(), nullptr) << "the overlay goes when the run starts";
    EXPECT_FALSE(connector->getCanShowConflictPopup());
}

// One step of the arrival chain: what the test sets, and the popup it expects.
struct ArrivalCase {
    const char* name;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    void (*set)(HomeLayerTest&);
    const std::type_info* popup; // null: no popup
    int type;                    // the popup's type, where it has one
};

// Opens every suit, which together with the cleared display flag makes the new outfits popup due.
void unlockAll(HomeLayerTest&)
{
    for (const auto& entry : ItemsManager::sharedItemsManager()->getSuitList())
        entry.second->setIsLock(false);
}

// Marks as bought the suit whose identifier is 1, and leaves the others alone.
void buyMusketeer()
{
    for (const auto& entry : ItemsManager::sharedItemsManager()->getSuitList())
        if (entry.first == static_cast<Suit::SuitIdentifier>(1)) entry.second->setIsBought(true);
}

// Rows follow the precedence of the chain. Each of the first four also leaves a later step due, so
// it passes only if the earlier step wins: the social prompt row, for example, has the daily
// challenge waiting behind it. The last two rows show the challenge alone and a quiet arrival.
const ArrivalCase kArrivals[] = {
    {"FirstRunRewardWinsOverEverything",
     [](HomeLayerTest& t) {
         t.game->setLevel(2);
         t.document->setHasBeenRewardedSuccesFTU(false);
         t.game->setisDisplaySuitPopup(false);
         unlockAll(t);
         t.game->setFirstDisplayDay(false);
     },
     &typeid(ChristmasRewardPushPopup), 1},
    {"NewOutfits",
     [](HomeLayerTest& t) {
         t.game->setisDisplaySuitPopup(false);
         unlockAll(t);
         t.game->setFirstDisplayDay(false);
     },
     &typeid(ChristmasRewardPushPopup), 3},
    {"SocialCostumePrompt",
     [](HomeLayerTest& t) {
         t.game->setFirstDisplayDay(false);
         t.document->setHasSeenDailyChallenge(false);
     },
     &typeid(SuitFacebookPopup), 1},
    {"MusketeerWon",
     [](HomeLayerTest& t) {
         buyMusketeer();
         t.game->setPopupMusketeerHasDisplayed(false);
         t.document->setHasSeenDailyChallenge(false);
     },
     &typeid(SuitFacebookPopup), 2},
    {"DailyChallenge", [](HomeLayerTest& t) { t.document->setHasSeenDailyChallenge(false); },
     &typeid(DailyChallengePopup), 0},
    {"NothingDue", [](HomeLayerTest&) {}, nullptr, 0},
};

class HomeArrivalTest : public HomeLayerTest, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(HomeArrivalTest, ShowsTheFirstDuePopupOnly)
{
    const ArrivalCase& c = GetParam();
    // Applied after SetUp has made everything quiet and before arrive, because the chain runs as
    // the overlay enters.
    c.set(*this);
    ASSERT_NE(arrive(), nullptr);
    kz::KZPopup* popup = home->getArrivalPopup();
    if (!c.popup) {
        EXPECT_EQ(popup, nullptr);
        return;
    }
    ASSERT_NE(popup, nullptr);
    // Compares the exact class, so a popup derived from the expected one would not pass.
    EXPECT_EQ(typeid(*popup), *c.popup);
    EXPECT_EQ(popup->getParent(), home) << "arrival popups live inside the overlay";
    // The same class serves both the first-run reward and the new outfits, so the type number is
    // needed to tell which step showed it. The social popup below is split in the same way.
    if (auto* reward = dynamic_cast<ChristmasRewardPushPopup*>(popup)) {
        EXPECT_EQ(reward->getPopup(), c.type);
    }
    if (auto* social = dynamic_cast<SuitFacebookPopup*>(popup)) {
        EXPECT_EQ(social->getTypeEvent(), c.type);
    }
    // Counts popups of all kinds in the overlay, to catch a second step that shows on top of the
    // first.
    int popups = 0;
    for (pf::Node* child : home->getChildren())
        popups += dynamic_cast<kz::KZPopup*>(child) ? 1 : 0;
    EXPECT_EQ(popups, 1);
}

// The row's name becomes part of the test's name, where GoogleTest accepts no spaces or dashes;
// new rows need names of the same form.
INSTANTIATE_TEST_SUITE_P(Chain, HomeArrivalTest, testing::ValuesIn(kArrivals),
                         [](const testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.name); });

// Makes two steps due at once. The step that shows sets its own flag, while the later one keeps
// its flag and so stays due for another arrival.
TEST_F(HomeLayerTest, ChainFlagsAreSetByTheStepThatShows)
{
    game->setisDisplaySuitPopup(false);
    for (const auto& entry : ItemsManager::sharedItemsManager()->getSuitList())
        entry.second->setIsLock(false);
    game->setFirstDisplayDay(false);
    ASSERT_NE(arrive(), nullptr);
    EXPECT_TRUE(game->getisDisplaySuitPopup());
    EXPECT_FALSE(game->getFirstDisplayDay()) << "a later step is not reached";
}

// What is set before an arrival with no other popup due, and which of rating, offer and ad it
// should lead to. At most one of the three is expected in a row.
struct LastStepCase {
    const char* name;
    int level;
    bool trigger;
    int earlierVisits;
    bool ratingShown;
    bool offerShown;
    bool adAsked;
};

const LastStepCase kLastSteps[] = {
    // Due at level 2: nothing shows, yet the offer and the ad are skipped.
    {"RatingDueBelowLevelThree", 2, true, 2, false, false, false},
    {"RatingDue", 5, true, 2, true, false, false},
    {"OfferOnTheThirdVisit", 5, false, 2, false, true, false},
    {"AdOnTheThirdVisitWithoutOffer", 3, false, 2, false, false, true},
    {"NothingYet", 5, false, 0, false, false, false},
};

class HomeLastStepTest : public HomeLayerTest, public testing::WithParamInterface<LastStepCase> {};

// The last step is reached only when nothing earlier in the chain is due, which the fixture's
// quiet state provides. The rows then vary level, rating trigger and number of earlier visits.
TEST_P(HomeLastStepTest, AsksRatingOfferAndAdEveryTime)
{
    const LastStepCase& c = GetParam();
    PushHomeManager* push = PushHomeManager::getInstance();
    BimRate* rate = BimRate::getInstance();
    game->setLevel(c.level);
    rate->setHasTriggerEvent(c.trigger);
    // With both counts at zero, the trigger alone decides whether the rating is due.
    rate->setUsesCount(0);
    rate->setEventCount(0);
    // Stands in for earlier arrivals by asking the same questions the chain asks, since asking is
    // what advances the counts. Two rounds make the arrival below the third visit.
    for (int i = 0; i < c.earlierVisits; ++i) {
        push->shouldPushOnHome();
        push->shouldShowPub();
    }
    // Read back after the loop, so the expectations below start from the counts the manager really
    // holds.
    const int visits = push->getDisplayCount();
    const int pubs = push->getPubCount();
    const std::size_t ads = sent(kz::KZMoPub::kChannel, "showInterstitial").size();
    // Only popups that enter during this arrival should be counted.
    posted.clear();
    ASSERT_NE(arrive(), nullptr);
    // The rating popup shows itself in the overlay; the offers come from the chain.
    kz::KZPopup* popup = childOf<kz::KZPopup>(home);
    EXPECT_EQ(dynamic_cast<AppRatingPopup*>(popup) != nullptr, c.ratingShown);
    // The sample booster offer has no booster to show and closes at once; it entered all the same.
    EXPECT_EQ(count(kz::KZPopup::kKZPopupOnEnterNotification), c.ratingShown || c.offerShown ? 1 : 0);
    EXPECT_EQ(sent(kz::KZMoPub::kChannel, "showInterstitial").size() - ads, c.adAsked ? 1u : 0u);
    // The arrival uses up the trigger, even at level 2 where no rating is shown.
    EXPECT_FALSE(rate->getHasTriggerEvent());
    // Both counts advance on every arrival; a shown offer or ad restarts its own.
    const bool offerDue = c.level >= 4 && visits + 1 >= 3;
    // What resets this count is the offer being due, not being seen. In the row RatingDue, at
    // level 5 with two earlier visits, the rating takes the place of the offer and the count still
    // goes back to 0. At level 3 the offer cannot be due, so the count goes on to 3.
    EXPECT_EQ(push->getDisplayCount(), offerDue ? 0 : visits + 1);
    EXPECT_EQ(push->getPubCount(), c.adAsked ? 0 : pubs + 1);
}

INSTANTIATE_TEST_SUITE_P(Chain, HomeLastStepTest, testing::ValuesIn(kLastSteps),
                         [](const testing::TestParamInfo<LastStepCase>& info) { return std::string(info.param.name); });

// Follows the queue in simulated time: the badge moves out, the banners pass one at a time, and
// the badge returns when none is left. Each turn of the loop lasts 5.5 s, one banner's share, so a
// change in banner timing has to be carried into these waits.
TEST_F(HomeLayerTest, BannersFollowOneAnotherWithTheBadgeOutOfTheWay)
{
    UsersManager* users = UsersManager::sharedManager();
    // Records left from earlier would join the queue and upset the counts.
    users->clearUpdates();
    ASSERT_NE(arrive(), nullptr);
    pf::Node* badge = home->getBestScore();
    ASSERT_NE(badge, nullptr);
    EXPECT_FLOAT_EQ(badge->getPositionX(), 0.0f);

    // A friends reply with three better distances: three records.
    friends(R"([{"facebook": {"nid": "31", "firstname": "Ann"}, "data": {"auid": 31, "maxDistance": 900}},
                {"facebook": {"nid": "32", "firstname": "Bob"}, "data": {"auid": 32, "maxDistance": 800}},
                {"facebook": {"nid": "33", "firstname": "Cy"}, "data": {"auid": 33, "maxDistance": 700}}])");
    // The overlay has taken the records over into its own queue, so the manager's list is empty
    // again.
    EXPECT_TRUE(users->getUpdates().empty());
    EXPECT_EQ(home->getQueuedBanners(), 3u);
    seconds(0.25f);
    // The badge has moved left by its own width, which makes room before the first banner appears.
    EXPECT_FLOAT_EQ(badge->getPositionX(), -badge->getContentSize().width);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        seconds(0.1f);
        ASSERT_NE(home->getCurrentBanner(), nullptr) << i;
        shown.push_back(home->getCurrentBanner()->getUser()->getName());
        if (i == 0) {
            // A record arriving mid-banner waits its turn.
            friends(R"([{"facebook": {"nid": "31", "firstname": "Ann"}, "data": {"auid": 31, "maxDistance": 950}},
                        {"facebook": {"nid": "32", "firstname": "Bob"}, "data": {"auid": 32, "maxDistance": 800}},
                        {"facebook": {"nid": "33", "firstname": "Cy"}, "data": {"auid": 33, "maxDistance": 700}}])");
            // Ann's banner has left the queue and is showing; Bob and Cy wait, and Ann's new
            // distance of 950 adds a third. The unchanged distances of Bob and Cy add nothing.
            EXPECT_EQ(home->getQueuedBanners(), 3u);
            int banners = 0;
            for (pf::Node* child : home->getChildren())
                banners += dynamic_cast<HomeInfo*>(child) ? 1 : 0;
            EXPECT_EQ(banners, 1);
        }
        seconds(5.4f);
    }
    // The loop covered the first three banners; this reaches into the fourth, the record that came
    // in during the first.
    seconds(0.1f);
    ASSERT_NE(home->getCurrentBanner(), nullptr);
    shown.push_back(home->getCurrentBanner()->getUser()->getName());
    EXPECT_EQ(shown, (std::vector<std::string>{"Ann", "Bob", "Cy", "Ann"}));
    seconds(5.4f);
    EXPECT_EQ(home->getCurrentBanner(), nullptr);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(badge->getPositionX(), 0.0f) << "the badge slides back once the queue is empty";
    EXPECT_FALSE(home->getBannerBusy());
}

// The parameter is the suit display flag, which decides whether the dog house can be seen.
class HomeDogHouseTest : public HomeLayerTest, public testing::WithParamInterface<bool> {};

TEST_P(HomeDogHouseTest, FollowsTheSuitFlagAndOpensTheCostumeShop)
{
    const bool flag = GetParam();
    game->setisDisplaySuitPopup(flag);
    ASSERT_NE(arrive(), nullptr);
    ASSERT_NE(home->getDogHouseBatch(), nullptr);
    ASSERT_NE(home->getDogHouseButton(), nullptr);
    // The parts are built whatever the flag says; the flag only shows or hides them.
    EXPECT_EQ(home->getDogHouseBatch()->getChildrenCount(), 2u) << "the hanger and the arrow";
    EXPECT_EQ(home->getDogHouseBatch()->isVisible(), flag);
    EXPECT_EQ(home->getDogHouseButton()->isVisible(), flag);
    EXPECT_TRUE(connector->getCanShowConflictPopup()) << "home lets the conflict popup show";
    // The same point is touched in both cases. A hidden button does not take the touch, so it
    // falls through to the play area, which starts the run and removes the overlay.
    tap(home->getDogHouseButton());
    EXPECT_EQ(childOf<SuitShopLayer>(scene) != nullptr, flag);
    if (flag) {
        EXPECT_FALSE(connector->getCanShowConflictPopup());
    } else {
        EXPECT_EQ(home->getParent(), nullptr) << "the touch reached the play area instead";
    }
}

INSTANTIATE_TEST_SUITE_P(SuitFlag, HomeDogHouseTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Shown" : "Hidden"; });

// The first check proves that the sheet was loaded, so the null after leaving means it was dropped
// and not that it was never there. The overlay can still be read because the fixture holds a
// reference.
TEST_F(HomeLayerTest, LeavingDropsTheDogHouseSheet)
{
    ASSERT_NE(arrive(), nullptr);
    ASSERT_NE(pf::SpriteFrameCache::shared()->spriteFrameByName("cintre0001.png"), nullptr);
    home->removeFromParent();
    EXPECT_EQ(home->getDogHouseBatch(), nullptr);
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("cintre0001.png"), nullptr);
    EXPECT_FALSE(home->getDogHouseButton()->isVisible());
}

// Calls the handlers directly instead of touching the buttons, so it covers what they open and
// record but not where they lie. The missions screen is still open when the settings are asked
// for.
TEST_F(HomeLayerTest, ButtonsOpenTheirScreensWithTheirEvents)
{
    ASSERT_NE(arrive(), nullptr);
    struct Case {
        const char* selector;
        std::function<bool()> opened;
        int event;
    };
    const Case cases[] = {
        {"missions", [this] { return childOf<MissionsLayer>(scene) != nullptr; }, 150003},
        {"settings", [this] { return childOf<SettingsLayer>(scene) != nullptr; }, 150006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        if (std::string(c.selector) == "missions")
            home->displayMissions(nullptr);
        else
            home->displaySettings(nullptr);
        EXPECT_TRUE(c.opened());
        // Only the newest event is compared, so others may have been queued before it.
        EXPECT_EQ(eventsSince().back(), c.event);
    }
}

// The wobble is a 2.7 s cycle that starts with a 2 s wait. The times used here depend on both
// figures and on where in the cycle the earlier waits stopped.
TEST_F(HomeLayerTest, MenuBarWobbleStopsOnPopupsAndRestartsOnClose)
{
    ASSERT_NE(arrive(), nullptr);
    MenuNode* bar = menuBar();
    ASSERT_NE(bar, nullptr);
    pf::MenuItem* shop = bar->getMenuShop();
    EXPECT_FALSE(bar->getContainerNbUpdateItems()->isVisible());
    // Three frames past the wait, when the button has reached its first swing of 5 degrees.
    seconds(2.05f);
    EXPECT_NEAR(shop->getRotation(), 5.0f, 0.01f);
    // Brings the clock to 2.75 s, just inside the wait of the second cycle, where the button rests
    // upright.
    seconds(0.7f);
    EXPECT_NEAR(shop->getRotation(), 0.0f, 0.01f) << "each 2.7 s cycle ends where it began";

    // Lands about 0.08 s into the second cycle's movement, so the shop is opened while the button
    // is tilted and the stop has something to undo.
    seconds(2.03f);
    tap(shop);
    ItemsShopLayer* items = childOf<ItemsShopLayer>(scene);
    ASSERT_NE(items, nullptr);
    // An exact zero: stopping has to set the angle back, since merely removing the action would
    // leave the button at a slant.
    EXPECT_EQ(shop->getRotation(), 0.0f);
    EXPECT_EQ(pf::test::describeActions(shop).size(), 0u);
    EXPECT_FALSE(connector->getCanShowConflictPopup());
    EXPECT_EQ(eventsSince().back(), 150030);
    items->closePopup();
    EXPECT_EQ(pf::test::describeActions(shop).size(), 1u) << "the close restarts it";
    // Still short of the 2 s wait, so an upright button shows that the cycle began again from its
    // start and did not resume halfway.
    seconds(1.9f);
    EXPECT_EQ(shop->getRotation(), 0.0f) << "from its 2 s wait";
}

TEST_F(HomeLayerTest, RankingOfflineOpensThePopupAndTheAlert)
{
    setOnline(false);
    ASSERT_NE(arrive(), nullptr);
    MenuNode* bar = menuBar();
    // Counts are compared with this figure, as alerts may have been sent before the tap.
    const std::size_t alerts = sent(kz::KZUtils::kChannel, "showAlert").size();
    // Arriving turns this on. Clearing it first means the true read below must come from the
    // ranking button.
    connector->setCanShowConflictPopup(false);
    tap(bar->getMenuRanking());
    bool ranking = false;
    for (pf::Node* child : scene->getChildren())
        ranking = ranking || dynamic_cast<RankingView*>(child) != nullptr;
    EXPECT_TRUE(ranking);
    EXPECT_EQ(sent(kz::KZUtils::kChannel, "showAlert").size(), alerts + 1);
    EXPECT_TRUE(connector->getCanShowConflictPopup());
    EXPECT_EQ(eventsSince().back(), 150004);
}

// Follows the currency button through three things: hiding while the success popup is up, the
// total after coins are added, and the shop it opens and closes.
TEST_F(HomeLayerTest, CurrencyButtonHidesForTheSuccessPopupAndFollowsTheTotals)
{
    ASSERT_NE(arrive(), nullptr);
    InAppButton* button = menuBar()->getInAppButton();
    ASSERT_NE(button, nullptr);
    pf::NotificationCenter::shared()->postNotification(BGameManager::kShowInAppSuccessPopupNotification);
    EXPECT_FALSE(button->isVisible());
    pf::NotificationCenter::shared()->postNotification(BGameManager::kCloseInAppSuccessPopupNotification);
    EXPECT_TRUE(button->isVisible());
    game->addCoins(250);
    // The expected text is built from the game's own total, so the coins the player started with
    // do not matter. The leading space is part of the label.
    EXPECT_EQ(button->getNbGold()->getString(), kz::createWithFormat(" %i", game->getCoinCount()));

    // Closing the credits shop it opened asks the offer wall for its points once.
    const std::size_t before = sent(kz::KZTapJoyManager::kChannel, "getTapPoints").size();
    // Taps the first menu item inside the button, as the touch has to reach that item.
    tap(findNode<pf::MenuItem>(button));
    CreditsShopLayer* shop = childOf<CreditsShopLayer>(scene);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(eventsSince().back(), 150001);
    shop->closePopup();
    // The shop is gone at once, with no frame run in between, so the points request is also
    // expected within the same call.
    EXPECT_EQ(childOf<CreditsShopLayer>(scene), nullptr);
    EXPECT_EQ(sent(kz::KZTapJoyManager::kChannel, "getTapPoints").size(), before + 1);
}

} // namespace

namespace {

// A damaged overlay: a level label of the wrong kind, no star container, no
// play area and no dog-house sheet on the search paths.
TEST_F(HomeLayerTest, ADamagedLayoutEntersWithoutItsMissingParts)
{
    const char* const damaged = R"({ "format": "pf-layout/1",
      "root": { "kind": "Layer", "class": "HomeLayer",
        "children": [
          { "kind": "Sprite", "member": {"name": "currentLvl", "target": "root"} },
          { "kind": "LabelTTF", "member": {"name": "tapToPlayLbl", "target": "root"}, "props": {"string": ""} } ] } })";
    // arrive asks for the overlay by its usual name, and this file answers for it, since the next
    // line leaves the test's folder as the only search path. That also hides the dog house sheet
    // and the real layout.
    std::ofstream(dir.file("HomeLayerv2.layout.json")) << damaged;
    pf::FileUtils::shared()->setSearchPaths({dir.slashPath()});
    // Emptied before the arrival, so the lines searched below were written by this layout.
    pf::LogCapture::clear();
    ASSERT_NE(arrive(), nullptr);
    // The layout offers a Sprite for this member, the code wants a label, and so the member stays
    // null and an assertion is logged. The prompt label is of the right kind and still gets its
    // text.
    EXPECT_EQ(home->getCurrentLvl(), nullptr);
    EXPECT_EQ(home->getStars()->count(), 0u);
    EXPECT_EQ(home->getTapToPlayLbl()->getString(), "Tap");
    EXPECT_EQ(home->getDogHouseBatch(), nullptr);
    EXPECT_EQ(home->getDogHouseButton(), nullptr);
    EXPECT_TRUE(logged("no dog_house.plist, the dog house stays out"));
    bool assertion = false;
    // The assertion is recorded as a log line and does not end the program, which is what lets the
    // overlay finish entering.
    for (const std::string& line : pf::LogCapture::engineLines())
        assertion = assertion || line.find("Assertion failed: (currentLvl)") != std::string::npos;
    EXPECT_TRUE(assertion);
    // Refreshes and the banner queue do nothing harmful without their members.
    pf::NotificationCenter::shared()->postNotification(BGameManager::kRefreshGameScreensNotification);
    seconds(1.0f);
    // Leaving is tried as well, because the clean-up also touches the members that are absent
    // here.
    home->removeFromParent();
}

// The overlay is loaded while the content is still on the search paths; only then are they
// narrowed, so the two screens are what fails to load.
TEST_F(HomeLayerTest, ScreensWithoutTheirLayoutsOpenNothing)
{
    ASSERT_NE(arrive(), nullptr);
    pf::FileUtils::shared()->setSearchPaths({dir.slashPath()});
    const std::size_t children = scene->getChildrenCount();
    home->displayMissions(nullptr);
    home->displaySettings(nullptr);
    // The same number of children shows that no empty or half-built screen was added.
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_TRUE(logged("no missions popup to show"));
    EXPECT_TRUE(logged("no settings screen to show"));
}

} // namespace

namespace {

// Allocations made on the main thread while armed, through the sanitizer's
// allocation hooks (every operator new reaches them).
thread_local bool t_armed = false;
// Separate for each thread, so allocations by worker threads are not counted and no locking is
// needed inside the hook.
thread_local long t_allocations = 0;

// Runs inside the allocator, so it does no more than bump a number; allocating here would call the
// hook again.
void onAllocation(const volatile void*, std::size_t)
{
    if (t_armed) ++t_allocations;
}
// Frees are of no interest, but the hooks are installed as a pair.
void onFree(const volatile void*) {}

} // namespace

// Declared weak so that the tests still link without the sanitizer runtime. The address is then
// null, and the test below checks it before calling.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace {

// Arms the counter only while the frames run, so what the test itself allocates before and after
// stays out. Not meant to be nested, as it resets the count.
long allocationsOver(int frames)
{
    t_allocations = 0;
    t_armed = true;
    pf::test::runFrames(frames, kFrame);
    t_armed = false;
    return t_allocations;
}

// The overlay standing over the scene (blinking prompt, wobbling shop button,
// dog house animating) allocates nothing per frame beyond what the bare frame does.
TEST_F(HomeLayerTest, StandingOverlayAddsNoAllocationsPerFrame)
{
    // Static, so the hooks go in once however often the test is repeated in one process. The first
    // half guards the call where the function is absent, and a result of zero counts as no hooks.
    static const bool hooks = __sanitizer_install_malloc_and_free_hooks &&
                              __sanitizer_install_malloc_and_free_hooks(&onAllocation, &onFree) != 0;
    if (!hooks) GTEST_SKIP() << "no allocation hooks in this build";
    // Work left over from setup would be counted against the bare scene and raise the limit the
    // overlay is held to.
    ASSERT_TRUE(runUntilIdle());
    seconds(3.0f);
    // Measured before the overlay exists, over the same 300 frames used later. That is 5 s, long
    // enough for more than one 2.7 s wobble.
    const long bare = allocationsOver(300);
    game->setisDisplaySuitPopup(true);
    ASSERT_NE(arrive(), nullptr);
    // The arrival's cloud synchronisation and friends refresh settle first.
    ASSERT_TRUE(runUntilIdle());
    // Longer than one full wobble, so anything set up once during the first cycle is over before
    // counting begins.
    seconds(3.0f);
    ASSERT_NE(home->getDogHouseBatch(), nullptr);
    // A hidden dog house would make the measurement easier to pass without covering its animation.
    ASSERT_TRUE(home->getDogHouseBatch()->isVisible());
    const long overlay = allocationsOver(300);
    // Compared with the bare scene and not with zero, because the frame itself may allocate.
    EXPECT_LE(overlay, bare) << "over 300 frames: bare " << bare << ", with the overlay " << overlay;
}

} // namespace
