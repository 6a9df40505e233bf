// The run's economy in the game rules: coin values, the sausage gauge and the
// costume draws, the currencies with their counters and analytics, the shark
// puzzle and the musketeer collection, milestone rewards, mushrooms, levels.
#include "App/BGameManager.h"

#include "App/BGameSaveDocument.h"
#include "Run/BPlayer.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"
#include "Progression/MilestonesManager.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "core/World.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "player/Player.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/system/Random.h"
#include "pf/test/BridgePeer.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantelo_mzk::GameManager;
using Lines = std::vector<std::string>;

// The game's save document and catalogue, a world with a runner, and every
// post recorded by name with its integer payload.
class Economy : public testing::Test {
protected:
    // The order matters: the document is loaded before the game and the catalogue read from it,
    // and the world has its runner before the game receives it. After release() the fixture uses
    // the world without a reference of its own. The spy is set last, so posts made during set-up
    // are not recorded.
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        document->load();
        game = BGameManager::sharedBManager();
        ItemsManager::sharedItemsManager()->init();
        world = new vantelo_mzk::World();
        world->init();
        runner = vantelo_mzk::Player::create();
        world->addChild(runner);
        world->setPlayer(runner);
        game->setWorld(world);
        world->release();
        game->reset();
        // A load reads the tutorial flag: past the tutorial unless a test says otherwise.
        userData()["ftuIsCompleted2"] = true;
        game->setFtuIsCompleted(true);
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            // A post with an integer payload is stored as "update_coins 3", any other as its bare
            // name. postsOf() relies on this form.
            auto* number = dynamic_cast<pf::Integer*>(object);
            posts.push_back(number ? name + " " + std::to_string(number->getValue()) : name);
        });
    }

    // The spy captures this fixture and must be gone before it is destroyed. Resetting the
    // generator drops scripted draws a failed test left over, which would otherwise feed the next
    // one.
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        pf::test::Rng::reset();
        game->setWorld(nullptr);
    }

    // A live reference into the document: writing through it changes what the next load() or
    // init() reads, not what the game already holds. A missing key is created on access.
    Json::Value& userData() { return document->getDocument()["userData"]; }

    // Null when the catalogue has no such costume. The tests use the result directly, so they
    // depend on the costumes they name being listed.
    Suit* suit(Suit::SuitIdentifier identifier)
    {
        const auto& suits = ItemsManager::sharedItemsManager()->getSuitList();
        const auto found = suits.find(identifier);
        return found == suits.end() ? nullptr : found->second;
    }

    // Wears the costume without saving (the change itself is tested apart).
    void wear(Suit::SuitIdentifier identifier)
    {
        // The document stores the costume's catalogue index, not its enum value, with 0 for no
        // costume.
        userData()["CurrentSuit"] = identifier == Suit::kSuitNone ? 0 : suit(identifier)->getIndex();
        userData()["version"] = 7;
        game->load();
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on with the
        // wrong costume and reports that too.
        ASSERT_EQ(identifier, game->getCurrentSuit());
    }

    // The second init() makes the manager read the changed document; the write alone would not
    // reach it.
    void setItemCount(const char* name, int count)
    {
        userData()["items"][name] = count;
        ItemsManager::sharedItemsManager()->init();
    }

    void inEnvironment(const char* name)
    {
        vantelo_mzk::EnvironmentManager* manager = vantelo_mzk::EnvironmentManager::sharedManager();
        // A reference into the map, which creates a null slot for a new name, so the assignment
        // below is remembered. Going clouds, beach, clouds thus makes two environments and returns
        // to the first. The local name hides the fixture's own environment.
        vantelo_mzk::Environment*& environment = environments[name];
        if (!environment) {
            // The manager keeps it.
            environment = new vantelo_mzk::Environment(name, 0);
            manager->addAvailableEnvironment(environment);
            environment->release();
        }
        manager->setNextEnvironement(environment);
        manager->proceedToNextEnvironment();
        ASSERT_EQ(name, manager->getCurrentEnvironment()->getName());
    }

    // Goes through the notification centre, so the game's own observer does the counting, as it
    // would in a run.
    void pickCoin(int value = 1)
    {
        pf::NotificationCenter::shared()->postNotification(GameManager::kGetCoinNotification,
                                                           pf::Integer::create(value));
    }

    void pickSausage(int count = 1)
    {
        pf::NotificationCenter::shared()->postNotification(
            GameManager::kGetSausageNotification,
            vantelo_mzk::SausageCollideComponentNotificationObject::create(pf::Point(0, 0), count));
    }

    // The space in the prefix keeps longer names apart: asking for "update_sausages" does not
    // return "update_sausagesSuit 1". Posts come back in the order they were made.
    Lines postsOf(const std::string& name) const
    {
        Lines found;
        for (const std::string& post : posts)
            if (post == name || post.rfind(name + " ", 0) == 0) found.push_back(post);
        return found;
    }

    // A copy of the queue at this moment. Tests note its size first and later look at what came
    // after that index.
    static std::vector<kz::KZInsightsEvent> events()
    {
        return kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
    }
    // EID and value text of the events queued since `from`.
    static Lines eventsSince(std::size_t from)
    {
        // An event whose value is not a string gives its id alone, so "id 120" is a coin event
        // with its amount and a bare id carries no text.
        Lines lines;
        const auto all = events();
        for (std::size_t i = from; i < all.size(); ++i)
            lines.push_back(std::to_string(all[i].getEID()) +
                            (all[i].getEV().isString() ? " " + all[i].getEV().asString() : std::string()));
        return lines;
    }

    // The web-analytics calls of a method since the peer was last cleared.
    static Lines analytics(const char* method, const char* key)
    {
        // Messages with an index become "4=20", index first and value second; those without one,
        // such as a screen view, give the bare value.
        Lines lines;
        for (const auto& message : pf::test::BridgePeer::shared()->sent("googleanalytics", method))
            lines.push_back((message.params.isMember("index") ? message.params["index"].asString() + "=" : "") +
                            message.params[key].asString());
        return lines;
    }

    // Reads the save file back.
    Json::Value savedUserData() const
    {
        // Looks at the file and not at the document in memory, so an expectation on the result
        // fails when the game changed its state but did not save.
        std::string text;
        bool suspect = true;
        EXPECT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        return gametest::parse(text)["userData"];
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    vantelo_mzk::World* world = nullptr;
    // Like the world, a plain pointer that owns nothing: the runner stays alive as the world's
    // child.
    vantelo_mzk::Player* runner = nullptr;
    Lines posts;
    std::map<std::string, vantelo_mzk::Environment*> environments;
};

// ---- coin values ----

struct CoinCase {
    const char* name;
    Suit::SuitIdentifier suit;
    const char* environment;
    // Whether the runner holds the coin doubler.
    bool doubler;
    int coins;    // picked up, each worth 1
    int runCoins; // the run's coin counter after them
    // The payload of the last increment post, that is, what the final coin was worth.
    int lastIncrement;
};

// Each table row runs with a fresh set-up, so coins and the clouds count do not carry over from
// the row before.
class CoinValue : public Economy, public testing::WithParamInterface<CoinCase> {};

// Checks the same pickups from four sides: the run's counter, the increment posts, the running
// total post and the doubler's post, which comes once per coin with the doubler and not at all
// without it. The increment count is asserted first because back() on an empty list is undefined.
TEST_P(CoinValue, FollowsTheDoublerAndTheCloudsCostume)
{
    const CoinCase& c = GetParam();
    wear(c.suit);
    inEnvironment(c.environment);
    if (c.doubler) runner->setItem(vantelo_mzk::Player::kPlayerItemCoinDoubler);
    for (int i = 0; i < c.coins; ++i)
        pickCoin();
    EXPECT_EQ(c.runCoins, game->getCurrentCoinCount());
    const Lines increments = postsOf(GameManager::kGetCoinIncrementNotification);
    ASSERT_EQ(static_cast<std::size_t>(c.coins), increments.size());
    EXPECT_EQ(std::string(GameManager::kGetCoinIncrementNotification) + " " + std::to_string(c.lastIncrement),
              increments.back());
    EXPECT_EQ(std::string("update_coins ") + std::to_string(c.runCoins), postsOf("update_coins").back());
    EXPECT_EQ(c.doubler ? static_cast<std::size_t>(c.coins) : 0u, postsOf(GameManager::kGetCoinsX2Notification).size());
}

// In the clouds the chicken's 15th and 30th coins bring 50 on top of their own 1. Fifteen coins
// give 14 + 51 = 65 and thirty give 28 + 102 = 130. The doubler applies after the bonus: (1 + 50)
// * 2 = 102 for the last coin, with the other 14 worth 2 each. Outside the clouds, or in another
// costume, a coin stays at 1.
const CoinCase kCoinCases[] = {
    {"Plain", Suit::kSuitNone, "beach", false, 3, 3, 1},
    {"Doubled", Suit::kSuitNone, "beach", true, 3, 6, 2},
    {"ChickenOutsideTheClouds", Suit::kSuitEasterChicken, "beach", false, 15, 15, 1},
    {"ChickenFifteenthCoinInTheClouds", Suit::kSuitEasterChicken, "clouds", false, 15, 14 + 51, 51},
    {"ChickenThirtiethCoin", Suit::kSuitEasterChicken, "clouds", false, 30, 28 + 2 * 51, 51},
    {"ChickenBonusDoubled", Suit::kSuitEasterChicken, "clouds", true, 15, 2 * 14 + 2 * 51, 102},
    {"OtherCostumeInTheClouds", Suit::kSuitViking, "clouds", false, 15, 15, 1},
};

// GoogleTest builds test names from this field, so the names must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(BGameManager, CoinValue, testing::ValuesIn(kCoinCases),
                         [](const testing::TestParamInfo<CoinCase>& info) { return info.param.name; });

TEST_F(Economy, TheCloudsCoinCountSurvivesLeavingTheCloudsUntilTheReset)
{
    // Ten coins in the clouds, ten on the beach and five more in the clouds make 25 picked up, of
    // which 15 count towards the bonus. If leaving the clouds cleared the count, or beach coins
    // were added to it, no 50 would show.
    wear(Suit::kSuitEasterChicken);
    inEnvironment("clouds");
    for (int i = 0; i < 10; ++i)
        pickCoin();
    inEnvironment("beach");
    for (int i = 0; i < 10; ++i)
        pickCoin();
    inEnvironment("clouds");
    for (int i = 0; i < 5; ++i)
        pickCoin();
    EXPECT_EQ(25 + 50, game->getCurrentCoinCount()) << "the 15th coin counted in the clouds";

    game->reset();
    // Costume and clouds are still in force after the reset, so 14 coins are worth 14 and the next
    // brings 1 + 50.
    for (int i = 0; i < 14; ++i)
        pickCoin();
    EXPECT_EQ(14, game->getCurrentCoinCount()) << "the reset starts the count again";
    pickCoin();
    EXPECT_EQ(15 + 50, game->getCurrentCoinCount());
}

// ---- the sausage gauge ----

TEST_F(Economy, AFullGaugeRefusesAPickupAndTellsOnlyARunnerOnFoot)
{
    // The gauge holds one more than the "uber" level: 1 at level 0, 2 at level 1, 4 at level 3.
    // The first pickup fills it, so the second is refused with a notice and without an update
    // post.
    setItemCount("uber", 0); // capacity 1
    pickSausage();
    EXPECT_EQ(1, game->getCurrentSausageCount());
    EXPECT_EQ(1u, postsOf(GameManager::kUpdateSausagesNotification).size());

    pickSausage();
    EXPECT_EQ(1, game->getCurrentSausageCount());
    EXPECT_EQ(1u, postsOf(GameManager::kUpdateSausagesNotification).size());
    EXPECT_EQ(1u, postsOf(BGameManager::kCantEatMoreSausageNotification).size());

    // The notice count must stay at the 1 from the refusal on foot; the pickup is still refused in
    // the car.
    runner->setSpecialState(GameManager::kSpecialStateCar);
    pickSausage();
    EXPECT_EQ(1u, postsOf(BGameManager::kCantEatMoreSausageNotification).size()) << "not told in a vehicle";

    // The test is held plus the pickup's count, though one sausage is added.
    game->reset();
    setItemCount("uber", 2);
    // Level 2 holds 3. A pickup of 4 on an empty gauge fails as 0 + 4 is over 3, while a pickup of
    // 3 just fits and then adds a single sausage.
    pickSausage(4);
    EXPECT_EQ(0, game->getCurrentSausageCount());
    pickSausage(3);
    EXPECT_EQ(1, game->getCurrentSausageCount());
}

struct VikingCase {
    const char* name;
    int uberLevel;
    int held;
    // The raw scripted value, before the game reduces it.
    long draw;
    int expected;
};

// A draw of 0 to 30 after the modulo earns a second sausage, so 130 counts as 30 and pays. Level 1
// holds 2: from 0 held, pickup and bonus fill it exactly; from 1 held, the pickup takes the last
// place and the bonus is dropped.
TEST_F(Economy, TheVikingsBonusSausageNeverGoesOverTheCapacity)
{
    wear(Suit::kSuitViking);
    const VikingCase cases[] = {
        {"draw 30 gives the bonus", 3, 0, 30, 2},       {"draw 31 does not", 3, 0, 31, 1},
        {"the draw is taken modulo 100", 3, 0, 130, 2}, {"the bonus fills the last place", 1, 0, 0, 2},
        {"no place left for the bonus", 1, 1, 0, 2},
    };
    for (const VikingCase& c : cases) {
        SCOPED_TRACE(c.name);
        game->reset();
        setItemCount("uber", c.uberLevel);
        game->setCurrentSausageCount(c.held);
        // Clears what the set-up of this case posted, so the count below covers the pickup alone.
        posts.clear();
        pf::test::Rng::scriptLrand48({c.draw});
        pickSausage();
        EXPECT_EQ(c.expected, game->getCurrentSausageCount());
        // One update post per sausage really added: 2 with the bonus from an empty gauge, 1 when
        // only the pickup fitted.
        EXPECT_EQ(static_cast<std::size_t>(c.expected - c.held),
                  postsOf(GameManager::kUpdateSausagesNotification).size());
        // The draw is used up even when no place is left for the bonus, so a change that skips it
        // there would fail here and shift later draws.
        EXPECT_EQ(0u, pf::test::Rng::pending());
    }
}

struct SuitSausageCase {
    const char* name;
    Suit::SuitIdentifier suit;
    int uberLevel;
    // A value of -1 scripts nothing, for the costumes that are not expected to draw.
    long draw; // scripted for the mexican costume
    // Sausages that found room in the gauge; the next field counts those drawn beyond it.
    int granted;
    int lost;
};

// The Mexican costume draws modulo 101: 0 to 49 gives 1, 50 to 79 gives 2, 80 and up gives 3, so
// 201 becomes 100 and gives 3. At level 0 there is one place, so of three drawn 1 is granted and 2
// are lost. The musketeer needs no draw and fills all 4 places of level 3.
TEST_F(Economy, TheCostumesRunStartSausages)
{
    const SuitSausageCase cases[] = {
        {"mexican draws 1", Suit::kSuitMexican, 3, 49, 1, 0},
        {"mexican draws 2 from 50", Suit::kSuitMexican, 3, 50, 2, 0},
        {"mexican draws 2 up to 79", Suit::kSuitMexican, 3, 79, 2, 0},
        {"mexican draws 3 from 80", Suit::kSuitMexican, 3, 80, 3, 0},
        {"the draw is taken modulo 101", Suit::kSuitMexican, 3, 101 + 100, 3, 0},
        {"three drawn, one place", Suit::kSuitMexican, 0, 100, 1, 2},
        {"musketeer fills the gauge", Suit::kSuitMusketeer, 3, -1, 4, 0},
        {"other costumes give none", Suit::kSuitViking, 3, -1, 0, 0},
    };
    for (const SuitSausageCase& c : cases) {
        SCOPED_TRACE(c.name);
        wear(c.suit);
        setItemCount("uber", c.uberLevel);
        // No case expects 9, so both results must be written by the call; a value left from the
        // previous case cannot pass.
        game->setNbSausageUnLockSuit(9);
        game->setNbSausageloseSuit(9);
        if (c.draw >= 0) pf::test::Rng::scriptLrand48({c.draw});
        game->addSausageSuit();
        EXPECT_EQ(c.granted, game->getNbSausageUnLockSuit());
        EXPECT_EQ(c.lost, game->getNbSausageloseSuit());
        EXPECT_EQ(0u, pf::test::Rng::pending());
    }

    // The tutorial run gets none and leaves the last values.
    wear(Suit::kSuitMusketeer);
    game->setFtuIsCompleted(false);
    game->addSausageSuit();
    EXPECT_EQ(0, game->getNbSausageUnLockSuit());
    // The 0 above is also what the last table case left behind. Setting 7 shows that the tutorial
    // call leaves the value alone and does not write a 0.
    game->setNbSausageUnLockSuit(7);
    game->addSausageSuit();
    EXPECT_EQ(7, game->getNbSausageUnLockSuit());
}

TEST_F(Economy, OneSausageMoreUpToTheCapacity)
{
    // Level 1 holds 2, so the third call neither adds nor posts; the two posts carry the numbers 1
    // and 2.
    setItemCount("uber", 1);
    game->addOneSausage();
    game->addOneSausage();
    game->addOneSausage();
    EXPECT_EQ(2, game->getCurrentSausageCount());
    EXPECT_EQ((Lines{"update_sausagesSuit 1", "update_sausagesSuit 2"}), postsOf("update_sausagesSuit"));
}

TEST_F(Economy, TheSuperStateCountsItsStartsAndItsClick)
{
    // Taken before the refused start, so the single event expected at the end also shows that a
    // start without a sausage queues nothing. The refusal leaves the session count at 0, and the
    // accepted start uses up the sausage.
    const std::size_t before = events().size();
    EXPECT_FALSE(game->startUbber()) << "no sausage";
    EXPECT_EQ(0, game->getUbberActivationCountPerSession());
    game->setCurrentSausageCount(1);
    EXPECT_TRUE(game->startUbber());
    EXPECT_EQ(1, game->getUbberActivationCountPerSession());
    EXPECT_EQ(0, game->getCurrentSausageCount());
    EXPECT_EQ(Lines{std::to_string(kz::KZInsightsEventFactory::kActionGame + 20)}, eventsSince(before));
}

// ---- currencies ----

TEST_F(Economy, EachCurrencyOperationCountsWhatWasAskedAndTellsTheAnalytics)
{
    pf::test::BridgePeer::shared()->clear();
    // Earned before the event mark is taken: these 20 bones appear in the lifetime count (20 + 7 =
    // 27), the metrics and the posts, but not in the events compared below.
    game->addBones(20);
    const std::size_t before = events().size();
    game->addCoins(120);
    game->subCoins(500); // below 0: coins are not floored
    game->addBones(7);
    game->subBones(50); // floored at 0
    // Coins go 0 + 120 - 500 = -380, while bones go 27 - 50 and stop at 0.
    EXPECT_EQ(-380, game->getCoinCount());
    EXPECT_EQ(0, game->getBoneCount());
    EXPECT_EQ(120u, game->getAccumulatedCoinsEarned());
    EXPECT_EQ(500u, game->getAccumulatedCoinsSpent());
    EXPECT_EQ(27u, game->getAccumulatedBonesEarned());
    EXPECT_EQ(50u, game->getAccumulatedBonesSpent()) << "the amount asked for, not the amount taken";

    // The bone events use the id one above the matching coin event.
    const int earn = kz::KZInsightsEventFactory::kEarn;
    const int spend = kz::KZInsightsEventFactory::kSpend;
    EXPECT_EQ((Lines{std::to_string(earn) + " 120", std::to_string(spend) + " 500", std::to_string(earn + 1) + " 7",
                     std::to_string(spend + 1) + " 50"}),
              eventsSince(before));
    // Index 3 is coins earned, 4 bones earned, 5 coins spent and 6 bones spent. The value is the
    // amount of that one operation, not a running total.
    EXPECT_EQ((Lines{"4=20", "3=120", "5=500", "4=7", "6=50"}), analytics("setCustomMetric", "metric"));
    // Compares the whole list, so each of the five operations must post exactly once, in call
    // order, with no integer payload and nothing else between.
    EXPECT_EQ((Lines{GameManager::kBoneCountUpdatedNotification, GameManager::kCoinCountUpdatedNotification,
                     GameManager::kCoinCountUpdatedNotification, GameManager::kBoneCountUpdatedNotification,
                     GameManager::kBoneCountUpdatedNotification}),
              posts);
}

TEST_F(Economy, TotalsAndLifetimeCountersStopAtTheirLimits)
{
    const int top = std::numeric_limits<int>::max();
    // Starts 10 short of the limit, so the first large spend would already wrap an unsigned
    // counter. The coin total reaches one above the int minimum with the first spend and must stop
    // at the minimum with the second.
    game->setAccumulatedCoinsSpent(std::numeric_limits<unsigned int>::max() - 10);
    game->subCoins(top);
    game->subCoins(top);
    EXPECT_EQ(std::numeric_limits<int>::min(), game->getCoinCount()) << "no wrap to a large total";
    EXPECT_EQ(std::numeric_limits<unsigned int>::max(), game->getAccumulatedCoinsSpent());
    // Three additions are needed. From the int minimum the total goes to -1, then to one below the
    // maximum, and the third must stop at the maximum. The earned counter stands one below its own
    // limit after two and reaches it with the third.
    game->addCoins(top);
    game->addCoins(top);
    game->addCoins(top);
    EXPECT_EQ(top, game->getCoinCount());
    EXPECT_EQ(std::numeric_limits<unsigned int>::max(), game->getAccumulatedCoinsEarned());

    game->addBones(top);
    game->addBones(5);
    EXPECT_EQ(top, game->getBoneCount());
    // The first call empties the total; the other two take nothing but still count as spent, which
    // carries the lifetime counter to its limit.
    game->subBones(top);
    game->subBones(top);
    game->subBones(top);
    EXPECT_EQ(0, game->getBoneCount());
    EXPECT_EQ(std::numeric_limits<unsigned int>::max(), game->getAccumulatedBonesSpent());
}

// ---- costumes and collections ----

struct CostumeListener : BGameManager::BListener {
    void BGameManager_onCostumeChange(Suit::SuitIdentifier suit) override { seen.push_back(suit); }
    // Keeps each call in order, so a second notice for one change would show up as an extra
    // element.
    std::vector<Suit::SuitIdentifier> seen;
};

TEST_F(Economy, ChangingTheCostumeTellsTheListenersAndSaves)
{
    // Lives on the stack, so it must be removed from the static listener list before the test
    // ends. The single expected entry shows that one change tells the listener once.
    CostumeListener listener;
    BGameManager::addListener(&listener);
    game->changeCurrentSuit(Suit::kSuitPirate);
    BGameManager::removeListener(&listener);
    EXPECT_EQ(std::vector<Suit::SuitIdentifier>{Suit::kSuitPirate}, listener.seen);
    EXPECT_EQ(suit(Suit::kSuitPirate)->getIndex(), savedUserData()["CurrentSuit"].asInt());
}

// Prices the costume so that a second purchase would show in the coins.
void price(BGameSaveDocument* document, const char* name, int coins)
{
    // Works on a copy of the rows, which is why it is set back and the manager initialised again.
    // A name that matches no row changes no price.
    Json::Value items = document->getItems();
    for (Json::Value& row : items)
        if (row["name"].asString() == name) row["price_1"] = coins;
    document->setItems(items);
    ItemsManager::sharedItemsManager()->init();
}

TEST_F(Economy, SharkPiecesAreDrawnFromTheMissingOnesAndTheTwelfthBuysTheCostumeOnce)
{
    // At 300 out of 1000 coins one purchase leaves 700 and a second would leave 400, so the coin
    // total tells how often the costume was bought.
    price(document, "shark", 300);
    userData()["coinCount"] = 1000;
    userData()["nbPiecesShark"] = gametest::parse("[1, 2, 3]");
    userData()["version"] = 7;
    game->load();
    // Missing 4 to 12: a draw of 11 is 11 % 9 = 2, the piece 6.
    pf::test::Rng::scriptLrand48({11});
    game->addPiecesShark();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 6}), game->getNbPiecesShark());

    // Eleven pieces, then the twelfth.
    userData()["nbPiecesShark"] = gametest::parse("[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12]");
    // The load replaces the four pieces held so far with the eleven from the document.
    game->load();
    Suit* shark = suit(Suit::kSuitShark);
    ASSERT_TRUE(shark->getIsLock());
    // Only piece 11 is missing, so any draw picks it: 5 % 1 is 0, the first of one. Being the
    // twelfth, it also unlocks and buys the costume.
    pf::test::Rng::scriptLrand48({5});
    game->addPiecesShark();
    EXPECT_EQ(11, game->getNbPiecesShark().back());
    EXPECT_FALSE(shark->getIsLock());
    EXPECT_TRUE(shark->getIsBought());
    EXPECT_EQ(700, game->getCoinCount());

    game->addPiecesShark(); // all owned: nothing
    EXPECT_EQ(12u, game->getNbPiecesShark().size());
    EXPECT_EQ(700, game->getCoinCount());
    EXPECT_EQ(0u, pf::test::Rng::pending());
}

TEST_F(Economy, TheFifthMusketeerObjectBuysTheCostumeAndLaterOnesChargeNothing)
{
    // At 250 out of 1000, one purchase leaves 750. The count starts at 4, one short of the object
    // that completes the set.
    price(document, "musketeer", 250);
    userData()["coinCount"] = 1000;
    userData()["musketeerObjects"] = 4;
    userData()["version"] = 7;
    game->load();
    Suit* musketeer = suit(Suit::kSuitMusketeer);
    ASSERT_FALSE(musketeer->getIsBought());

    // Calls the collision callback directly. It gets null, so the handler must count the object
    // without looking at its argument.
    game->MusketeerCollideComponent_collid(nullptr);
    EXPECT_EQ(5, game->getmusketeerObjects());
    EXPECT_FALSE(musketeer->getIsLock());
    EXPECT_TRUE(musketeer->getIsBought());
    EXPECT_EQ(750, game->getCoinCount());
    // Goes from 5 to 7 with the costume owned: the count keeps rising past the goal and the coins
    // must not move.
    game->addMusketeerObjects(2);
    EXPECT_EQ(7, game->getmusketeerObjects());
    EXPECT_EQ(750, game->getCoinCount()) << "a costume owned is never charged again";
}

// ---- milestones ----

// One milestone whose single group always pays 120 coins, 2 "booster2"
// mushrooms and 15 bones, and unlocks the pirate costume.
const char* const kMilestones = R"([{"id": 4, "distance": 500, "multiplier": 0.5, "suit": "pirate", "reward": [
    {"probability": 1, "coins": [{"probability": 1, "quantity": 120}],
     "boosters": [{"probability": 1, "type": "booster2", "quantity": 2}],
     "bones": [{"probability": 1, "quantity": 15}]}]}])";

struct MilestoneCase {
    const char* name;
    // JSON text, parsed into the save document before the load.
    const char* pieces; // owned before
    bool sharkPiece;
    int bones;
    // Only the number of pieces is compared: the draw is not scripted, so which piece comes is
    // left open.
    std::size_t piecesAfter;
};

class MilestoneReward : public Economy, public testing::WithParamInterface<MilestoneCase> {};

// The same reward is paid in two ways. With pieces still missing, a shark piece takes the place of
// the 15 bones, so bones stay 0 and the pieces go from 1 to 2. With all 12 owned the bones are
// paid and the pieces stay at 12. Coins, mushrooms and the costume do not depend on this.
TEST_P(MilestoneReward, PaysCoinsMushroomsAndBonesOrASharkPiece)
{
    const MilestoneCase& c = GetParam();
    userData()["nbPiecesShark"] = gametest::parse(c.pieces);
    userData()["version"] = 7;
    game->load();
    MilestonesManager::sharedManager()->load(gametest::parse(kMilestones));
    Milestone* milestone = MilestonesManager::sharedManager()->getById(4);
    ASSERT_NE(nullptr, milestone);
    setItemCount("mushroom2", 1);
    Suit* pirate = suit(Suit::kSuitPirate);
    const std::size_t before = events().size();

    game->addMilestone(milestone);

    ASSERT_EQ(1u, game->getMilestoneRewards()->size());
    EXPECT_EQ(c.sharkPiece, game->getMilestoneRewards()->back().sharkPiece);
    EXPECT_EQ(std::vector<int>{4}, game->getMilestonesID());
    EXPECT_EQ(120, game->getCoinCount());
    EXPECT_EQ(c.bones, game->getBoneCount());
    EXPECT_EQ(c.piecesAfter, game->getNbPiecesShark().size());
    // The "booster2" reward is stored as the "mushroom2" item: 1 owned before plus 2 paid gives 3.
    EXPECT_EQ(3, ItemsManager::sharedItemsManager()->getCurrentItemStateByName("mushroom2"));
    EXPECT_FALSE(pirate->getIsLock());
    EXPECT_FALSE(pirate->getIsBought()) << "unlocked, not bought";
    const auto all = events();
    // Makes sure something was queued since the mark, so that back() is not an older event. The
    // milestone event has to be the last one queued.
    ASSERT_GT(all.size(), before);
    const kz::KZInsightsEvent& milestoneEvent = all.back();
    // The id is the milestone's own id added to a base, here 46004.
    EXPECT_EQ(46000 + 4, milestoneEvent.getEID());
    EXPECT_EQ(120, milestoneEvent.getEV()["coins"].asInt());
    EXPECT_EQ(2, milestoneEvent.getEV()["mushrooms"].asInt());
    // Reported as 15 in both cases, even where a shark piece was given and the bone total stayed
    // at 0.
    EXPECT_EQ(15, milestoneEvent.getEV()["bones"].asInt());
    EXPECT_EQ(pirate->getIndex(), milestoneEvent.getEV()["suit"].asInt());
    EXPECT_FLOAT_EQ(1.0f, game->getAccelerator()) << "the display adds the multiplier";
}

const MilestoneCase kMilestoneCases[] = {
    {"SharkPieceInsteadOfBones", "[1]", true, 0, 2},
    {"BonesOnceThePuzzleIsDone", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]", false, 15, 12},
};

INSTANTIATE_TEST_SUITE_P(BGameManager, MilestoneReward, testing::ValuesIn(kMilestoneCases),
                         [](const testing::TestParamInfo<MilestoneCase>& info) { return info.param.name; });

TEST_F(Economy, TheMilestoneStopFreezesTheDistanceAndEndsAMushroomRun)
{
    // The runner is on foot here, so the stop freezes the distance but must not ask for the HUD to
    // come back.
    game->milestonesManagerStopPassCallback(nullptr, nullptr);
    EXPECT_TRUE(game->isDistanceFreeze());
    EXPECT_TRUE(postsOf(BGameManager::kHUDDefaultShowHUDAfterMush).empty());

    // The hero himself in the clouds.
    BPlayer* hero = BPlayer::create();
    ASSERT_NE(nullptr, hero);
    world->addChild(hero);
    world->setPlayer(hero);
    game->startMushroom();
    hero->setSpecialState(GameManager::kSpecialStateMushroom);
    // Undoes the first freeze; without it the next check on the frozen distance would pass
    // whatever the second stop did.
    game->unfreezeDistance();
    game->milestonesManagerStopPassCallback(nullptr, nullptr);
    EXPECT_TRUE(game->isDistanceFreeze());
    // The hero and the game both report the state, and the stop must bring the two back to foot
    // together.
    EXPECT_EQ(GameManager::kSpecialStateOnFoot, hero->getSpecialState());
    EXPECT_EQ(GameManager::kSpecialStateOnFoot, game->getSpecialState());
    EXPECT_EQ(1u, postsOf(BGameManager::kHUDDefaultShowHUDAfterMush).size());
}

// ---- mushrooms and levels ----

TEST_F(Economy, EatingAMushroomEnablesBannersAndUsesOneSaved)
{
    setItemCount("mushroom3", 2);
    // The number picks the item "mushroom3", whose count drops from 2 to 1 in the manager and in
    // the save file.
    game->eatMushroom(3);
    EXPECT_TRUE(game->getBeginNotif());
    EXPECT_EQ(1, ItemsManager::sharedItemsManager()->getCurrentItemStateByName("mushroom3"));
    EXPECT_EQ(1, savedUserData()["items"]["mushroom3"].asInt());

    // Cleared first because the earlier call set it; only then does a false flag show that the
    // unknown number 4 did nothing.
    game->setBeginNotif(false);
    game->eatMushroom(4);
    EXPECT_FALSE(game->getBeginNotif()) << "no such mushroom: nothing happens";
}

// Collects level notices; the test expects this list to stay empty, since levelUp() does not go
// through them.
struct LevelListener : BGameManager::BListener {
    void GameManager_onLevelChange(int level) override { seen.push_back(level); }
    std::vector<int> seen;
};

TEST_F(Economy, LevelUpSavesTellsTheAnalyticsAndRefreshesTheDailyChallengeAtLevelTwo)
{
    LevelListener listener;
    BGameManager::addListener(&listener);
    pf::test::BridgePeer::shared()->clear();
    const std::size_t before = events().size();
    // The game starts at level 1, so the two calls reach levels 2 and 3. The update posts are
    // copied between them, so that those of level 2 can be told from those of level 3.
    game->levelUp();
    const Lines afterTwo = postsOf("DailyChallengeManager::kDailyChallengeHasBeenUpdatedNotification");
    game->levelUp();
    BGameManager::removeListener(&listener);

    EXPECT_EQ(3, game->getLevel());
    EXPECT_TRUE(listener.seen.empty()) << "a level-up is set directly";
    EXPECT_EQ(3, savedUserData()["currentLevel"].asInt());
    const int reach = kz::KZInsightsEventFactory::kReachLevel;
    EXPECT_EQ((Lines{std::to_string(reach + 2), std::to_string(reach + 3)}), eventsSince(before));
    EXPECT_EQ((Lines{"app/play/levelup?lvl=2", "app/play/levelup?lvl=3"}), analytics("sendView", "screen"));
    // A level-up sends two dimensions, index 3 with the new level and index 7 with 0.
    EXPECT_EQ((Lines{"3=2", "7=0", "3=3", "7=0"}), analytics("setCustomDimension", "dimension"));
    EXPECT_FALSE(afterTwo.empty()) << "level 2 refreshes the daily challenge";
    // The list still holds the posts of level 2, so an equal size means that level 3 added none.
    EXPECT_EQ(afterTwo.size(), postsOf("DailyChallengeManager::kDailyChallengeHasBeenUpdatedNotification").size())
        << "level 3 does not";

    game->addLevelProgression(4);
    // The two level-ups leave a progression of 2, and the 4 are added on top of it.
    EXPECT_EQ(2 + 4, game->getLevelProgression());
}

TEST_F(Economy, ALevelOrMilestonePastTheAnalyticsRangeIsLoggedNotReported)
{
    // One below the limit, so a single level-up steps out of the range. The level itself must
    // still rise to 1000; only the report is dropped.
    game->setLevel(999);
    const std::size_t before = events().size();
    game->levelUp();
    EXPECT_EQ(1000, game->getLevel());
    EXPECT_TRUE(pf::LogCapture::androidContains("level 1000 is out of the analytics' range"));

    MilestonesManager::sharedManager()->load(gametest::parse(R"([{"id": 1000, "distance": 9000}])"));
    game->addMilestone(MilestonesManager::sharedManager()->getById(1000));
    // The milestone is recorded in the run although its event is not sent.
    EXPECT_EQ(std::vector<int>{1000}, game->getMilestonesID());
    EXPECT_TRUE(pf::LogCapture::androidContains("milestone 1000 is out of the analytics' range"));
    const auto all = events();
    // Other events may be queued along the way, so the loop looks for the two forbidden ids and
    // does not expect an empty list.
    for (std::size_t i = before; i < all.size(); ++i) {
        EXPECT_NE(kz::KZInsightsEventFactory::kReachLevel + 1000, all[i].getEID());
        EXPECT_NE(46000 + 1000, all[i].getEID());
    }
}

} // namespace
