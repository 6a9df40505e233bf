// The missions view and its reward chain on the real mission manager: one
// completed mission at a time (row star, validation, star flights, card flip
// to the replacement), the level-up that replaces the scene, the exit pass
// that settles what is left exactly once, and pause-menu mode. Also the
// missions popup, the pre-run banner and the banner row.

#include "Scenes/MissionsScene/MissionsView.h"

#include "Classes/GameTestSupport.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionManager.h"
#include "Progression/BimMissionObjective.h"
#include "Progression/DailyChallengeManager.h"
#include "KZPopup.h"
#include "KZTableView.h"
#include "KZTableViewLoader.h"
#include "Scenes/Cells/MissionCell.h"
#include "Scenes/Cells/MissionText.h"
#include "Scenes/Cells/MissionToDoCell.h"
#include "Scenes/Cells/MissionToDoCellLoader.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/MissionsScene/MissionsLayer.h"
#include "Scenes/MissionsScene/MissionsToDoView.h"
#include "Scenes/MissionsScene/MissionsToDoViewLoader.h"
#include "Scenes/MissionsScene/MissionsViewLoader.h"
#include "core/GameManager.h"
#include "support/RunningScene.h"

#include "pf/base/String.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gametest::kFrame;
using vantelo_mzk::GameManager;

// Missions 1 (1 star) and 2 (2 stars) are done by the counters below; 3 is not.
const char* const kTable = "id;description;stars;type;comparison;target;level\n"
                           "1;Run 200 m;1;MISSION_DISTANCE;gte;200;1\n"
                           "2;Collect 3 coins in one game;2;MISSION_COLLECTCOINS_ONEGAME;gte;3;1\n"
                           "3;Jump twice;1;MISSION_JUMP_ONEGAME;gte;2;1\n"
                           "4;Play 2 games;1;MISSION_GAMES;gte;2;1\n"
                           "5;Drive the plane;1;MISSION_DURATION_PLANE;gte;5;1\n";

// These are saved counters, not finished missions: a distance of 300 passes the 200 of mission 1
// and 5 coins pass the 3 of mission 2. Mission 3 has no counter here, so it stays open.
const char* const kBothDone =
    R"({"userData":{"missionsSave":{"MISSION_DISTANCE":300,"MISSION_COLLECTCOINS_ONEGAME":5}}})";

// start() must run before show() or readView(), because the view reads its missions and stars from
// the managers that start() loads. Tests then move time forward with seconds() and compare the
// rows, the saved progression and the posted notifications at chosen moments of the chain.
class MissionsViewTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The spy captures this fixture, so it is removed before the fixture and its list go away.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        // The view stays null in tests that build no missions view. Otherwise the reference taken
        // by the test is given back here, while the game environment still exists.
        if (view) view->release();
        environment.reset();
    }

    // Builds a whole game from a save text and a mission table. The files are written and the
    // search paths set before any manager loads, since the loading calls further down read them.
    void start(const std::string& save, const char* table = kTable)
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        gametest::writeSave(environment->savePath(), save);
        std::ofstream(environment->folder().file("missions.csv")) << table;
        std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
        // The temporary folder goes to the front, so its missions.csv is found before another file
        // of that name. The layout folders can go last because the fixture writes no layouts.
        paths.insert(paths.begin(), environment->folder().slashPath());
        paths.push_back(bimtest::sourceDir() + "/content/layouts/");
        paths.push_back(bimtest::sourceDir() + "/content/layouts/images/");
        pf::FileUtils::shared()->setSearchPaths(paths);
        gametest::installTranslations(environment->folder(), {{"MISSION_DISTANCE", "Run %dm"}});
        BGameSaveDocument::sharedDocument()->load();
        game = BGameManager::sharedBManager();
        game->load();
        BimMissionManager* manager = BimMissionManager::getInstance();
        manager->init();
        manager->load();
        // Compares the loaded counters with the mission targets, so missions that are already
        // complete count as successful before a view is shown.
        manager->updateAllObjectives();
        scene = bimtest::runScene();
        // Installed last, so notifications posted while loading are not in the counts.
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
    }

    // Reads the view from its layout without putting it in the scene, so a test can measure it
    // first. The result is null if the layout root is not a MissionsView, and the callers take
    // their own reference with retain().
    MissionsView* readView()
    {
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->registerNodeLoader("MissionsView", MissionsViewLoader::loader());
        library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        auto* read = dynamic_cast<MissionsView*>(reader->readNodeGraphFromFile("MissionsView.ccbi"));
        reader->release();
        return read;
    }

    // Adding the view to the running scene is what sets the reward chain going. The extra
    // reference keeps the view readable after a test removes it or the level-up replaces its
    // scene.
    MissionsView* show()
    {
        view = readView();
        if (!view) return nullptr;
        view->retain();
        scene->addChild(view);
        return view;
    }

    // Runs whole frames at 60 to the second. Adding 0.5 before the cast rounds to the nearest
    // frame, so 0.45 s gives 27 frames and a product just under a whole number does not lose one.
    void seconds(float s) { pf::test::runFrames(static_cast<int>(s * 60.0f + 0.5f), kFrame); }

    // The order is the manager's, which can differ from the table's: after a flip the replacement
    // is last in this list but is shown in the row of the mission it replaced.
    std::vector<int> currentIds() const
    {
        std::vector<int> ids;
        for (kz::KZMission* mission : BimMissionManager::getInstance()->getCurrentMissions())
            ids.push_back(mission->getId());
        return ids;
    }
    std::vector<std::string> completed() const { return game->getCompletedMissions(); }
    // Counts from the start of the test, not from the previous check, so the expected numbers add
    // up as a test goes on unless it clears the list.
    int count(const char* name) const { return static_cast<int>(std::count(posted.begin(), posted.end(), name)); }
    // Gives null when the table has no cell at that index, which is how a test sees that a row has
    // gone.
    MissionCell* row(unsigned int index) const
    {
        return dynamic_cast<MissionCell*>(
            view->getTableMissions()->_kzcellWithIndex(kz::KZIndexPath(static_cast<int>(index), 0)));
    }
    // Reads the bar from the pictures of the children tagged 1 to 5, independently of
    // getShownStars(). The && is evaluated before the ?:, so a missing child counts as unlit and
    // its texture key is not asked for.
    int litStars() const
    {
        int lit = 0;
        for (int tag = 1; tag <= 5; ++tag) {
            auto* star = dynamic_cast<pf::Sprite*>(view->getContainerStars()->getChildByTag(tag));
            lit += star && star->getTextureKey().find("img-star.png") != std::string::npos ? 1 : 0;
        }
        return lit;
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameManager* game = nullptr;
    pf::Scene* scene = nullptr;
    // Holds a reference of its own once a test has set it; TearDown() releases it.
    MissionsView* view = nullptr;
    std::vector<std::string> posted;
};

// No frame runs in this test, so mission 1 is complete but not yet rewarded, and the bar still
// shows the 2 stars set before the view was opened.
TEST_F(MissionsViewTest, RowsShowTheMissionsInAlternatingColours)
{
    start(R"({"userData":{"missionsSave":{"MISSION_DISTANCE":620}}})");
    game->setLevelProgression(2);
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(view->getShownStars(), 2);
    EXPECT_EQ(litStars(), 2);
    EXPECT_EQ(view->getStarSuccess()->getOpacity(), 0);
    EXPECT_EQ(view->getLevelUpLbl()->getString(), "= ");
    // The table lists five missions, but only three are current at a time; the rest wait as
    // replacements.
    ASSERT_EQ(currentIds(), (std::vector<int>{1, 2, 3}));
    const pf::Color3B turquoise(180, 242, 236);
    const pf::Color3B white(255, 255, 255);
    struct Case {
        const char* name;
        const char* progress;
        pf::Color3B colour;
    };
    // A translated type formats its target; an untranslated one shows the
    // description. Progress stops at the target.
    const Case cases[] = {{"Run 200m", " 200/200", turquoise},
                          {"Collect 3 coins in one game", " 0/3", white},
                          {"Jump twice", " 0/2", turquoise}};
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MissionCell* cell = row(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getNameLbl()->getString(), cases[i].name);
        EXPECT_EQ(cell->getCurrentState()->getString(), cases[i].progress);
        EXPECT_TRUE(cell->getBg()->getColor() == cases[i].colour);
        EXPECT_EQ(cell->getCurrentState()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
    }
}

// Timeline from the opening: star 1 until 0.8 s, its flight until 2.2 s, the flip until 3.2 s,
// star 2 until 4.0 s, two flights until 6.8 s and the second flip until 7.8 s. The checks fall at
// 0.45, 0.55, 0.85, 2.35, 3.35, 4.35, 7.35 and 8.55 s, between those steps. A change to one
// duration moves all the later checks.
TEST_F(MissionsViewTest, TwoCompletedMissionsAreRewardedOneAfterTheOther)
{
    start(kBothDone);
    game->setLevelProgression(0);
    ASSERT_NE(show(), nullptr);
    // The first row's star pops for 0.8 s, the sound cue 0.5 s in; the second waits.
    seconds(0.45f);
    EXPECT_EQ(count(GameManager::kStarAnnimationBeginNotification), 0);
    seconds(0.1f);
    EXPECT_EQ(count(GameManager::kStarAnnimationBeginNotification), 1);
    EXPECT_TRUE(completed().empty());
    seconds(0.3f);
    // Validated as the star finishes: its slot cleared, one star added.
    EXPECT_EQ(completed(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(game->getLevelProgression(), 1);
    EXPECT_NE(game->getMissionOne(), 1) << "its saved slot no longer names it";
    // Row 1 is complete as well, but its star must wait until the chain of row 0 has ended.
    EXPECT_FALSE(row(1)->getStarIsAppear());
    // One 1.4 s flight, then the 1.0 s flip to the replacement, then mission 2.
    seconds(1.5f);
    EXPECT_EQ(count(GameManager::kStarAnnimationEndNotification), 1);
    EXPECT_EQ(litStars(), 1);
    EXPECT_NE(view->getTempCell(), nullptr) << "the replacement is turning in";
    seconds(1.0f);
    EXPECT_EQ(view->getTempCell(), nullptr);
    EXPECT_EQ(row(0)->getMission()->getId(), currentIds().back()) << "row 0 shows the replacement";
    // At 3.35 s the second star has begun, but its cue is due only at about 3.7 s, so the total is
    // still one.
    EXPECT_EQ(count(GameManager::kStarAnnimationBeginNotification), 1);
    seconds(1.0f);
    EXPECT_EQ(completed(), (std::vector<std::string>{"1", "2"}));
    // Two flights for two stars, then the second flip.
    seconds(3.0f);
    // There is one flight for each star and not for each mission: 1 for mission 1 and 2 for
    // mission 2 make 3.
    EXPECT_EQ(count(GameManager::kStarAnnimationEndNotification), 3);
    EXPECT_EQ(game->getLevelProgression(), 3);
    EXPECT_EQ(litStars(), 3);
    seconds(1.2f);
    // With no successful mission left in the rows, the chain has nothing more to reward, and the
    // exit pass below finds nothing to settle.
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_FALSE(row(i)->getMission()->isSuccessful()) << i;

    // Leaving settles nothing more, and saves.
    const int refreshes = count(BGameManager::kRefreshGameScreensNotification);
    view->removeFromParent();
    EXPECT_EQ(game->getLevelProgression(), 3);
    EXPECT_EQ(completed().size(), 2u);
    EXPECT_EQ(count(BGameManager::kRefreshGameScreensNotification), refreshes + 1);
}

// Mission 2 is the only complete one, so the chain starts at the second row. Its 2 stars take the
// progression from 4 to 6 at validation, and the level-up after the flight uses 5 of them, which
// leaves 1.
TEST_F(MissionsViewTest, FiveStarsLevelUpAndTheEventSceneReplacesTheScene)
{
    start(R"({"userData":{"missionsSave":{"MISSION_COLLECTCOINS_ONEGAME":5}}})");
    game->setLevelProgression(4);
    const int level = game->getLevel();
    ASSERT_NE(show(), nullptr);
    seconds(0.9f);
    EXPECT_EQ(game->getLevelProgression(), 6);
    // The bar is full after one flight: the extra star stays in the progression.
    seconds(1.5f);
    // The mission is worth two stars, but the first flight fills the fifth place, so no second
    // flight is made.
    EXPECT_EQ(count(GameManager::kStarAnnimationEndNotification), 1);
    EXPECT_EQ(game->getLevel(), level + 1);
    EXPECT_EQ(game->getLevelProgression(), 1);
    EXPECT_NE(pf::Director::shared()->getRunningScene(), scene) << "the level-up event took over";
    // The view has left the running scene with its parent; it can still be asked because the test
    // holds a reference.
    EXPECT_FALSE(view->isRunning());
    EXPECT_EQ(completed(), (std::vector<std::string>{"2"}));
}

// The star of mission 1 is added at validation and not when its flight lands, so 3 + 1 = 4 is
// already settled at the moment of closing. The exit pass must add only the 2 of mission 2;
// counting the flying star again would leave 2 after the level-up instead of 1.
TEST_F(MissionsViewTest, ClosedMidFlightSettlesTheRestExactlyOnce)
{
    start(kBothDone);
    game->setLevelProgression(3);
    const int level = game->getLevel();
    ASSERT_NE(show(), nullptr);
    seconds(1.0f); // mission 1 validated, its star in flight
    ASSERT_EQ(completed(), (std::vector<std::string>{"1"}));
    ASSERT_EQ(game->getLevelProgression(), 4);
    view->removeFromParentAndCleanup(true);
    // Mission 2 (2 stars) by the exit pass: 6 stars, one level-up, 1 left.
    EXPECT_EQ(completed(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(game->getLevel(), level + 1);
    EXPECT_EQ(game->getLevelProgression(), 1);
    // The pass saved the file: the counters of both missions are gone from it.
    std::string text;
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
    const Json::Value saved = gametest::parse(text)["userData"];
    EXPECT_EQ(saved["levelProgression"].asInt(), 1);
    EXPECT_EQ(saved["missionsSave"]["MISSION_COLLECTCOINS_ONEGAME"].asInt(), 0);
    // The saved slots name the replacements, not the validated missions: the
    // next launch restores its current missions from them.
    std::vector<int> slots;
    for (const char* slot : {"MissionOne", "MissionTwo", "MissionThree"})
        slots.push_back(saved["currentMissionToDo"][slot].asInt());
    // Only the absence of 1 and 2 and the single 3 are checked, so the test does not depend on
    // which replacements were drawn or on the slot they took.
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 1), 0);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 2), 0);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 3), 1);
    // Three more seconds would let a leftover step of the interrupted chain run. The totals must
    // stay as the exit pass left them.
    seconds(3.0f);
    EXPECT_EQ(completed().size(), 2u);
    EXPECT_EQ(game->getLevelProgression(), 1);
    EXPECT_NE(pf::Director::shared()->getRunningScene(), scene);
}

// In pause-menu mode the completed rows show their stars together, and neither the chain nor the
// exit pass validates anything, so the missions remain to be rewarded later.
TEST_F(MissionsViewTest, PauseMenuShowsStarsAndChangesNothing)
{
    start(kBothDone);
    game->setLevelProgression(2);
    view = readView();
    ASSERT_NE(view, nullptr);
    view->retain();
    // Both heights are taken before the mode is switched on, because switching it on hides the
    // star bar and shortens the view and its background by the height of that bar.
    const float height = view->getContentSize().height;
    const float barHeight = view->getContainerStars()->getContentSize().height;
    scene->addChild(view);
    // Set after the view has entered the scene but before the first frame, so no step of the
    // reward chain has had time to run.
    view->setIsPauseMenu(true);
    EXPECT_FALSE(view->getContainerStars()->isVisible());
    EXPECT_FLOAT_EQ(view->getContentSize().height, height - barHeight);
    EXPECT_FLOAT_EQ(view->getBackground()->getContentSize().height, height - barHeight);
    // Well past the 0.8 s after which the normal mode would have validated mission 1.
    seconds(3.0f);
    EXPECT_TRUE(row(0)->getStarIsAppear());
    EXPECT_TRUE(row(1)->getStarIsAppear());
    EXPECT_TRUE(row(0)->getImgSuccess()->isVisible()) << "the star stays on the row";
    EXPECT_FALSE(row(2)->getStarIsAppear());
    view->removeFromParent();
    EXPECT_EQ(game->getLevelProgression(), 2);
    EXPECT_TRUE(completed().empty());
    EXPECT_EQ(currentIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(MissionsViewTest, WithoutAReplacementTheRowLeavesTheTable)
{
    // Only two missions in the table, both done: nothing replaces them.
    start(kBothDone, "id;description;stars;type;comparison;target;level\n"
                     "1;Run 200 m;1;MISSION_DISTANCE;gte;200;1\n"
                     "2;Collect 3 coins in one game;2;MISSION_COLLECTCOINS_ONEGAME;gte;3;1\n");
    game->setLevelProgression(0);
    ASSERT_NE(show(), nullptr);
    // Just past the star and the flight, 0.8 + 1.4 = 2.2 s. With no replacement to turn in, the
    // row is removed at that point instead of flipping.
    seconds(2.3f);
    EXPECT_EQ(currentIds(), (std::vector<int>{2}));
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->getMission()->getId(), 2);
    EXPECT_EQ(row(1), nullptr);
    EXPECT_EQ(game->getLevelProgression(), 1);
    // The reused row is the second mission's, whose star has not appeared yet.
    seconds(4.0f);
    EXPECT_EQ(completed(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(currentIds().empty());
    EXPECT_EQ(game->getLevelProgression(), 3);
}

// The target of mission 4 is 0 and its missing counter reads as 0, so "gte" holds from the start.
// With missions 1 to 3 current it is the only one left to draw, which makes the replacement
// certain.
TEST_F(MissionsViewTest, AReplacementAlreadyDoneIsRewardedAfterItsFlip)
{
    // Mission 4, the replacement drawn for mission 1, has nothing left to do.
    start(R"({"userData":{"missionsSave":{"MISSION_DISTANCE":300}}})",
          "id;description;stars;type;comparison;target;level\n"
          "1;Run 200 m;1;MISSION_DISTANCE;gte;200;1\n"
          "2;Collect 3 coins in one game;2;MISSION_COLLECTCOINS_ONEGAME;gte;3;1\n"
          "3;Jump twice;1;MISSION_JUMP_ONEGAME;gte;2;1\n"
          "4;Play no game;1;MISSION_GAMES;gte;0;1\n");
    game->setLevelProgression(0);
    ASSERT_NE(show(), nullptr);
    seconds(3.3f); // star, flight and flip of mission 1
    ASSERT_EQ(row(0)->getMission()->getId(), 4);
    EXPECT_TRUE(row(0)->getMission()->isSuccessful());
    EXPECT_EQ(completed(), (std::vector<std::string>{"1"}));
    // The flip ends at 3.2 s and the star of mission 4 takes 0.8 s more, so at 4.3 s it has been
    // validated and the progression has gone from 0 through 1 to 2.
    seconds(1.0f);
    EXPECT_EQ(completed(), (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(game->getLevelProgression(), 2);
}

// The popup closes before the first star has finished, so both missions are still unrewarded and
// the exit pass settles them: 2 + 1 = 3 stars.
TEST_F(MissionsViewTest, PopupClosedByItsButtonSettlesTheWaitingMission)
{
    start(kBothDone);
    game->setLevelProgression(0);
    MissionsLayer* popup = MissionsLayer::createMissionsLayer();
    ASSERT_NE(popup, nullptr);
    // Keeps the popup alive after it closes, so that its missing parent can be checked; released
    // at the end of the test.
    popup->retain();
    popup->appearInView(scene);
    EXPECT_EQ(popup->getBtClose()->getTouchPriority(), INT_MIN + 1);
    seconds(0.2f);
    // A point inside the close item is turned into world coordinates, so the tap goes through the
    // real touch path wherever the layout places the button.
    const pf::Point close = popup->getBtClose()->getChildByTag(1)->convertToWorldSpace(pf::Point(10, 10));
    pf::test::Touch::tap(close.x, close.y);
    pf::test::step(kFrame);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(count(kz::KZPopup::kKZPopupOnCloseNotification.c_str()), 1);
    EXPECT_EQ(completed(), (std::vector<std::string>{"2", "1"})) << "the exit pass walks from the last";
    EXPECT_EQ(game->getLevelProgression(), 3);
    popup->release();
}

// Reuses start() and the notification list. These tests leave the view pointer null, so TearDown()
// has no view to release.
class MissionBannerTest : public MissionsViewTest {};

TEST_F(MissionBannerTest, OneRowPerCurrentMissionStepping37PointsDown)
{
    struct Case {
        const char* table;
        std::size_t rows;
    };
    const Case cases[] = {{kTable, 3},
                          {"id;description;stars;type;comparison;target;level\n"
                           "1;Run 200 m;1;MISSION_DISTANCE;gte;200;1\n",
                           1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The save holds no counters, so the rows start from zero and show neither star nor tick.
        start(R"({"userData":{}})", c.table);
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->registerNodeLoader("MissionsToDoView", MissionsToDoViewLoader::loader());
        library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        pf::Node* banner = reader->readNodeGraphFromFile("MissionsToDoView.ccbi");
        reader->release();
        ASSERT_NE(dynamic_cast<MissionsToDoView*>(banner), nullptr);
        scene->addChild(banner);
        ASSERT_EQ(banner->getChildrenCount(), c.rows);
        // The first row sits at 0 and each later one 37 lower, so three rows are expected at 0,
        // -37 and -74.
        float y = 0.0f;
        for (pf::Node* child : banner->getChildren()) {
            auto* cell = dynamic_cast<MissionToDoCell*>(child);
            ASSERT_NE(cell, nullptr);
            EXPECT_FLOAT_EQ(cell->getPositionY(), y);
            EXPECT_FALSE(cell->getStarSucc()->isVisible());
            EXPECT_FALSE(cell->getCocheSucc()->isVisible());
            y -= 37.0f;
        }
        auto* first = dynamic_cast<MissionToDoCell*>(banner->getChildren().front());
        EXPECT_EQ(first->getNameLbl()->getString(), "Run 200m");
        EXPECT_EQ(first->getCurrentState()->getString(), " 0/200");
        // The next case builds a new game, so this environment and the platform's shared state are
        // cleared first. After the last case TearDown() finds the pointer already empty, which
        // does no harm.
        environment.reset();
        pf::test::resetAll();
    }
}

TEST_F(MissionBannerTest, NotificationRowBySuccessAndDone)
{
    start(R"({"userData":{}})");
    struct Case {
        bool success;
        bool done;
        bool star;
        bool tick;
        bool empty;
        bool daily;
        bool progress;
        bool posts;
    };
    // Success decides alone: it gives the star, the tick and the notification whether or not done
    // is set. Without success, done shows the tick, and only a row with neither flag shows its
    // progress text.
    const Case cases[] = {
        {true, false, true, true, true, false, false, true},
        {true, true, true, true, true, false, false, true},
        {false, true, false, true, false, true, false, false},
        {false, false, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.success << c.done);
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->registerNodeLoader("MissionToDoCell", MissionToDoCellLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        auto* cell = dynamic_cast<MissionToDoCell*>(
            reader->readNodeGraphFromFile("MissionToDoCell.ccbi", nullptr, pf::Size(254.0f, 40.0f)));
        reader->release();
        ASSERT_NE(cell, nullptr);
        scene->addChild(cell);
        // Empties the list so that the count below covers only setNotification() in this case.
        posted.clear();
        cell->setNotification(c.success, c.done, pf::String::create("Title"), pf::String::create("3/10"));
        EXPECT_EQ(cell->getNameLbl()->getString(), "Title");
        EXPECT_EQ(cell->getStarSucc()->isVisible(), c.star);
        EXPECT_EQ(cell->getCocheSucc()->isVisible(), c.tick);
        EXPECT_EQ(cell->getStarEmpty()->isVisible(), c.empty);
        EXPECT_EQ(cell->getImgDaily()->isVisible(), c.daily);
        EXPECT_EQ(cell->getCurrentState()->isVisible(), c.progress);
        if (c.progress) {
            EXPECT_EQ(cell->getCurrentState()->getString(), "3/10");
        }
        EXPECT_EQ(count(GameManager::kSuccessMissionInGameNotification), c.posts ? 1 : 0);
        cell->removeFromParent();
    }
}

} // namespace

namespace {

TEST(MissionText, TypeKeyTranslationProgressAndBadCatalogueTexts)
{
    gametest::GameEnvironment environment;
    gametest::installTranslations(environment.folder(), {{"MISSION_DISTANCE", "Run %dm"},
                                                         {"MISSION_GAMES", "Play %s games"},
                                                         {"MISSION_JUMP_ONEGAME", "Jump %d times %d"}});
    struct Case {
        const char* type;
        float progress;
        const char* name;
        const char* shown;
    };
    // The target is 500 in each case, so 620 is cut to 500 and 12.4 is shown as 12. Only a text
    // with a single %d suits the one number that is passed; "Jump %d times %d" would ask for a
    // second argument that is not there.
    const Case cases[] = {
        {"MISSION_DISTANCE", 620.0f, "Run 500m", " 500/500"},
        {"MISSION_DISTANCE", 12.4f, "Run 500m", " 12/500"},
        // No translation: the description.
        {"MISSION_GETBOX", 0.0f, "The description", " 0/500"},
        // A catalogue text with other conversions is shown as it is.
        {"MISSION_GAMES", 1.0f, "Play %s games", " 1/500"},
        {"MISSION_JUMP_ONEGAME", 1.0f, "Jump %d times %d", " 1/500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BimMission mission(1, kz::KZMission::MISSION_CURRENT, "The description", c.type);
        BimMissionObjective objective(500.0f, kz::KZComparatorTypeGreaterThan, c.type);
        objective.setProgress(c.progress);
        mission.addObjective(&objective);
        EXPECT_EQ(MissionText::name(&mission), c.name);
        EXPECT_EQ(MissionText::progress(&mission), c.shown);
    }
}

} // namespace
