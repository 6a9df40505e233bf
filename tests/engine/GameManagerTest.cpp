/*
 * Tests the rules of the run: distance, touches, coins and bones, special states, vehicle boxes,
 * and the start and end of a run. Most tests set a state on the fixture's game and player, post a
 * notification or call the game directly, and then compare the counters, the flags and the
 * recorded posts. Notifications are the shared channel, so their exact text and how often they are
 * posted are checked as well. A subclass with its own distance count shows what a derived game can
 * replace, and the last test detaches the world or the player.
 */
#include "core/GameManager.h"

#include "components/DailyCollideComponent.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "engine/doubles/EngineFixture.h"
#include "engine/doubles/GameLayerPosts.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/system/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace vantelo_mzk;
using enginetest::EngineFixture;
using enginetest::GameLayerPosts;

TEST(GameManagerNames, EveryNotificationNameHasItsValue)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    // The texts follow no single pattern: some equal the constant's name, some drop the leading k,
    // some carry a class prefix and some are lower case with underscores. A value cannot be
    // derived from its identifier, so renaming a constant must leave its text alone. The daily
    // challenge text even carries a different class name from the one that declares it.
    const Case cases[] = {
        {GameManager::kAlarmEndVehicleBonusNotification, "kAlarmEndVehicleBonusNotification"},
        {GameManager::kBeatNewFriendNotification, "kBeatNewFriendNotification"},
        {GameManager::kBeatOldFriendNotification, "kBeatOldFriendNotification"},
        {GameManager::kBoneCountUpdatedNotification, "kBoneCountUpdatedNotification"},
        {GameManager::kBumperNotification, "kBumperNotification"},
        {GameManager::kDistanceUpdatedIncrementNotification, "kDistanceUpdatedIncrementNotification"},
        {GameManager::kDistanceUpdatedNotification, "kDistanceUpdatedNotification"},
        {GameManager::kDodgeBirdNotification, "kDodgeBirdNotification"},
        {GameManager::kDodgeHedgeHogNotification, "kDodgeHedgeHogNotification"},
        {GameManager::kEndCloudNotification, "kEndCloudNotification"},
        {GameManager::kExpEnvNotification, "kExpEnvNotification"},
        {GameManager::kGameStartNotification, "kGameStartNotification"},
        {GameManager::kGetCoinsX2Notification, "kGetCoinsX2Notification"},
        {GameManager::kHedgeHogBallNotification, "kHedgeHogBallNotification"},
        {GameManager::kHitBirdNotification, "kHitBirdNotification"},
        {GameManager::kHitBlockNotification, "kHitBlockNotification"},
        {GameManager::kHitHedgeHogNotification, "kHitHedgeHogNotification"},
        {GameManager::kLastSoundAlarmNotification, "kLastSoundAlarmNotification"},
        {GameManager::kBimBigFallNotification, "kBimBigFallNotification"},
        {GameManager::kPickerNotification, "kPickerNotification"},
        {GameManager::kPickerNotificationWithSoapNotification, "kPickerNotificationWithSoapNotification"},
        {GameManager::kPlayerIsDyingNotification, "kPlayerIsDyingNotification"},
        {GameManager::kRightSlideTouchNotification, "kRightSlideTouchNotification"},
        {GameManager::kSkyBumperBehaviorNotification, "kSkyBumperBehaviorNotification"},
        {GameManager::kSpecialStateTransitionEndNotification, "kSpecialStateTransitionEndNotification"},
        {GameManager::kStarAnnimationBeginNotification, "kStarAnnimationBeginNotification"},
        {GameManager::kStarAnnimationEndNotification, "kStarAnnimationEndNotification"},
        {GameManager::kStartCloudNotification, "kStartCloudNotification"},
        {GameManager::kSuccessMissionInGameNotification, "kSuccessMissionInGameNotification"},
        {GameManager::kTouchBlockNotification, "kTouchBlockNotification"},
        {GameManager::kUbberHitBirdNotification, "kUbberHitBirdNotification"},
        {GameManager::kUbberHitBlockNotification, "kUbberHitBlockNotification"},
        {GameManager::kUbberHitHedgeHogNotification, "kUbberHitHedgeHogNotification"},
        {GameManager::kCoinCountUpdatedNotification, "CoinCountUpdatedNotification"},
        {GameManager::kGameEndedNotification, "GameEndedNotification"},
        {GameManager::kGetBoneNotification, "GetBoneNotification"},
        {GameManager::kGetBoxNotification, "GetBoxNotification"},
        {GameManager::kGetCoinDrawedNotification, "GetCoinDrawedNotification"},
        {GameManager::kGetCoinIncrementNotification, "GetCoinIncrementNotification"},
        {GameManager::kGetCoinNotification, "GetCoinNotification"},
        {GameManager::kGetMagnetNotification, "GetMagnetNotification"},
        {GameManager::kGetSausageNotification, "GetSausageNotification"},
        {GameManager::kGetSoapNotification, "GetSoapNotification"},
        {GameManager::kGetStarNotification, "GetStarNotification"},
        {GameManager::kGetX2Notification, "GetX2Notification"},
        {GameManager::kLeftTouchNotification, "LeftTouchNotification"},
        {GameManager::kLostBubbleNotification, "LostBubbleNotification"},
        {GameManager::kLostMagnetNotification, "LostMagnetNotification"},
        {GameManager::kPickerGameEndNotification, "PickerGameEndNotification"},
        {GameManager::kPlayerCatchedNotification, "PlayerCatchedNotification"},
        {GameManager::kPlayerDeadNotification, "PlayerDeadNotification"},
        {GameManager::kPlayerReleaseNotification, "PlayerReleaseNotification"},
        {GameManager::kPlayerResurectNotification, "PlayerResurectNotification"},
        {GameManager::kRightTouchNotification, "RightTouchNotification"},
        {GameManager::kSpecialStateEndDestroyedNotification, "SpecialStateEndDestroyedNotification"},
        {GameManager::kSpecialStateEndNotification, "SpecialStateEndNotification"},
        {GameManager::kSpecialStateStartNotification, "SpecialStateStartNotification"},
        {GameManager::kUbberEndNotification, "UbberEndNotification"},
        {GameManager::kUbberStartNotification, "UbberStartNotification"},
        {GameManager::kBirdAppearNotification, "GameManager::kBirdAppearNotification"},
        {GameManager::kFtuActionNotification, "GameManager::kFtuActionNotification"},
        {GameManager::kFtuIsCompleteNotification, "GameManager::kFtuIsCompleteNotification"},
        {GameManager::kFtuVehiclesActionNotification, "GameManager::kFtuVehiclesActionNotification"},
        {GameManager::kLooseCoinNotification, "GameManager::kLooseCoinNotification"},
        {GameManager::kShowFtuActionNotification, "GameManager::kShowFtuActionNotification"},
        {GameManager::kUseMushroomNotification, "GameManager::kUseMushroomNotification"},
        {Player::kPlayerFloorJumpNotification, "Player::kPlayerFloorJumpNotification"},
        {Player::kPlayerAirJumpNotification, "Player::kPlayerAirJumpNotification"},
        {DailyCollideComponent::kDailyChallengeIncrementNotification,
         "DailyChallengeManager::kDailyChallengeIncrementNotification"},
        {GameManager::kUpdateCoinsNotification, "update_coins"},
        {GameManager::kUpdateBoneNotification, "update_bone"},
        {GameManager::kUpdateSausagesNotification, "update_sausages"},
        {GameManager::kUpdateAnimNotification, "update_anim"},
        {GameManager::kSpecialStateNotification, "special_state"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.value, c.expected);
}

TEST(GameManagerStates, VehicleStatesAreOneTwoThreeAndSix)
{
    // The loop goes past the vehicle values on both sides, so 0, 4, 5, 7 and 8 are proven not to
    // count as vehicles.
    for (int s = 0; s <= 8; ++s)
        EXPECT_EQ(GameManager::isSpecialStateVehicle(s), s == 1 || s == 2 || s == 3 || s == 6);
}

class GameManagerTest : public EngineFixture {};

TEST_F(GameManagerTest, DistanceIsTruncatedMetresAndNeverDecreases)
{
    struct Case {
        float scale;
        int points;
        int metres;
    };
    // 95 / 32 = 2.97 -> 2; at scale 2 the points are halved and rounded first (95.5 -> 96).
    const Case cases[] = {{1, 95, 2}, {1, 96, 3}, {1, 0, 0}, {2, 189, 2}, {2, 191, 3}, {1, -40, -1}};
    // Going from points to metres divides by the scale, rounds, divides by 32 and cuts off the
    // fraction. At scale 2, 189 points give 94.5, rounded to 95, and 95 / 32 = 2.97 becomes 2.
    // Cutting goes towards zero, so -40 points, or -1.25 m, give -1.
    for (const Case& c : cases) {
        game->setScale(c.scale);
        EXPECT_EQ(game->convertPixelsIntoDistance(c.points), c.metres) << c.points << " at " << c.scale;
    }
    game->setScale(1);
    EXPECT_EQ(game->convertDistanceIntoPixels(3), 96);

    // The first update at x 0 sets the point from which the run is measured. Moving to 100 then
    // makes 100 / 32 = 3.1, so 3 m.
    player()->setPositionX(0);
    game->update(kStep);
    player()->setPositionX(100);
    game->update(kStep);
    EXPECT_EQ(game->getDistance(), 3);
    EXPECT_EQ(lastInt(GameManager::kDistanceUpdatedIncrementNotification), 3);
    EXPECT_EQ(lastInt(GameManager::kDistanceUpdatedNotification), 3);
    // Running back to 50 would be 1 m, but the distance holds its highest value. No second post is
    // made for an unchanged distance.
    player()->setPositionX(50);
    game->update(kStep);
    EXPECT_EQ(game->getDistance(), 3);
    EXPECT_EQ(countPosts(GameManager::kDistanceUpdatedNotification), 1);
}

TEST_F(GameManagerTest, FrozenDistanceSkipsThePointsRunMeanwhile)
{
    player()->setPositionX(0);
    game->update(kStep);
    game->freezeDistance();
    // The base from which points are counted moves along during the freeze. After thawing at 320,
    // the step to 352 adds 32 points, exactly 1 m; had the base stayed at 0, the result would be
    // 11 m.
    player()->setPositionX(320);
    game->update(kStep);
    EXPECT_EQ(game->getDistance(), 0);
    game->unfreezeDistance();
    player()->setPositionX(352);
    game->update(kStep);
    EXPECT_EQ(game->getDistance(), 1);
}

TEST_F(GameManagerTest, TouchesDriveThePlayerByState)
{
    struct Case {
        GameManager::SpecialState state;
        bool left;
        bool pressed;
        bool (*check)(Player*);
    };
    // One touch has a different effect in each state. On foot, the left side slides and the right
    // side jumps, while in the car both sides hold the same jump. The last two rows check that a
    // release ends the hold.
    const Case cases[] = {
        {GameManager::kSpecialStateOnFoot, true, true, [](Player* p) { return p->getDoSlide(); }},
        {GameManager::kSpecialStateOnFoot, false, true, [](Player* p) { return p->isDoJump(); }},
        {GameManager::kSpecialStateCar, true, true, [](Player* p) { return p->getCarJumpHeld(); }},
        {GameManager::kSpecialStateCar, false, true, [](Player* p) { return p->getCarJumpHeld(); }},
        {GameManager::kSpecialStatePlane, true, true, [](Player* p) { return p->getPlaneRising(); }},
        {GameManager::kSpecialStateSubmarine, false, true, [](Player* p) { return p->getSubmarineFlows(); }},
        {GameManager::kSpecialStateMushroom, true, true, [](Player* p) { return p->getMushroomHeld(); }},
        {GameManager::kSpecialStateMushroom, false, false, [](Player* p) { return !p->getMushroomHeld(); }},
        {GameManager::kSpecialStatePlane, false, false, [](Player* p) { return !p->getPlaneRising(); }},
    };
    for (const Case& c : cases) {
        game->setSpecialState(c.state);
        // Rows that test a release press first. Otherwise the flag could be false from the
        // beginning and the row would pass without the release doing anything.
        if (!c.pressed) GameLayerPosts::touch(c.left, true);
        GameLayerPosts::touch(c.left, c.pressed);
        EXPECT_TRUE(c.check(player())) << "state " << c.state << (c.left ? " left" : " right");
    }
}

TEST_F(GameManagerTest, TouchesDoNothingWhenInsensitiveOrCaughtOrEnded)
{
    game->setTouchSensitive(false);
    GameLayerPosts::touch(false, true);
    EXPECT_FALSE(player()->isDoJump());
    // Sensitivity is switched back on, so from here the caught or ended state alone can be what
    // blocks the touches.
    game->setTouchSensitive(true);
    for (auto state : {GameManager::kSpecialStateCatched, GameManager::kSpecialStateEnded}) {
        game->setSpecialState(state);
        GameLayerPosts::touch(false, true);
        GameLayerPosts::touch(true, true);
        EXPECT_FALSE(player()->isDoJump());
        EXPECT_FALSE(player()->getDoSlide());
    }
}

TEST_F(GameManagerTest, SwipeStartsTheSuperStateOnlyOnFootWithASausage)
{
    struct Case {
        GameManager::SpecialState state;
        bool inCloud;
        int sausages;
        bool started;
    };
    // One row meets all the conditions, and each of the others breaks a single one: no sausage, a
    // state other than on foot, or being in a cloud. The last two have three sausages, so a
    // shortage cannot be the reason there.
    const Case cases[] = {
        {GameManager::kSpecialStateOnFoot, false, 1, true},
        {GameManager::kSpecialStateOnFoot, false, 0, false},
        {GameManager::kSpecialStateCar, false, 3, false},
        {GameManager::kSpecialStateOnFoot, true, 3, false},
    };
    for (const Case& c : cases) {
        game->reset();
        // Cleared after the reset, so posts caused by the reset itself do not enter the counts
        // below.
        clearPosts();
        game->setSpecialState(c.state);
        game->setIsInCloud(c.inCloud);
        game->setCurrentSausageCount(c.sausages);
        // The magnet shows whether the item is taken away: it is lost when the super state starts
        // and kept when the swipe is refused.
        player()->setItem(Player::kPlayerItemMagnet);
        GameLayerPosts::swipeRight();
        EXPECT_EQ(countPosts(GameManager::kUbberStartNotification), c.started ? 1 : 0);
        EXPECT_EQ(game->getCurrentSausageCount(), c.started ? c.sausages - 1 : c.sausages);
        EXPECT_EQ(player()->getItem(), c.started ? Player::kPlayerItemNone : Player::kPlayerItemMagnet);
        EXPECT_EQ(player()->isUber(), c.started);
        // Ends the super state so that the next row does not begin with it still active.
        if (player()->isUber()) player()->uberStateEnded();
    }
}

TEST_F(GameManagerTest, CoinsCountTwiceWithTheDoubler)
{
    player()->setItem(Player::kPlayerItemCoinDoubler);
    vantelo_mzk::Notifier::postInt(GameManager::kGetCoinNotification, 1);
    const auto names = postedNames();
    // The recorder holds the coin post itself at index 0, so the doubler's notice has to be the
    // first reaction to it. The increment and the counter update make up the remaining two of the
    // four. Stopping here on a shorter list keeps the index below in range.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[1], GameManager::kGetCoinsX2Notification);
    EXPECT_EQ(lastInt(GameManager::kGetCoinIncrementNotification), 2);
    EXPECT_EQ(game->getCurrentCoinCount(), 2);
    EXPECT_EQ(lastInt("update_coins"), 2);

    // Without the doubler the same post is worth 1, so 2 becomes 3, and the doubler's notice stays
    // at its single earlier post.
    player()->setItem(Player::kPlayerItemNone);
    vantelo_mzk::Notifier::postInt(GameManager::kGetCoinNotification, 1);
    EXPECT_EQ(game->getCurrentCoinCount(), 3);
    EXPECT_EQ(countPosts(GameManager::kGetCoinsX2Notification), 1);
}

TEST_F(GameManagerTest, CountersAndTheirBounds)
{
    vantelo_mzk::Notifier::postInt(GameManager::kGetStarNotification, 1);
    EXPECT_EQ(game->getBoneCount(), 1);
    EXPECT_EQ(lastInt("update_bone"), 1);
    // Bones stop at zero: 1 - 5 gives 0. The coin total has no such floor, and the same
    // subtraction from zero leaves it at -5.
    game->subBones(5);
    EXPECT_EQ(game->getBoneCount(), 0);
    game->subCoins(5);
    EXPECT_EQ(game->getCoinCount(), -5);
    EXPECT_EQ(countPosts(GameManager::kCoinCountUpdatedNotification), 1);
    game->setCurrentCoinCount(4);
    // Losing coins takes up to 10 from the run's count without going below zero, so 4 becomes 0
    // and 25 becomes 15.
    vantelo_mzk::Notifier::post(GameManager::kLooseCoinNotification);
    EXPECT_EQ(game->getCurrentCoinCount(), 0);
    game->setCurrentCoinCount(25);
    vantelo_mzk::Notifier::post(GameManager::kLooseCoinNotification);
    EXPECT_EQ(lastInt("update_coins"), 15);
}

TEST_F(GameManagerTest, TotalsStopAtTheIntLimitsInsteadOfWrapping)
{
    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        int start;
        // A pointer to the member function under test, which lets adding and subtracting of coins
        // and bones share one table and one loop.
        void (GameManager::*op)(int);
        int n;
        int coins; // coin total after, or the bone total for the bone operations
        bool bones;
    };
    // Sums outside the int range stop at the nearer limit. Subtracting the lowest int from 0 would
    // be 2147483648, one more than an int can hold, so it ends at the top. Subtracting the top
    // from -10 falls below the bottom and ends there. Bones have zero as their lower limit
    // instead, so 3 minus the top is 0.
    const Case cases[] = {
        {"add coins past the top", top - 10, &GameManager::addCoins, 100, top, false},
        {"add coins to the top", top, &GameManager::addCoins, top, top, false},
        {"sub coins past the bottom", -10, &GameManager::subCoins, top, bottom, false},
        {"sub the lowest int", 0, &GameManager::subCoins, bottom, top, false},
        {"sub coins below zero", 100, &GameManager::subCoins, 300, -200, false},
        {"add a negative amount", bottom + 5, &GameManager::addCoins, -100, bottom, false},
        {"add bones past the top", top - 1, &GameManager::addBones, top, top, true},
        {"sub bones past the bottom", 3, &GameManager::subBones, top, 0, true},
        {"sub the lowest int of bones", 3, &GameManager::subBones, bottom, top, true},
    };
    for (const Case& c : cases) {
        // Adds the row's name to the failures reported inside this pass, which is why the checks
        // below carry no label of their own.
        SCOPED_TRACE(c.name);
        // Start from the wanted total: add what is missing from zero.
        game->subCoins(game->getCoinCount());
        // Taking a total away from itself gives zero even when the previous row left it at a
        // limit.
        game->subBones(game->getBoneCount());
        if (c.bones) {
            game->addBones(c.start);
        } else {
            game->addCoins(c.start);
        }
        // The start value is reached with the same operations that are being tested, so it is
        // confirmed first. A wrong start would make the result below meaningless.
        ASSERT_EQ(c.bones ? game->getBoneCount() : game->getCoinCount(), c.start);
        (game->*c.op)(c.n);
        EXPECT_EQ(c.bones ? game->getBoneCount() : game->getCoinCount(), c.coins);
    }
    // A star at the top of the bone total keeps it there.
    game->addBones(top);
    vantelo_mzk::Notifier::postInt(GameManager::kGetStarNotification, 1);
    EXPECT_EQ(game->getBoneCount(), top);
}

namespace {
// Writes each callback as a short word into one list, so the order across different kinds of
// events can be compared and not just their number.
struct RecordingListener : GameManager::Listener {
    std::vector<std::string> calls;
    void GameManager_onLevelChange(int level) override { calls.push_back("level" + std::to_string(level)); }
    void GameManager_onDistanceFreezeChange(bool frozen) override { calls.push_back(frozen ? "frozen" : "thawed"); }
    void GameManager_onVehicleStart() override { calls.push_back("start"); }
    void GameManager_onVehicleStop() override { calls.push_back("stop"); }
};
} // namespace

TEST_F(GameManagerTest, ListenersHearVehicleChangesStopFirst)
{
    RecordingListener listener;
    GameManager::addListener(&listener);
    game->setSpecialState(GameManager::kSpecialStateCar);
    game->setSpecialState(GameManager::kSpecialStatePlane);
    game->setSpecialState(GameManager::kSpecialStateOnFoot);
    game->setSpecialState(GameManager::kSpecialStateMushroom);
    game->setLevel(4);
    game->freezeDistance();
    // The registration is shared by the class and refers to a local object, so it has to be taken
    // back before the test ends. The level change that follows must leave no trace in the list.
    GameManager::removeListener(&listener);
    game->setLevel(5);
    // On foot to car gives start; car to plane gives stop and then start; plane to on foot gives
    // stop. Entering the mushroom state from on foot gives nothing, as it does not count as a
    // vehicle.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"start", "stop", "start", "stop", "level4", "frozen"}));
}

TEST_F(GameManagerTest, BoxesPickAVehicleAndEndingsPickTheirTransition)
{
    struct Case {
        int kind;
        GameManager::SpecialState state;
        int transition;
    };
    // Each vehicle has a pair of neighbouring transitions, the even number for its start and the
    // next one for its end: 8 and 9, 6 and 7, 4 and 5.
    const Case cases[] = {{1, GameManager::kSpecialStateSubmarine, 8},
                          {2, GameManager::kSpecialStatePlane, 6},
                          {3, GameManager::kSpecialStateCar, 4}};
    EnvironmentTransitionsManager* transitions = EnvironmentTransitionsManager::sharedManager();
    for (const Case& c : cases) {
        // Back on foot before each box, so a vehicle left from the previous row cannot be mistaken
        // for this row's result.
        game->setSpecialState(GameManager::kSpecialStateOnFoot);
        game->getBox(c.kind);
        EXPECT_EQ(game->getSpecialState(), c.state);
        EXPECT_EQ(transitions->getLastRequestedTransition(), c.transition);
        game->specialEnd();
        EXPECT_EQ(game->getSpecialState(), GameManager::kSpecialStateOnFoot);
        EXPECT_EQ(transitions->getLastRequestedTransition(), c.transition + 1);
    }
    const std::size_t before = transitions->getRequestedTransitions().size();
    // An unknown kind changes neither the state nor the list of requested transitions. The list's
    // size is compared because its last entry alone would not reveal a repeated request.
    game->getBox(9);
    EXPECT_EQ(game->getSpecialState(), GameManager::kSpecialStateOnFoot);
    EXPECT_EQ(transitions->getRequestedTransitions().size(), before);

    // A box picked up draws its vehicle from the 48-bit generator: 5 mod 3 + 1 = 3, the car.
    pf::test::Rng::scriptLrand48({5});
    vantelo_mzk::Notifier::post(GameManager::kGetBoxNotification);
    EXPECT_EQ(game->getSpecialState(), GameManager::kSpecialStateCar);

    vantelo_mzk::Notifier::post(GameManager::kPickerGameEndNotification);
    EXPECT_EQ(game->getSpecialState(), GameManager::kSpecialStateEnded);
    EXPECT_FALSE(game->getGameRunning());
    EXPECT_EQ(transitions->getLastRequestedTransition(), 12);
}

TEST_F(GameManagerTest, RunFlagsFollowStartCatchReleaseAndRevive)
{
    EnvironmentManager* bricks = EnvironmentManager::sharedManager();
    // A starting count that differs from the later ones, so the change to 10 on a paid release and
    // to 0 on a revival can both be seen.
    bricks->addNbBricks(30);
    // Set beforehand to show that pressing play clears it.
    game->setendTimeVehicle(true);
    GameLayerPosts::playButtonPressed();
    EXPECT_TRUE(game->getGameRunning());
    EXPECT_FALSE(game->getendTimeVehicle());
    vantelo_mzk::Notifier::post(GameManager::kPlayerCatchedNotification);
    EXPECT_FALSE(game->getGameRunning());
    GameLayerPosts::releasePaid(3);
    EXPECT_TRUE(game->getGameRunning());
    EXPECT_EQ(bricks->getNbBricks(), 10);
    // The run is ended again before the revival, so that the running flag seen afterwards has to
    // come from the revival.
    game->gameEnd();
    game->resurect();
    EXPECT_TRUE(game->getGameRunning());
    EXPECT_EQ(game->getSpecialState(), GameManager::kSpecialStateOnFoot);
    EXPECT_EQ(bricks->getNbBricks(), 0);
    game->reset();
    EXPECT_FALSE(game->getGameRunning());
    EXPECT_FALSE(game->getStarted());
}

namespace {

// The game layer's game state: its own distance count scaled by a run
// multiplier, a distance set from outside, and totals loaded from a save.
class GameRulesDouble : public GameManager {
public:
    void update(float /*dt*/) override
    {
        Player* player = getWorld() ? getWorld()->getPlayer() : nullptr;
        if (!player) return;
        const float x = player->getPositionX();
        // Points are multiplied before they are added, so a change of the multiplier affects later
        // movement and not what has been counted already.
        if (!isDistanceFreeze() && getGameRunning()) m_runPixels += (x - m_lastPlayerX) * accelerator;
        const int metres = convertPixelsIntoDistance(static_cast<int>(m_runPixels));
        // The distance can only rise here, and no notification is posted for it.
        if (metres > m_distance) m_distance = metres;
        // Updated even while the distance is frozen or the run has stopped, so that movement
        // during that time is not added afterwards in one jump.
        m_lastPlayerX = x;
    }
    // Sets the point count alone. The distance in metres follows at the next update, and only if
    // the new value is higher than the current one.
    void setDistance(int metres) { m_runPixels = static_cast<float>(convertDistanceIntoPixels(metres)); }
    // Writes the inherited totals directly instead of going through the add methods, so loading a
    // save is not announced as coins or bones gained.
    void load(int coins, int bones, int catches)
    {
        m_coinCount = coins;
        m_boneCount = bones;
        m_nbCatch = catches;
    }
    float accelerator = 1.5f;
};

} // namespace

TEST_F(GameManagerTest, SubclassKeepsItsOwnDistanceCountAndLoadsTotalsSilently)
{
    auto* rules = new GameRulesDouble();
    rules->setWorld(world);
    clearPosts();
    rules->load(120, 7, 3);
    EXPECT_EQ(rules->getCoinCount(), 120);
    EXPECT_EQ(rules->getBoneCount(), 7);
    EXPECT_EQ(rules->getNbCatch(), 3);
    EXPECT_TRUE(postedNames().empty());

    // Movement is counted only in a running game, so this has to come before the updates.
    rules->setGameRunning(true);
    player()->setPositionX(0);
    rules->setDistance(10);
    // The 10 m were stored as 320 points. The player has not moved yet, so this update merely
    // turns them into metres.
    rules->update(kStep);
    EXPECT_EQ(rules->getDistance(), 10);
    // 64 points at 1.5 are 96 more: 416 points, 13 m.
    player()->setPositionX(64);
    rules->update(kStep);
    EXPECT_EQ(rules->getDistance(), 13);
    // A reset clears the distance of the run, whereas the loaded coin total survives it.
    rules->reset();
    EXPECT_EQ(rules->getDistance(), 0);
    EXPECT_EQ(rules->getCoinCount(), 120);
    rules->release();
}

TEST_F(GameManagerTest, HandlersThatReachThePlayerDoNothingWithoutOne)
{
    struct Handler {
        const char* label;
        const char* trigger; // the post that runs it, or none for a direct call
        void (*run)(GameManager*);
    };
    // The trigger is the single post expected in the recorder, since a handler that went on
    // without a player would add posts of its own. The two direct calls expect an empty list.
    const Handler handlers[] = {
        {"coin", GameManager::kGetCoinNotification,
         [](GameManager*) { vantelo_mzk::Notifier::postInt(GameManager::kGetCoinNotification, 1); }},
        {"left touch", GameManager::kLeftTouchNotification, [](GameManager*) { GameLayerPosts::touch(true, true); }},
        {"right touch", GameManager::kRightTouchNotification, [](GameManager*) { GameLayerPosts::touch(false, true); }},
        {"swipe", GameManager::kRightSlideTouchNotification, [](GameManager*) { GameLayerPosts::swipeRight(); }},
        {"startUbber", nullptr, [](GameManager* g) { EXPECT_FALSE(g->startUbber()); }},
        {"update", nullptr, [](GameManager* g) { g->update(1.0f / 60.0f); }},
    };
    // Fetched while the world and its player are still attached. The pointer is needed later to
    // inspect the player and to put it back.
    Player* runner = player();
    for (bool noWorld : {true, false}) {
        for (const Handler& h : handlers) {
            game->reset();
            // With a sausage available, a swipe would normally start the super state. That it does
            // not can then be put down to the missing player.
            game->setCurrentSausageCount(1);
            // 20 m past the distance count's base.
            runner->setPositionX(640);
            if (noWorld)
                game->setWorld(nullptr);
            else
                world->setPlayer(nullptr);
            // Detaching and resetting may post as well, so the recorder is emptied immediately
            // before the handler runs.
            clearPosts();
            h.run(game);
            const std::string context = std::string(h.label) + (noWorld ? ", no world" : ", no player");
            EXPECT_EQ(postedNames(), h.trigger ? std::vector<std::string>{h.trigger} : std::vector<std::string>{})
                << context;
            EXPECT_EQ(game->getCurrentCoinCount(), 0) << context;
            EXPECT_EQ(game->getCurrentSausageCount(), 1) << context;
            EXPECT_EQ(game->getDistance(), 0) << context;
            EXPECT_FALSE(runner->isDoJump() || runner->getDoSlide() || runner->isUber()) << context;
            // Whatever was detached is attached again at the end of each pass, so the next handler
            // starts from a complete setup.
            if (noWorld)
                game->setWorld(world);
            else
                world->setPlayer(runner);
        }
    }
}
