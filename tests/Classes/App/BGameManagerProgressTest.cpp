// The game rules over the game's own save document and catalogue: costumes
// granted by a load, failed saves, and the run's distance rules.
#include "App/BGameManager.h"

#include "App/BGameSaveDocument.h"
#include "Run/BTruck.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"
#include "Progression/MilestonesManager.h"
#include "core/Layer.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/system/Clock.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests here edit the save document in memory and then call game->load(), so what they check is
// how the game rules turn document fields into state. The document, game and item manager are
// shared objects reached through raw pointers; the environment is the one thing the fixture owns.
class GameProgress : public testing::Test {
protected:
    void SetUp() override
    {
        // The environment has to exist before the document loads, because the save is read from
        // the path it provides.
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        document->load();
        game = BGameManager::sharedBManager();
        ItemsManager::sharedItemsManager()->init();
    }

    // Hands back a reference into the live document, so an assignment through it is what the next
    // game->load() reads. A missing key is created by the lookup.
    Json::Value& userData() { return document->getDocument()["userData"]; }

    // Gives null when the catalogue has no such costume, so callers assert on it before use.
    Suit* suit(Suit::SuitIdentifier identifier)
    {
        const auto& suits = ItemsManager::sharedItemsManager()->getSuitList();
        const auto found = suits.find(identifier);
        return found == suits.end() ? nullptr : found->second;
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
};

TEST_F(GameProgress, TwelveSharkPiecesBuyTheCostumeOnceOverRepeatedLoads)
{
    // A priced shark costume, so a second purchase would show in the coins.
    Json::Value items = document->getItems();
    // The rows are edited in a local value, so they have to go back through setItems before the
    // catalogue can see the price.
    for (Json::Value& row : items)
        if (row["name"].asString() == "shark") row["price_1"] = 500;
    document->setItems(items);
    // SetUp already built the catalogue from the old rows; building it again brings in the price,
    // and the costume is looked up only after that.
    ItemsManager::sharedItemsManager()->init();
    Suit* shark = suit(Suit::kSuitShark);
    ASSERT_NE(nullptr, shark);
    // If the costume were owned from the start, the load would have nothing to buy and the coin
    // check would prove nothing.
    ASSERT_FALSE(shark->getIsBought());
    Json::Value pieces(Json::arrayValue);
    for (int i = 1; i <= 12; ++i)
        pieces.append(i);
    userData()["nbPiecesShark"] = pieces;
    userData()["coinCount"] = 100000;
    userData()["version"] = 7;

    game->load();
    EXPECT_FALSE(shark->getIsLock());
    EXPECT_TRUE(shark->getIsBought());
    const int afterFirst = game->getCoinCount();
    // One purchase at 500 leaves 99500 of the 100000 coins; a charge on every load would leave
    // 98500 after the three loads.
    EXPECT_EQ(100000 - 500, afterFirst);
    const unsigned int spentAfterFirst = game->getAccumulatedCoinsSpent();

    // The boot load, then a cloud pull: the costume owned is not charged again.
    game->load();
    game->load();
    EXPECT_EQ(afterFirst, game->getCoinCount());
    EXPECT_EQ(spentAfterFirst, game->getAccumulatedCoinsSpent());
    // Loading the same document again must not append its pieces to those already held.
    EXPECT_EQ(12u, game->getNbPiecesShark().size());
}

TEST_F(GameProgress, FewerPiecesLeaveTheCostumeLocked)
{
    Suit* shark = suit(Suit::kSuitShark);
    ASSERT_NE(nullptr, shark);
    Json::Value pieces(Json::arrayValue);
    // Eleven pieces are one short of the set, which together with the test above pins the
    // threshold at exactly twelve.
    for (int i = 1; i <= 11; ++i)
        pieces.append(i);
    userData()["nbPiecesShark"] = pieces;
    userData()["version"] = 7;
    game->load();
    EXPECT_TRUE(shark->getIsLock());
    EXPECT_FALSE(shark->getIsBought());
}

TEST_F(GameProgress, PassedMilestonesCountOnceOverRepeatedLoads)
{
    MilestonesManager::sharedManager()->load(gametest::parse(R"([{"id": 1, "distance": 100, "multiplier": 0.5},
                                                                  {"id": 2, "distance": 300, "multiplier": 0.25}])"));
    // Passed milestones are cleared before the baseline is read, so the differences below come
    // from the loaded ids alone.
    game->setMilestonesID({});
    const float accelerator = game->getAccelerator();
    const int count = game->getNbAccelerator();
    // A repeat, and an id the table does not know.
    userData()["milestonesID"] = gametest::parse("[2, 1, 2, 9]");
    userData()["version"] = 7;
    // The boot load, then a cloud pull of the same document.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        game->load();
        // From [2, 1, 2, 9] the load keeps 1 and 2, in ascending order: the repeat and the unknown
        // id drop out.
        EXPECT_EQ(game->getMilestonesID(), (std::vector<int>{1, 2}));
        // 0.5 + 0.25 gives 0.75. Counting the repeated 2 would give 1.0, and adding again on the
        // second load would give 1.5, so both passes compare with the same baseline.
        EXPECT_FLOAT_EQ(game->getAccelerator(), accelerator + 0.75f);
        EXPECT_EQ(game->getNbAccelerator(), count + 2);
    }
}

TEST_F(GameProgress, AReturningPlayersSaveIsMoreThanTenDaysOld)
{
    const std::time_t saved = 1700000000;
    // The timestamp is taken from the file by document->load(), so this test writes a save to disk
    // where the others edit the document in memory.
    gametest::writeSave(environment->savePath(), R"({"userData": {"timestamp": 1700000000, "version": 7}})");
    ASSERT_TRUE(document->load());
    ASSERT_EQ(document->getLastSaveTimestamp(), saved);
    // Loads only ever raise this flag here, so it is lowered by hand before the first check.
    game->setReturningAfterTenDays(false);
    // Ten days are 10 * 24 * 3600 = 864000 seconds. The comparison is strict: 864000 does not
    // count yet, 864001 does.
    pf::test::Clock::set(saved + 864000);
    game->load();
    EXPECT_FALSE(game->isReturningAfterTenDays()) << "exactly ten days";
    pf::test::Clock::set(saved + 864001);
    game->load();
    EXPECT_TRUE(game->isReturningAfterTenDays());
    pf::test::Clock::set(saved + 60);
    game->load();
    EXPECT_TRUE(game->isReturningAfterTenDays()) << "a load never clears it";
}

TEST_F(GameProgress, AFailedSaveIsReportedAndTheNextOneWritesTheProgress)
{
    // This first save puts a file on disk; without one the rename below would throw.
    ASSERT_TRUE(game->save());
    const std::string path = environment->savePath();
    const std::string kept = path + ".kept";
    std::filesystem::rename(path, kept);
    // A directory that is not empty now stands at the save path, so the save can neither open it
    // as a file nor replace it.
    std::filesystem::create_directories(path + "/inside");

    game->setNbPlays(9);
    EXPECT_FALSE(game->save());
    EXPECT_EQ(9, game->getNbPlays()) << "the progress in memory stays";

    // The blocking directory has to go first, or the kept file could not be moved back to its
    // name.
    std::filesystem::remove_all(path);
    std::filesystem::rename(kept, path);
    EXPECT_TRUE(game->save());
    std::string text;
    bool suspect = true;
    // The file is read and parsed afresh, since the value in memory was already 9 after the failed
    // save.
    ASSERT_TRUE(gametest::readSave(path, text, suspect));
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(text, root));
    EXPECT_EQ(9, root["userData"]["nbPlay"].asInt());
}

// A world with a runner and the game's truck, run by the rules' update.
class RunDistance : public GameProgress {
protected:
    // The layers must be built before the runner and truck are added to layer 4, and the game must
    // have its world before reset() and the run.
    void SetUp() override
    {
        GameProgress::SetUp();
        world = new vantelo_mzk::World();
        world->init();
        world->buildLayers();
        runner = vantelo_mzk::Player::create();
        world->getLayer(4)->addChild(runner);
        world->setPlayer(runner);
        truck = BTruck::create();
        world->getLayer(4)->addChild(truck);
        // The world keeps the reference it is handed.
        truck->retain();
        world->setTruck(truck);
        game->setWorld(world);
        // The fixture gives up its own reference once the game has the world. From here on world,
        // runner and truck are plain pointers that keep nothing alive.
        world->release();
        game->reset();
        game->setGameRunning(true);
    }
    // Detaches the world while the environment still exists; the fixture's members are destroyed
    // only after TearDown.
    void TearDown() override { game->setWorld(nullptr); }

    // Moves the runner by whole metres at accelerator 1, one tick each.
    void run(float points)
    {
        // A metre is 32 points, so run(32.0f) is one metre. Distance changes only when update()
        // sees the new position.
        runner->setPositionX(runner->getPositionX() + points);
        game->update(gametest::kFrame);
    }

    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* runner = nullptr;
    BTruck* truck = nullptr;
};

TEST_F(RunDistance, TheAcceleratorMultipliesAndAFreezeRebasesTheCount)
{
    game->setAccelerator(2.0f);
    run(320.0f); // ten metres of points, twice as far
    EXPECT_EQ(20, game->getDistance());

    game->freezeDistance();
    // These 20 metres would add 40 at accelerator 2, but the frozen count stays at 20.
    run(640.0f);
    EXPECT_EQ(20, game->getDistance());
    game->unfreezeDistance();
    // The position seen during the freeze is the base of the next increment.
    run(32.0f);
    // One metre at accelerator 2 adds 2. Had the base stayed where the freeze began, the 672
    // points since then would add 42 and give 62.
    EXPECT_EQ(22, game->getDistance());

    game->setGameRunning(false);
    run(320.0f);
    EXPECT_EQ(22, game->getDistance());
}

TEST_F(RunDistance, TheTutorialRunHoldsTheTruckUntil200Metres)
{
    game->setFtuIsCompleted(false);
    game->gameStart(nullptr);
    game->setGameRunning(true);
    EXPECT_FALSE(truck->getCanRunFTU());
    // Single metres let the count land exactly on 200, so the next step shows that the truck is
    // freed only past the mark, at 201.
    for (int metres = 0; metres < 200; ++metres)
        run(32.0f);
    EXPECT_EQ(200, game->getDistance());
    EXPECT_FALSE(truck->getCanRunFTU()) << "200 m is not past the mark";
    run(32.0f);
    EXPECT_TRUE(truck->getCanRunFTU());

    // After the tutorial the run starts with the truck free.
    game->reset();
    game->setFtuIsCompleted(true);
    // The truck is set free before the start, so the check shows that gameStart does not hold it
    // back once the tutorial is done.
    truck->setCanRunFTU(true);
    game->gameStart(nullptr);
    EXPECT_TRUE(truck->getCanRunFTU());
}

TEST_F(RunDistance, TheHerobimCostumeAddsToTheAccelerator)
{
    EXPECT_FLOAT_EQ(1.0f, game->getAccelerator());
    EXPECT_EQ(1, game->getNbAccelerator());
    // With the costume absent from the catalogue the index becomes -1, and the assertion after the
    // load reports it instead of a null pointer being followed.
    userData()["CurrentSuit"] = suit(Suit::kSuitHerobim) ? suit(Suit::kSuitHerobim)->getIndex() : -1;
    userData()["version"] = 7;
    game->load();
    ASSERT_EQ(Suit::kSuitHerobim, game->getCurrentSuit());
    EXPECT_FLOAT_EQ(1.1f, game->getAccelerator());
    // The costume adds 0.1 to the factor but 5 to the count, from 1 to 6, so the two values do not
    // move in step.
    EXPECT_EQ(6, game->getNbAccelerator());
}

} // namespace
