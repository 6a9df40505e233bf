// Promotion pushes: the home screen's pacing and popup choice, the upgrade
// promoted after a run (both price rules, exclusions, the gauge preference)
// and the home booster's weighted draw.

#include "Economy/PushHomeManager.h"
#include "Economy/PushItemManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"
#include "Scenes/Popup/PushHome/PushHomePopup.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/Harness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

// A catalogue row whose next level (the first upgrade, nothing owned yet)
// costs these coins and bones from this player level.
Json::Value row(int iid, int section, const char* name, int coins, int bones, int level)
{
    // The second upgrade costs twice the first from the same player level: 5000 coins here give
    // upgrade1_c1 5000 and upgrade2_c1 10000. The base prices stay 0, so a test that needs a
    // booster with a price of its own sets price_1 itself.
    Json::Value value(Json::objectValue);
    value["iid"] = iid;
    value["section"] = section;
    value["name"] = name;
    value["req_lvl"] = 1;
    value["price_1"] = 0;
    value["price_2"] = 0;
    value["upgrade1_c1"] = coins;
    value["upgrade1_c2"] = bones;
    value["upgrade1_lvl"] = level;
    value["upgrade2_c1"] = coins * 2;
    value["upgrade2_c2"] = bones * 2;
    value["upgrade2_lvl"] = level;
    value["active"] = true;
    value["consommable"] = false;
    return value;
}

// Gives the push tests a fresh environment, a loaded document and ways to set the catalogue and
// the balances. The item manager is not set up here: a test that needs entries calls catalogue()
// first.
class PushTest : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        // The offers are read from the shipped layouts.
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images"});
        document = BGameSaveDocument::sharedDocument();
        document->load();
        game = BGameManager::sharedBManager();
    }

    // The rows must be in the document before init(), which builds the entries from them. A test
    // may call this again to change the catalogue midway.
    void catalogue(const Json::Value& rows)
    {
        document->setItems(rows);
        ItemsManager::sharedItemsManager()->init();
    }
    // Sets exact balances by adding the difference, which may be negative: going from 5500 coins
    // to 100 adds -5400.
    void wallet(int coins, int bones)
    {
        game->addCoins(coins - game->getCoinCount());
        game->addBones(bones - game->getBoneCount());
    }
    // Reads the number from the save file and not from memory, so it shows that a save really took
    // place. It gives -1 when the key is absent, which no expected count equals.
    int savedDisplayCount()
    {
        std::string text;
        bool suspect = false;
        EXPECT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        const std::string key = "\"displayCount\":";
        std::size_t at = text.find(key);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
    }

    // A pointer, so that the restart test can destroy the environment and build another one.
    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
};

} // namespace

TEST_F(PushTest, TheHomePushesEveryThirdVisitFromLevelFourAndSavesEachVisit)
{
    game->setLevel(4);
    PushHomeManager* home = PushHomeManager::getInstance();
    // The third visit pushes and sets the count back to 0, so the saved counts run 1, 2, 0 and
    // then repeat.
    const int expectedCounts[] = {1, 2, 0, 1, 2, 0};
    for (int visit = 1; visit <= 6; ++visit) {
        SCOPED_TRACE(visit);
        EXPECT_EQ(home->shouldPushOnHome(), visit % 3 == 0);
        EXPECT_EQ(savedDisplayCount(), expectedCounts[visit - 1]);
    }
}

TEST_F(PushTest, VisitsBelowLevelFourCountSoTheFirstVisitAtFourMayPush)
{
    game->setLevel(3);
    PushHomeManager* home = PushHomeManager::getInstance();
    // Five visits go past the three that are needed, but at level 3 none of them pushes or resets
    // the count. The first visit at level 4 therefore finds it already high enough.
    for (int visit = 0; visit < 5; ++visit)
        EXPECT_FALSE(home->shouldPushOnHome());
    game->setLevel(4);
    EXPECT_TRUE(home->shouldPushOnHome());
}

TEST_F(PushTest, TheDisplayCountSurvivesARestartAndTheAdCountDoesNot)
{
    game->setLevel(1);
    PushHomeManager* home = PushHomeManager::getInstance();
    home->shouldPushOnHome();
    home->shouldPushOnHome();
    // The third request is the first to say yes, and the answer stays yes until pubShown() reports
    // an ad and starts the count again.
    EXPECT_FALSE(home->shouldShowPub());
    EXPECT_FALSE(home->shouldShowPub());
    EXPECT_TRUE(home->shouldShowPub());
    EXPECT_TRUE(home->shouldShowPub());
    home->pubShown();
    EXPECT_FALSE(home->shouldShowPub());

    // A new launch reads the saved document back.
    std::string text;
    bool suspect = false;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
    // The save's text is already held in a local string, so the old environment can go. It is
    // destroyed before the shared state is reset, and the new one must have its save file before
    // the document is loaded.
    environment.reset();
    pf::test::resetAll();
    environment = std::make_unique<gametest::GameEnvironment>();
    gametest::writeSave(environment->savePath(), text);
    BGameSaveDocument::sharedDocument()->load();
    // Fetched again, because the pointers taken before the reset belong to the earlier launch.
    PushHomeManager* again = PushHomeManager::getInstance();
    EXPECT_EQ(again->getDisplayCount(), 2);
    EXPECT_EQ(again->getPubCount(), 0);
}

TEST_F(PushTest, ASaveWithoutPushHomeStartsAtZeroAndTheFirstSaveWritesIt)
{
    // A precondition: if the key already existed, the zero below could have come from the save and
    // not from the default.
    ASSERT_FALSE(document->getDocument().isMember("PushHome"));
    PushHomeManager* home = PushHomeManager::getInstance();
    EXPECT_EQ(home->getDisplayCount(), 0);
    home->save();
    EXPECT_EQ(document->getDocument()["PushHome"]["displayCount"].asInt(), 0);
    EXPECT_EQ(savedDisplayCount(), 0);
}

TEST_F(PushTest, ThePopupIsTheBoosterOfferOnOddDrawsOrWithTheDoublerOwned)
{
    Json::Value rows(Json::arrayValue);
    rows.append(row(1, 4, "mushroom1", 300, 0, 1));
    rows.append(row(2, 4, "mushroom1pack", 900, 0, 1));
    catalogue(rows);
    // Level 1 uses the first booster table, which holds just the two names put in the catalogue.
    game->setLevel(1);
    PushItemManager::sharedPushItemManager()->load();
    PushHomeManager* home = PushHomeManager::getInstance();

    std::set<std::string> kinds;
    for (unsigned int seed = 1; seed < 40; ++seed) {
        std::srand(seed);
        // Looks at the number the popup choice is about to draw. Seeding again with the same value
        // makes getPushPopup() start from that same number, so the test depends on its first draw
        // deciding between the two popups.
        const bool odd = std::rand() % 2 == 1;
        std::srand(seed);
        kz::KZPopup* popup = home->getPushPopup();
        ASSERT_NE(popup, nullptr);
        if (auto* offer = dynamic_cast<PushHomePopup*>(popup)) {
            EXPECT_TRUE(odd);
            EXPECT_EQ(offer->getKind(), 1);
            ASSERT_NE(offer->getItemData(), nullptr);
            kinds.insert(offer->getItemData()->getName());
        } else {
            EXPECT_FALSE(odd);
            EXPECT_NE(dynamic_cast<CoinsDoublerPushPopup*>(popup), nullptr);
        }
    }
    // The booster inside the offer is drawn as well, so over all the seeds both names must turn
    // up.
    EXPECT_EQ(kinds, (std::set<std::string>{"mushroom1", "mushroom1pack"}));

    // With the doubler owned there is no point in offering it, so the booster offer must come
    // whatever the draw is.
    game->setHasPermanentCoinsDoubler(true);
    for (unsigned int seed = 1; seed < 20; ++seed) {
        std::srand(seed);
        EXPECT_NE(dynamic_cast<PushHomePopup*>(home->getPushPopup()), nullptr);
    }
}

TEST(PushItemRules, PriceRulesOfBothPasses)
{
    struct Case {
        const char* name;
        int pass, coinPrice, bonePrice, coins, bones;
        bool passes;
    };
    // Pass 1 looks for a price just out of reach. With 99,999 coins a gap of 1,001 or 10,000
    // passes, while 1,000 and 10,001 fail; with 100,001 coins a gap of 29,999 passes and 19,999
    // fails. With 20 bones a gap of 30 passes and 31 fails, and with 60 bones 11 passes and 10
    // fails. Pass 2 takes what can be paid now, an exact match included. When there is a coin
    // price, the bone price is not looked at.
    const Case cases[] = {
        {"99,999 coins, 101,000", 1, 101000, 0, 99999, 0, true},
        {"99,999 coins, 100,999 is too close", 1, 100999, 0, 99999, 0, false},
        {"99,999 coins, 109,999", 1, 109999, 0, 99999, 0, true},
        {"99,999 coins, 110,000 is too far", 1, 110000, 0, 99999, 0, false},
        {"exactly 100,000 coins never", 1, 105000, 0, 100000, 0, false},
        {"100,001 coins, 130,000", 1, 130000, 0, 100001, 0, true},
        {"100,001 coins, 120,000 is too close", 1, 120000, 0, 100001, 0, false},
        {"20 bones, 50", 1, 0, 50, 0, 20, true},
        {"20 bones, 51", 1, 0, 51, 0, 20, false},
        {"20 bones, exactly 20", 1, 0, 20, 0, 20, false},
        {"exactly 50 bones never", 1, 0, 70, 0, 50, false},
        {"60 bones, 71", 1, 0, 71, 0, 60, true},
        {"60 bones, 70", 1, 0, 70, 0, 60, false},
        {"a free level never", 1, 0, 0, 0, 0, false},
        {"the coin price wins over bones", 1, 500, 10, 0, 0, false},
        {"exactly the coins: not pass 1", 1, 5000, 0, 5000, 0, false},
        {"exactly the coins: pass 2", 2, 5000, 0, 5000, 0, true},
        {"one coin short: not pass 2", 2, 5001, 0, 5000, 0, false},
        {"bones affordable: pass 2", 2, 0, 30, 0, 30, true},
        {"a free level: not pass 2", 2, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PushItemManager::passesPriceRule(c.pass, c.coinPrice, c.bonePrice, c.coins, c.bones), c.passes);
    }
}

TEST(PushItemRules, BoosterTablesByTierAndTheirDraws)
{
    PushItemManager* manager = PushItemManager::sharedPushItemManager();
    // The tables are filled by load(), so it must come before getTable().
    manager->load();
    struct Case {
        int level;
        int draw;
        const char* name;
    };
    // The draw is matched against the running sum of the weights. At levels 5 to 9, 0 to 14 gives
    // mushroom1, 15 to 39 its pack, 40 to 59 mushroom2 and 60 to 99 its pack. The rows sit on both
    // sides of such borders, and levels 4, 5, 9 and 10 do the same for the tiers.
    const Case cases[] = {
        {1, 0, "mushroom1"},       {4, 39, "mushroom1"},     {4, 40, "mushroom1pack"},  {4, 99, "mushroom1pack"},
        {5, 14, "mushroom1"},      {5, 15, "mushroom1pack"}, {9, 39, "mushroom1pack"},  {9, 40, "mushroom2"},
        {9, 59, "mushroom2"},      {9, 60, "mushroom2pack"}, {9, 99, "mushroom2pack"},  {10, 0, "mushroom1pack"},
        {10, 15, "mushroom2pack"}, {10, 35, "mushroom3"},    {10, 60, "mushroom3pack"}, {40, 99, "mushroom3pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.draw));
        const int tier = PushItemManager::tierOfLevel(c.level);
        EXPECT_EQ(PushItemManager::drawFromTable(manager->getTable(tier), c.draw), c.name);
    }
    for (int tier = 0; tier < 3; ++tier) {
        int sum = 0;
        for (const auto& pair : manager->getTable(tier))
            sum += pair.first;
        // The weights must add up to 100, so that every draw from 0 to 99 falls on an entry.
        EXPECT_EQ(sum, 100);
    }
}

TEST_F(PushTest, ABoosterMissingFromTheCatalogueGivesNoItem)
{
    catalogue(Json::Value(Json::arrayValue));
    PushItemManager::sharedPushItemManager()->load();
    game->setLevel(1);
    // The draw still picks a name from the table, but the catalogue has no entry for it, so the
    // result is null.
    EXPECT_EQ(PushItemManager::sharedPushItemManager()->getBooster(), nullptr);
    game->setHasPermanentCoinsDoubler(true);
    auto* offer = dynamic_cast<PushHomePopup*>(PushHomeManager::getInstance()->getPushPopup());
    ASSERT_NE(offer, nullptr);
    // The popup is created even without a booster, so code that uses it must expect a null item.
    EXPECT_EQ(offer->getItemData(), nullptr);

    // Boosters whose prices could not be read are not offered either.
    Json::Value rows(Json::arrayValue);
    for (const char* name : {"mushroom1", "mushroom1pack"}) {
        Json::Value booster = row(1, 4, name, 300, 0, 1);
        booster["consommable"] = true;
        booster["price_1"] = 300;
        rows.append(booster);
    }
    catalogue(rows);
    PushItemManager* push = PushItemManager::sharedPushItemManager();
    std::set<std::string> offered;
    // Many seeds are tried because a single draw shows one name. A null is skipped, since a drawn
    // booster may have no usable entry.
    for (unsigned int seed = 1; seed < 30; ++seed) {
        std::srand(seed);
        if (ItemData* item = push->getBooster()) offered.insert(item->getName());
    }
    EXPECT_EQ(offered, (std::set<std::string>{"mushroom1", "mushroom1pack"}));
    // rows[1] is mushroom1pack. 1e308 is a valid JSON number but far too large for a price, so the
    // pack may still be drawn but is no longer offered.
    rows[1]["price_1"] = 1e308;
    catalogue(rows);
    offered.clear();
    for (unsigned int seed = 1; seed < 30; ++seed) {
        std::srand(seed);
        if (ItemData* item = push->getBooster()) offered.insert(item->getName());
    }
    EXPECT_EQ(offered, (std::set<std::string>{"mushroom1"}));
}

TEST_F(PushTest, TheUpgradePromotedAfterARun)
{
    Json::Value rows(Json::arrayValue);
    rows.append(row(1, 3, "uber", 5000, 0, 1));
    rows.append(row(2, 3, "magnet", 6000, 0, 1));
    rows.append(row(3, 3, "coindoublerpack", 5000, 0, 1));
    rows.append(row(4, 5, "skipmission", 5000, 0, 1));
    rows.append(row(5, 3, "shield", 5000, 0, 30));    // level too high
    rows.append(row(6, 2, "car_magnet", 5000, 0, 1)); // item-type entry
    rows.append(row(7, 3, "soap", 5000, 0, 1));
    // The next upgrade of soap has a good price and would pass. One bad price at a later level is
    // enough to rule out the whole entry.
    rows[6]["upgrade2_c2"] = -1; // a price that is no amount
    catalogue(rows);
    PushItemManager* push = PushItemManager::sharedPushItemManager();
    push->load();
    game->setLevel(5);
    // With 1000 coins the gaps are 4000 for uber and 5000 for magnet, both inside the range of
    // pass 1. The doubler pack and the skip cost the same as uber, so their absence from the
    // answers comes from being excluded and not from their price.
    wallet(1000, 0);

    std::set<std::string> answers;
    for (unsigned int seed = 1; seed < 40; ++seed) {
        std::srand(seed);
        bool found = false;
        ItemData* item = push->getPush(found, 1);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(found);
        answers.insert(item->getName());
    }
    // Comparing the whole set checks two things: both allowed upgrades are drawn at some point,
    // and none of the excluded entries ever is.
    EXPECT_EQ(answers, (std::set<std::string>{"uber", "magnet"}));

    // Past the sausage threshold the gauge upgrade always wins; at it the choice stays random.
    game->setNbSausageLose(5);
    for (unsigned int seed = 1; seed < 20; ++seed) {
        std::srand(seed);
        bool found = false;
        EXPECT_EQ(push->getPush(found, 1)->getName(), "uber");
    }
    game->setNbSausageLose(4);
    answers.clear();
    for (unsigned int seed = 1; seed < 40; ++seed) {
        std::srand(seed);
        bool found = false;
        answers.insert(push->getPush(found, 1)->getName());
    }
    EXPECT_EQ(answers.size(), 2u);

    // Nothing almost affordable: the first pass falls back to what is affordable now.
    wallet(5500, 0);
    bool found = false;
    ItemData* item = push->getPush(found, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), "uber");
    EXPECT_TRUE(found);

    // Neither pass: null and not found.
    Json::Value dear(Json::arrayValue);
    // 50000 against 100 coins is too far away for pass 1 and cannot be paid in pass 2.
    dear.append(row(1, 3, "uber", 50000, 0, 1));
    catalogue(dear);
    wallet(100, 0);
    // Set to true beforehand, so that the check below proves getPush() writes false itself.
    found = true;
    EXPECT_EQ(push->getPush(found, 1), nullptr);
    EXPECT_FALSE(found);

    // Below level 3 nothing, whatever the player owns.
    game->setLevel(2);
    wallet(1000, 0);
    found = true;
    EXPECT_EQ(push->getPush(found, 1), nullptr);
    EXPECT_FALSE(found);
}
