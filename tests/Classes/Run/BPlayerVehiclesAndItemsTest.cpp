// The hero's vehicles, timed items and mushroom runs, in a running world.
#include "Run/BPlayer.h"

#include "Run/BCarState.h"
#include "App/BGameManager.h"
#include "Run/BPlaneState.h"
#include "Classes/BPlayerFixture.h"
#include "Run/BSubmarineState.h"
#include "Classes/GameTestSupport.h"
#include "Progression/MilestonesManager.h"

#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/TimeoutManager.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/PlayerJaugeDelegate.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"

#include "pf/base/Array.h"
#include "pf/scene/Director.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::BPlayerFixture;
using vantelo_mzk::GameManager;
using vantelo_mzk::Player;

// What the HUD's gauges are told.
class GaugeLog : public vantelo_mzk::PlayerJaugeDelegate {
public:
    void startJauge(float seconds) override { starts.push_back(seconds); }
    void updateJauge(float secondsLeft) override { last = secondsLeft; }
    void stopJauge() override { ++stops; }

    // Keeps each start in order, so a test sees both the seconds and how many times a countdown
    // began; an item that replaces another leaves two entries.
    std::vector<float> starts;
    float last = -1.0f;
    int stops = 0;
};

// Building the run is left to startRun instead of SetUp, so that a test can first choose the
// upgrades and the costume its hero starts with.
class BPlayerVehiclesAndItemsTest : public BPlayerFixture {
protected:
    void startRun()
    {
        // The log is emptied before the new hero gets it, because the table tests build a run for
        // each case in one test and compare the whole list of starts.
        gauge = GaugeLog();
        buildRun();
        hero->addJaugeDelegate(&gauge);
    }

    void TearDown() override
    {
        // The hero holds the address of a member of this fixture, so it is taken off while he
        // still exists, before the base class tears the run down. The check covers a test that
        // ends before a hero was built.
        if (hero) hero->removeJaugeDelegate(&gauge);
        BPlayerFixture::TearDown();
    }

    bool bodyShown() const { return hero->getArmature()->getDisplay()->isVisible(); }
    // A bone that the armature lacks counts as not shown.
    bool boneShown(const char* bone) const
    {
        skeletal::Bone* b = hero->getArmature()->getBone(bone);
        return b && b->getVisible();
    }
    // Reads the zone the camera is given as its target, which the tests compare right after a
    // state change with no tick in between.
    float zoneX() const { return world->getCamera()->getTargetFreedomZone().origin.x; }

    GaugeLog gauge;
};

// --- Timed items ---

TEST_F(BPlayerVehiclesAndItemsTest, ItemDurationsByLevelAndCostume)
{
    struct Case {
        Player::PlayerItem item;
        const char* catalogueName;
        int level;
        Suit::SuitIdentifier suit;
        float seconds;
        bool magnet;
    };
    // The seconds fit 5 plus 10 a level, with 10 more where the costume counts for the item. Soap
    // at level 0 gives 5, or 15 with Quarterbim; the coin doubler at level 2 gives 25 + 10 = 35
    // with either costume; the magnet at level 4 gives 45 + 10 = 55 with Bunny. Madhat adds
    // nothing to the magnet (level 3, 35) or to the soap (level 1, 15).
    const Case cases[] = {
        {Player::kPlayerItemSoap, "soap", 0, Suit::kSuitQuarterbim, 15.0f, false},
        {Player::kPlayerItemSoap, "soap", 0, Suit::kSuitNone, 5.0f, false},
        {Player::kPlayerItemCoinDoubler, "coindoubler", 2, Suit::kSuitBunny, 35.0f, false},
        {Player::kPlayerItemCoinDoubler, "coindoubler", 2, Suit::kSuitMadhat, 35.0f, false},
        {Player::kPlayerItemMagnet, "magnet", 3, Suit::kSuitMadhat, 35.0f, true},
        {Player::kPlayerItemMagnet, "magnet", 4, Suit::kSuitBunny, 55.0f, true},
        {Player::kPlayerItemSoap, "soap", 1, Suit::kSuitMadhat, 15.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.catalogueName) + " level " + std::to_string(c.level) + " costume " +
                     std::to_string(c.suit));
        // The framework has already called SetUp once before the test body. Each case wipes that
        // state and sets up again, so no item, level or costume carries over from the row before.
        pf::test::resetAll();
        SetUp();
        own(c.catalogueName, c.level);
        wear(c.suit);
        startRun();
        hero->setItem(c.item);
        // Comparing the whole list also fails if the gauge is started twice. The durations are
        // whole numbers, which floats hold exactly, so no tolerance is needed.
        EXPECT_EQ(gauge.starts, std::vector<float>{c.seconds});
        EXPECT_EQ(hero->getItemLevel(), c.level);
        EXPECT_EQ(hero->getHasMagnetBehavior(), c.magnet);
        EXPECT_EQ(postedInts(BPlayer::kBItemChangeNotification), std::vector<int>{c.item});
        EXPECT_TRUE(vantelo_mzk::TimeoutManager::sharedManager()->hasTimeout(BPlayer::kBPLayerItemTimeoutTag));
        // Each item has its own bone on the hero: the magnet, the soap bubble, or the doubled
        // coins for the remaining item.
        EXPECT_TRUE(boneShown(c.item == Player::kPlayerItemMagnet ? "magnet"
                              : c.item == Player::kPlayerItemSoap ? "bonus_bulle"
                                                                  : "piecesx2"));
        // Ends this case's run before the next row resets everything. The framework calls TearDown
        // once more after the last row.
        TearDown();
    }
}

TEST_F(BPlayerVehiclesAndItemsTest, ItemTimerSoundsItsAlarmsThenEnds)
{
    own("soap", 1);
    startRun();
    hero->setItem(Player::kPlayerItemSoap);
    ASSERT_EQ(gauge.starts, std::vector<float>{15.0f});
    clearPosts();

    // Ticks from the pickup at which each alarm sounded.
    std::vector<std::pair<std::string, int>> alarms;
    int ticks = 0;
    // The cap of 1200 ticks, 20 s, turns a timer that never ends into a failed expectation instead
    // of an endless loop.
    while (hero->getItem() != Player::kPlayerItemNone && ticks < 1200) {
        tick();
        ++ticks;
        for (const std::string& name : postedNames()) {
            if (name == GameManager::kAlarmEndVehicleBonusNotification ||
                name == GameManager::kLastSoundAlarmNotification)
                alarms.emplace_back(name, ticks);
        }
        // Posts are dropped after each tick so that an alarm is recorded only for the tick it
        // sounded in. Those of the final tick are kept, since the item change to 0 is checked
        // after the loop.
        if (hero->getItem() != Player::kPlayerItemNone) clearPosts();
    }
    // 15 s at 60 ticks a second make 900, with one tick of slack for the rounding of summed float
    // steps.
    EXPECT_NEAR(ticks, 900, 1);
    // Must stop the test on a wrong count, as the loop below indexes five entries.
    ASSERT_EQ(alarms.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Below 5, 4, 3, 2 s left, then the last one below 1 s.
        EXPECT_EQ(alarms[i].first,
                  i < 4 ? GameManager::kAlarmEndVehicleBonusNotification : GameManager::kLastSoundAlarmNotification);
        // With 15 s in all, 5 s are left after 600 ticks, so the first tick below that is 601; the
        // last alarm, below 1 s, comes at 841.
        EXPECT_NEAR(alarms[i].second, 60 * (10 + i) + 1, 1) << i;
    }
    EXPECT_EQ(postedInts(BPlayer::kBItemChangeNotification), std::vector<int>{0});
    EXPECT_EQ(gauge.stops, 1);
    // The last value the gauge was told lies within one tick of zero.
    EXPECT_LT(gauge.last, 1.0f / 60.0f + 1e-4f);
    EXPECT_FALSE(boneShown("bonus_bulle"));
    // The timeout's tag is looked up one tick after the item ended, not in the ending tick itself.
    tick();
    EXPECT_FALSE(vantelo_mzk::TimeoutManager::sharedManager()->hasTimeout(BPlayer::kBPLayerItemTimeoutTag));
}

TEST_F(BPlayerVehiclesAndItemsTest, NewItemReplacesTheRunningOneWithItsOwnFullTime)
{
    own("soap", 0);
    own("magnet", 1);
    startRun();
    hero->setItem(Player::kPlayerItemSoap);
    tick(120);
    hero->setItem(Player::kPlayerItemMagnet);
    // The numbers are the item values posted by the two pickups, soap as 1 and magnet as 2. No 0
    // comes between them, so a replacement is not announced as an end.
    EXPECT_EQ(postedInts(BPlayer::kBItemChangeNotification), (std::vector<int>{1, 2}));
    // The magnet starts at its own 15 s; the 3 s the soap had left after 120 ticks are neither
    // added nor kept.
    EXPECT_EQ(gauge.starts, (std::vector<float>{5.0f, 15.0f}));
    EXPECT_TRUE(hero->getHasMagnetBehavior());
    EXPECT_FALSE(boneShown("bonus_bulle"));
    // Past the soap's end the magnet holds on.
    tick(240);
    EXPECT_EQ(hero->getItem(), Player::kPlayerItemMagnet);
    // 240 ticks are 4 s, so 15 - 4 = 11 s remain. The soap would have run out after 180 of those
    // ticks.
    EXPECT_NEAR(gauge.last, 11.0f, 0.05f);
}

TEST_F(BPlayerVehiclesAndItemsTest, VehicleMushroomAndSuperStateEachEndTheItem)
{
    own("magnet", 2);
    // The ways to end the item differ only in one call, so each is a captureless lambda held as a
    // plain function pointer.
    struct Case {
        const char* name;
        void (*enter)(BPlayer*);
    };
    const Case cases[] = {
        {"car", [](BPlayer* h) { h->setSpecialState(1); }},
        {"mushroom", [](BPlayer* h) { h->eatMushroom(Mushroom::kMushroomType1); }},
        {"super state", [](BPlayer* h) { h->startUberState(); }},
    };
    startRun();
    for (const Case& c : cases) {
        hero->setItem(Player::kPlayerItemMagnet);
        // Drops the post made by the pickup, so that the list checked below holds only the change
        // to 0.
        clearPosts();
        c.enter(hero);
        EXPECT_EQ(hero->getItem(), Player::kPlayerItemNone) << c.name;
        // The magnet behaviour has to be off only in special state 0; in another state this check
        // lets it pass, since a vehicle can bring a magnet of its own.
        EXPECT_FALSE(hero->getHasMagnetBehavior() && hero->getSpecialState() == 0) << c.name;
        // When an item is cut short its timeout is gone at once, without the extra tick allowed
        // after a timer that ran out.
        EXPECT_FALSE(vantelo_mzk::TimeoutManager::sharedManager()->hasTimeout(BPlayer::kBPLayerItemTimeoutTag))
            << c.name;
        EXPECT_EQ(postedInts(BPlayer::kBItemChangeNotification), std::vector<int>{0}) << c.name;
        // All cases share one run, so whatever the case switched on is ended here through its own
        // exit, and the next pickup starts from state 0.
        if (hero->getSpecialState() == 7) hero->stopMushroom();
        if (hero->isUber()) hero->uberStateEnded();
        hero->setSpecialState(0);
    }
}

// --- Vehicles ---

TEST_F(BPlayerVehiclesAndItemsTest, VehicleVisualExistsExactlyWhileItsStateLasts)
{
    struct Case {
        int state;
        const char* name;
        float width, height, x, y;
        bool shiftsCamera;
    };
    // Width and height are shares of the vehicle's size and give the hero's size; x and y are
    // shares of that new hero size and place the vehicle in him. A car 100 points wide makes him
    // 70 wide and sits at 0.45 x 70 = 31.5.
    const Case cases[] = {
        {1, "car", 0.7f, 0.7f, 0.45f, 0.5f, true},
        {2, "plane", 0.65f, 0.4f, 0.5f, 0.6f, false},
        {3, "submarine", 0.6f, 0.5f, 0.5f, 0.58f, true},
    };
    // Only the car gets its magnet upgrade, so the same check below proves it for state 1 and its
    // absence for states 2 and 3.
    own("car_magnet", 1);
    for (const char* sheet : {"player_car.plist", "player_plane.plist", "player_submarine.plist"})
        loadSheet(sheet);
    startRun();
    const float defaultX = vantelo_mzk::Camera::getOriginalCameraZone().origin.x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPosts();
        hero->setSpecialState(c.state);
        pf::Node* visual = hero->getVehicleVisual();
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(hero->getChildByTag(1), visual);
        EXPECT_EQ(visual->getZOrder(), 1);
        // The three casts together require the visual to be of the class that belongs to the state
        // and of neither other one.
        EXPECT_EQ(dynamic_cast<BCarState*>(visual) != nullptr, c.state == 1);
        EXPECT_EQ(dynamic_cast<BPlaneState*>(visual) != nullptr, c.state == 2);
        EXPECT_EQ(dynamic_cast<BSubmarineState*>(visual) != nullptr, c.state == 3);
        EXPECT_FALSE(bodyShown());
        EXPECT_EQ(countPosts(GameManager::kSpecialStateStartNotification), 1);

        const pf::Size v = visual->getContentSize();
        // With a size of zero the ratio checks below would compare nothing with nothing, so the
        // test stops here if the sheet gave no chassis.
        ASSERT_GT(v.width, 0.0f) << "the sample chassis has a size";
        const pf::Size h = hero->getContentSize();
        EXPECT_FLOAT_EQ(h.width, c.width * v.width);
        EXPECT_FLOAT_EQ(h.height, c.height * v.height);
        EXPECT_FLOAT_EQ(visual->getPositionX(), c.x * h.width);
        EXPECT_FLOAT_EQ(visual->getPositionY(), c.y * h.height);
        // The car and the submarine move the zone to 15 % of the window's width; the plane leaves
        // it where it was.
        EXPECT_FLOAT_EQ(zoneX(), c.shiftsCamera ? 0.15f * pf::Director::shared()->getWinSize().width : defaultX);
        EXPECT_EQ(hero->getHasMagnetBehavior(), c.state == 1) << "only the car's magnet is owned";

        tick(3);
        // Leaving the state drops the visual, so an extra reference keeps the pointer valid for
        // the parent check and is given back right after it.
        visual->retain();
        hero->setSpecialState(0);
        EXPECT_EQ(hero->getVehicleVisual(), nullptr);
        EXPECT_EQ(visual->getParent(), nullptr);
        visual->release();
        EXPECT_EQ(hero->getChildByTag(1), nullptr);
        EXPECT_TRUE(bodyShown());
        EXPECT_FLOAT_EQ(zoneX(), defaultX);
        EXPECT_FALSE(hero->getHasMagnetBehavior());
        // The size on foot is read after a tick, unlike the other values, which are back as soon
        // as the state is left.
        tick();
        EXPECT_FLOAT_EQ(hero->getContentSize().height, 23.75f) << "back to his size on foot";
    }
}

// No car sheet: an empty car, and Bim keeps his size on foot rather than none.
TEST_F(BPlayerVehiclesAndItemsTest, VehicleWithoutItsChassisKeepsBimsSizeOnFoot)
{
    startRun();
    hero->setSpecialState(1);
    ASSERT_NE(hero->getVehicleVisual(), nullptr);
    // Taking the car's 0.7 shares of an empty visual would leave him 0 by 0.
    EXPECT_FLOAT_EQ(hero->getContentSize().width, 27.5f);
    EXPECT_FLOAT_EQ(hero->getContentSize().height, 23.75f);
    tick(10);
    EXPECT_GT(hero->getPositionX(), 100.0f);
}

TEST_F(BPlayerVehiclesAndItemsTest, VehicleDurationAndLivesByLevelStateAndCostume)
{
    struct Case {
        int state;
        const char* vehicle;
        int level;
        Suit::SuitIdentifier suit;
        float seconds; // -1: unlimited
        int lives;
    };
    // Pirate lengthens the submarine only: level 2 lasts 30 s with it, while the car at level 3
    // has 30 s in the same costume. Shark gives the submarine two lives, seen alone at level 1; at
    // level 6 the life of the level comes on top, 1 + 2 = 3. For the car and the plane Shark adds
    // none, so the 1 there is the level's.
    const Case cases[] = {
        {1, "car", 0, Suit::kSuitNone, 10.0f, 0},         {1, "car", 3, Suit::kSuitPirate, 30.0f, 0},
        {1, "car", 6, Suit::kSuitShark, -1.0f, 1},        {2, "plane", 4, Suit::kSuitNone, 45.0f, 0},
        {2, "plane", 5, Suit::kSuitShark, 45.0f, 1},      {3, "submarine", 6, Suit::kSuitShark, -1.0f, 3},
        {3, "submarine", 2, Suit::kSuitPirate, 30.0f, 0}, {3, "submarine", 1, Suit::kSuitShark, 15.0f, 2},
        {3, "submarine", 6, Suit::kSuitPirate, -1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + " level " + std::to_string(c.level) + " costume " +
                     std::to_string(c.suit));
        pf::test::resetAll();
        SetUp();
        own(c.vehicle, c.level);
        wear(c.suit);
        startRun();
        hero->setSpecialState(c.state);
        EXPECT_EQ(hero->getVehicleCurrentUpgrade(), c.level);
        // Entering the vehicle and starting its timed period are separate calls. Clearing here
        // leaves only the starts made by startSpecialState.
        gauge.starts.clear();
        hero->startSpecialState();
        EXPECT_EQ(hero->vehicleLives, c.lives);
        EXPECT_EQ(hero->getAlarmVehicleAndBonus(), 5);
        EXPECT_FLOAT_EQ(hero->getMaxSpecialStateDuration(c.level), c.seconds);
        // For -1 no timer may run and the gauge must not be started at all, hence the empty list
        // in the next check.
        EXPECT_EQ(hero->isSpecialStateTimerRunning(), c.seconds != -1.0f);
        EXPECT_EQ(gauge.starts, c.seconds == -1.0f ? std::vector<float>{} : std::vector<float>{c.seconds});
        TearDown();
    }
}

// The engine counts the period with the hero's duration, costume bonus included.
TEST_F(BPlayerVehiclesAndItemsTest, PirateSubmarinePeriodRunsItsLongerTime)
{
    own("submarine", 0);
    wear(Suit::kSuitPirate);
    startRun();
    hero->setSpecialState(3);
    hero->startSpecialState();
    // Nothing clears the posts during the wait, so the alarm counts below cover the whole period.
    // The limit of 1500 ticks lies above the 1200 expected.
    const int ticks = ticksUntil([&] { return countPosts(GameManager::kSpecialStateEndNotification) > 0; }, 1500);
    // 20 s at 60 ticks a second, with the two ticks of slack covering the start and the end.
    EXPECT_NEAR(ticks, 1200, 2);
    // The vehicle sounds the same pattern as an item: one alarm each below 5, 4, 3 and 2 s, then
    // the last one below 1 s.
    EXPECT_EQ(countPosts(GameManager::kAlarmEndVehicleBonusNotification), 4);
    EXPECT_EQ(countPosts(GameManager::kLastSoundAlarmNotification), 1);
}

TEST_F(BPlayerVehiclesAndItemsTest, VehicleControlsTellTheirTipOnlyUntilItIsLearnt)
{
    struct Case {
        int state;
        void (*use)(BPlayer*);
        void (*learn)(GameManager*);
    };
    const Case cases[] = {
        {1, [](BPlayer* h) { h->car_startJumpAnimation(); }, [](GameManager* g) { g->setFtuCarIsCompleted(true); }},
        {2, [](BPlayer* h) { h->plane_startRise(); }, [](GameManager* g) { g->setFtuPlaneIsCompleted(true); }},
        {3, [](BPlayer* h) { h->submarine_startFlows(); }, [](GameManager* g) { g->setFtuSMIsCompleted(true); }},
    };
    startRun();
    GameManager* game = BGameManager::sharedBManager();
    for (const Case& c : cases) {
        // Each vehicle has its own learnt flag: the plane still tells its tip although the car's
        // was completed in the round before.
        hero->setSpecialState(c.state);
        clearPosts();
        c.use(hero);
        EXPECT_EQ(countPosts(GameManager::kFtuVehiclesActionNotification), 1) << c.state;
        c.learn(game);
        c.use(hero);
        // The posts were not cleared after the first use, so a count still at 1 means that the
        // second use posted nothing.
        EXPECT_EQ(countPosts(GameManager::kFtuVehiclesActionNotification), 1) << c.state;
    }
    // The loop leaves the hero in the submarine with the flow started twice; one stop is enough to
    // end it.
    EXPECT_TRUE(hero->getSubmarineFlows());
    hero->submarine_stopFlows();
    EXPECT_FALSE(hero->getSubmarineFlows());
}

// Smoke or bubbles still going when the vehicle ends die out and leave the hero.
TEST_F(BPlayerVehiclesAndItemsTest, VehicleParticlesDieOutWhenTheVehicleEnds)
{
    for (const char* sheet : {"player_plane.plist", "player_submarine.plist"})
        loadSheet(sheet);
    loadParticleModels();
    startRun();
    struct Case {
        int state;
        void (*start)(BPlayer*);
    };
    const Case cases[] = {{2, [](BPlayer* h) { h->plane_startRise(); }},
                          {3, [](BPlayer* h) { h->submarine_startFlows(); }}};
    for (const Case& c : cases) {
        hero->setSpecialState(c.state);
        c.start(hero);
        ASSERT_GT(hero->getParticles()->count(), 0u) << c.state;
        ASSERT_GT(world->getLayer(6)->getChildrenCount(), 0u) << c.state;
        hero->setSpecialState(0);
        // The particles must outlast the state change by at least a tick, and 300 ticks, 5 s, are
        // allowed for them to go.
        ASSERT_GT(ticksUntil([&] { return hero->getParticles()->count() == 0; }, 300), 0) << c.state;
        // A particle system is both in the hero's list and in layer 6, and has to leave the two of
        // them.
        EXPECT_EQ(world->getLayer(6)->getChildrenCount(), 0u) << c.state;
    }
}

// --- Mushroom runs ---

TEST_F(BPlayerVehiclesAndItemsTest, MushroomDistanceByTypeAndLastMilestone)
{
    MilestonesManager::sharedManager()->load(gametest::parse(
        R"([{"id": 1, "distance": 3000}, {"id": 2, "distance": 2000}, {"id": 3, "distance": 2500},
            {"id": 4, "distance": 2499}, {"id": 5, "distance": 10000}])"));
    struct Case {
        Mushroom::MushroomType type;
        std::vector<int> reached;
        int metres;
    };
    // From a last milestone of 2500 m up, types 1, 2 and 3 fly a quarter, a half and three
    // quarters of it: 2500 gives type 3 1875 m. Below that the distances are fixed at 500, 1000
    // and 1500, so 2499 gives type 1 500 and not 624. The last entry of the list counts, not the
    // largest: {5, 2} goes by 2000 m, where 10000 would have given 5000.
    const Case cases[] = {
        {Mushroom::kMushroomType2, {1}, 1500},  {Mushroom::kMushroomType2, {5, 2}, 1000},
        {Mushroom::kMushroomType2, {}, 1000},   {Mushroom::kMushroomType3, {3}, 1875},
        {Mushroom::kMushroomType1, {4}, 500},   {Mushroom::kMushroomType1, {5}, 2500},
        {Mushroom::kMushroomType3, {99}, 1500}, // a milestone the table lacks: the fixed distance
    };
    startRun();
    for (const Case& c : cases) {
        BGameManager::sharedBManager()->setMilestonesID(c.reached);
        hero->eatMushroom(c.type);
        EXPECT_EQ(hero->getMushroomDistance(), c.metres) << c.type << " after " << c.reached.size();
        hero->stopMushroom();
    }
    // Nothing clears the posts between the cases, so seven runs must add up to one hide and one
    // show each.
    EXPECT_EQ(countPosts(BGameManager::kHideMissionsToDoNotification), 7);
    EXPECT_EQ(countPosts(BGameManager::kHUDDefaultShowHUDAfterMush), 7);
}

TEST_F(BPlayerVehiclesAndItemsTest, MushroomRunFliesToItsEndThenPutsTheTruckBack)
{
    startRun();
    // No milestone on the way: the game rules end a mushroom run at a milestone's stop.
    MilestonesManager::sharedManager()->load(gametest::parse("[]"));
    // Past the tutorial, where the truck would only follow him.
    BGameManager::sharedBManager()->setFtuIsCompleted(true);
    // The truck is put into the opposite of what is expected later, so that being started by the
    // mushroom and allowed to catch after it are real changes.
    world->getTruck()->stop();
    world->getTruck()->setCanCatch(false);
    hero->eatMushroom(Mushroom::kMushroomType2);
    EXPECT_EQ(hero->getSpecialState(), 7);
    EXPECT_EQ(hero->getMushroomType(), 2);
    EXPECT_EQ(clip(), "champ");
    EXPECT_TRUE(boneShown("champ_violet01"));
    EXPECT_FALSE(boneShown("champ_rouge"));
    // In contrast to a vehicle, which hides his body, the mushroom leaves it visible.
    EXPECT_TRUE(bodyShown());
    EXPECT_FALSE(hero->getGravitySensitive());
    EXPECT_TRUE(hero->isBreakBlocks());
    EXPECT_FLOAT_EQ(hero->getTargetMaxSpeed(), 64.0f);
    EXPECT_FLOAT_EQ(world->getCamera()->getSmoothness(), 0.0f);
    EXPECT_TRUE(world->getTruck()->isStarted());
    EXPECT_EQ(countPosts(BGameManager::kHideMissionsToDoNotification), 1);
    // Held still, so that only the end of the run moves it.
    world->getTruck()->stop();

    const int length = 5760;
    const int metres = hero->getMushroomDistance();
    ASSERT_EQ(metres, 1000);
    int ticks = 0;
    float x = 0.0f;
    while (hero->getSpecialState() == 7 && ticks < 2000) {
        // Read before the tick, so after the loop x is still the position from which the ending
        // tick started; the checks on the length and on the truck rely on that.
        x = hero->getPositionX();
        tick();
        ++ticks;
        if (hero->getSpecialState() == 7) {
            // The 5760 points of the run stand for 1000 m, cut down to whole metres: at x 2880 the
            // distance is 500. The check is skipped in the tick that ends the run, when the state
            // is 0 again.
            ASSERT_EQ(BGameManager::sharedBManager()->getDistance(),
                      static_cast<int>(static_cast<double>(x) * metres / length))
                << "the distance of the x the tick started from, after " << ticks << " ticks";
        }
    }
    ASSERT_EQ(hero->getSpecialState(), 0);
    EXPECT_EQ(hero->getMushroomType(), 0);
    EXPECT_FALSE(boneShown("champ_violet01"));
    EXPECT_TRUE(hero->getGravitySensitive());
    EXPECT_FALSE(hero->isBreakBlocks());
    EXPECT_FLOAT_EQ(hero->getVelocity().x, 4.0f);
    EXPECT_FLOAT_EQ(world->getCamera()->getSmoothness(), 0.8f);
    EXPECT_TRUE(world->getTruck()->getCanCatch());
    // 36 blocks behind where he was when the tick ended the run.
    EXPECT_GE(x, static_cast<float>(length));
    // 16 x 36 = 576 points, so a run that ended from x 5760 puts the truck at 5184.
    EXPECT_FLOAT_EQ(world->getTruck()->getPositionX(), x - 16.0f * 36.0f);
    EXPECT_EQ(countPosts(BGameManager::kHUDDefaultShowHUDAfterMush), 1);
}

} // namespace
