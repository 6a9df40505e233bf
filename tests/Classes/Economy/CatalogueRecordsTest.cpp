// Catalogue records from their rows: price levels, level limits, the weighted
// draws of the daily challenges and milestones, and rows of the wrong kinds.

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/DailyChallengeData.h"
#include "Classes/GameTestSupport.h"
#include "Economy/InAppData.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManager.h"
#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/system/Random.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using gametest::parse;

// Engine objects made with new in a test are released with it.
template <class T> struct Released {
    // Takes over the reference that new gave and drops it at the end of the scope, even when a
    // failed ASSERT leaves the test early. A copy would release the object twice, so keep it as a
    // local and do not pass it by value.
    explicit Released(T* object) : object(object) {}
    ~Released() { object->release(); }
    T* operator->() const { return object; }
    T* get() const { return object; }
    T* object;
};

// Level record 0 takes its prices from price_1 and price_2, and record n from upgradeN_c1 and
// upgradeN_c2. The first of each pair is the coin price, the second the bone price, and _lvl is
// the player level needed.
Json::Value magnetRow()
{
    // No "upgrade6_c1": level record 6 has no coin price.
    return parse(R"({"iid":8,"section":3,"name":"magnet","req_lvl":1,"price_1":0,"price_2":0,
        "upgrade1_c1":400,"upgrade1_c2":0,"upgrade1_lvl":1,"upgrade2_c1":1200,"upgrade2_c2":0,"upgrade2_lvl":2,
        "upgrade3_c1":3500,"upgrade3_c2":0,"upgrade3_lvl":3,"upgrade4_c1":8000,"upgrade4_c2":0,"upgrade4_lvl":5,
        "upgrade5_c1":9000,"upgrade5_c2":0,"upgrade6_c2":40,"active":true,"consommable":false,"discount":10})");
}

class CatalogueRecords : public testing::Test {
protected:
    void SetUp() override { environment = std::make_unique<gametest::GameEnvironment>(); }

    // The player's count of an item, as a loaded save would give it.
    void setCount(const std::string& name, int count)
    {
        // The count goes into the document in memory only, so the manager has to load again before
        // an item sees it.
        BGameSaveDocument::sharedDocument()->getDocument()["userData"]["items"][name] = count;
        ItemsManager::sharedItemsManager()->load();
    }

    // Destroyed with the fixture, after the test body, so the Released locals of a test are gone
    // before it.
    std::unique_ptr<gametest::GameEnvironment> environment;
};

} // namespace

// The records are numbered 0 to 6, and a number on either side of that range gives null instead of
// failing. Record 6 has no coin key, which reads as a price of 0 beside its bone price of 40.
TEST_F(CatalogueRecords, ItemLevelsComeFromTheirSevenKeyTriples)
{
    Released<ItemData> magnet(new ItemData(magnetRow()));
    EXPECT_EQ(magnet->getIndex(), 8);
    EXPECT_EQ(magnet->getName(), "magnet");
    EXPECT_EQ(magnet->getSection(), 3);
    EXPECT_EQ(magnet->getDiscount(), 10);
    EXPECT_TRUE(magnet->isActive());
    ASSERT_EQ(magnet->getStates()->count(), 7u);
    EXPECT_EQ(magnet->getState(2)->getCreditsRequired(), 1200);
    EXPECT_EQ(magnet->getState(2)->getLevelRequired(), 2);
    EXPECT_EQ(magnet->getState(6)->getCreditsRequired(), 0);
    EXPECT_EQ(magnet->getState(6)->getBonesRequired(), 40);
    EXPECT_EQ(magnet->getState(-1), nullptr);
    EXPECT_EQ(magnet->getState(7), nullptr);
}

// The next level is the record one above the player's count: a count of 3 leads to record 4 and
// its 8000 coins. At 6 there is no record 7, so the next state is null and buying with credits is
// false. One ItemData serves all cases, which shows that the count is looked up at each call and
// not kept from construction.
TEST_F(CatalogueRecords, NextLevelAndCurrencyFollowThePlayersCount)
{
    Released<ItemData> magnet(new ItemData(magnetRow()));
    ItemsManager::sharedItemsManager();
    struct Case {
        int count;
        int nextCredits; // -1: no next level
        bool withCredits;
    };
    const Case cases[] = {
        {0, 400, true}, {3, 8000, true}, {4, 9000, true}, // records past the item's last level still exist
        {5, 0, false},                                    // level 6 has only a bone price
        {6, -1, false},
    };
    for (const Case& c : cases) {
        setCount("magnet", c.count);
        const ItemState* next = magnet->getNextState();
        if (c.nextCredits < 0) {
            EXPECT_EQ(next, nullptr) << c.count;
        } else {
            ASSERT_NE(next, nullptr) << c.count;
            EXPECT_EQ(next->getCreditsRequired(), c.nextCredits) << c.count;
        }
        EXPECT_EQ(magnet->isBuyingWithCredits(), c.withCredits) << c.count;
        EXPECT_EQ(magnet->getCurrentState(), magnet->getState(c.count)) << c.count;
    }
}

// The highest state and the first-record-only rule are separate answers. "car_magnet" may reach 6
// through its section and still uses only its first record, while "plane_magnet" in section 3
// stops at 1. The rows carry no prices, since section, name and the consumable flag are enough to
// decide both.
TEST_F(CatalogueRecords, LevelLimitsBySectionThenByKind)
{
    struct Case {
        const char* row;
        int maxState;
        bool onlyFirst;
    };
    const Case cases[] = {
        {R"({"section":2,"name":"car"})", 6, false},
        {R"({"section":2,"name":"car_magnet"})", 6, true}, // the section test comes first
        {R"({"section":6,"name":"pirate"})", 1, true},
        {R"({"section":3,"name":"plane_magnet"})", 1, true},
        {R"({"section":3,"name":"magnet"})", 4, false},
        {R"({"section":4,"name":"mushroom1","consommable":true})", 4, true},
    };
    for (const Case& c : cases) {
        Released<ItemData> item(new ItemData(parse(c.row)));
        EXPECT_EQ(item->getMaxState(), c.maxState) << c.row;
        EXPECT_EQ(item->hasOnlyFirstState(), c.onlyFirst) << c.row;
    }
    // A one-level entry always uses level record 0, whatever its count.
    Released<ItemData> booster(
        new ItemData(parse(R"({"section":4,"name":"mushroom1","consommable":true,"price_1":300})")));
    // With a count of 5 an ordinary item would be at record 5 with record 6 next; the booster
    // stays at record 0 for both and keeps its price of 300.
    setCount("mushroom1", 5);
    EXPECT_EQ(booster->getNextState(), booster->getState(0));
    EXPECT_EQ(booster->getCurrentState()->getCreditsRequired(), 300);
}

// A value of the wrong kind is not converted: the text "12" reads as 0, not 12, and the text "yes"
// does not make an item active. The row still yields a usable entry, and the log names the key
// that was refused.
TEST_F(CatalogueRecords, RowsOfTheWrongKindReadAsAbsent)
{
    pf::LogCapture::clear();
    // A server row with text where numbers belong, and a row that is no object.
    Released<ItemData> item(
        new ItemData(parse(R"({"iid":"12","section":[2],"name":5,"price_1":"100","active":"yes","discount":1e20})")));
    EXPECT_EQ(item->getIndex(), 0);
    EXPECT_EQ(item->getSection(), 0);
    EXPECT_EQ(item->getName(), "");
    EXPECT_EQ(item->getState(0)->getCreditsRequired(), 0);
    EXPECT_FALSE(item->isActive());
    EXPECT_EQ(item->getDiscount(), 0); // out of the integer range
    EXPECT_TRUE(pf::LogCapture::androidContains("\"iid\" holds a text value"));

    // jsoncpp does not allow a key lookup on a number, a text or an array, so the three
    // constructors must cope with the row's kind first. A challenge then reports type -1, because
    // 0 could be mistaken for a type.
    for (const char* text : {"null", "3", "\"row\"", "[1,2]"}) {
        Released<ItemData> odd(new ItemData(parse(text)));
        EXPECT_FALSE(odd->isActive()) << text;
        Released<InAppData> pack(new InAppData(parse(text)));
        EXPECT_FALSE(pack->getIsActive()) << text;
        Released<DailyChallengeData> challenge(new DailyChallengeData(parse(text)));
        EXPECT_EQ(challenge->getType(), -1) << text;
    }
}

// An amount is valid when it is absent or a whole number from 0 to 2147483647. An absent key and
// an explicit null both read as 0, but only the null marks the row invalid. 500.0 is refused
// although its value is whole, because it is written as a real number. 4294967296 would become 0
// if cut to 32 bits, so the value read proves nothing by itself and the invalid flag is checked
// beside it.
TEST_F(CatalogueRecords, PricesCountsAndLevelsAreWholeNumbersInTheIntRange)
{
    struct Case {
        const char* value; // nullptr: the key is absent
        bool valid;
        int read;
    };
    const Case cases[] = {
        {nullptr, true, 0},       {"0", true, 0},           {"2147483647", true, 2147483647},
        {"-1", false, 0},         {"-500", false, 0},       {"-2147483648", false, 0},
        {"2147483648", false, 0}, {"4294967296", false, 0}, {"1e308", false, 0},
        {"0.5", false, 0},        {"500.0", false, 0},      {"\"500\"", false, 0},
        {"null", false, 0},       {"true", false, 0},       {"[500]", false, 0},
        {"{}", false, 0},
    };
    // A coin price, a bone price, a level needed and the consumable count.
    const char* const keys[] = {"upgrade2_c1", "price_2", "upgrade6_lvl", "consommable_quantity"};
    for (const char* key : keys) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + " = " + (c.value ? c.value : "(absent)"));
            Json::Value row = magnetRow();
            // A name other than "magnet" shows that the log message takes it from the row.
            row["name"] = "bonus";
            // Removed first so that the absent case is truly absent; the base row already has
            // upgrade2_c1 at 1200, for example.
            row.removeMember(key);
            if (c.value) row[key] = parse(c.value);
            // Cleared for each case, or a message from an earlier one would satisfy the check
            // below.
            pf::LogCapture::clear();
            Released<ItemData> item(new ItemData(row));
            EXPECT_EQ(item->hasInvalidRecord(), !c.valid);
            EXPECT_EQ(pf::LogCapture::androidContains("\"bonus\"") && pf::LogCapture::androidContains(key), !c.valid);
            // No case expects -1, so a key added to the list without a matching line below makes
            // the test fail.
            int read = -1;
            if (std::string(key) == "upgrade2_c1") read = item->getState(2)->getCreditsRequired();
            if (std::string(key) == "price_2") read = item->getState(0)->getBonesRequired();
            if (std::string(key) == "upgrade6_lvl") read = item->getState(6)->getLevelRequired();
            if (std::string(key) == "consommable_quantity") read = item->getConsumableQuantity();
            EXPECT_EQ(read, c.read);
            // The other amounts of the row are read all the same.
            EXPECT_EQ(item->getState(3)->getCreditsRequired(), 3500);
        }
    }

    // Reloading a valid row makes the entry whole again.
    Released<ItemData> item(new ItemData(parse(R"({"name":"bonus","price_1":-1})")));
    ASSERT_TRUE(item->hasInvalidRecord());
    // load has to reset the invalid flag as well as the amounts; otherwise one bad row would mark
    // the entry for good.
    item->load(magnetRow());
    EXPECT_FALSE(item->hasInvalidRecord());
}

// Several getters go by other names than their keys: "credits" is the value, "free" the bonus,
// "rowIndex" the order and "top" the best offer. The row's androidPrice does not become the
// displayed price, which stays empty while the pack has no product.
TEST_F(CatalogueRecords, PackRowsGiveEveryField)
{
    Released<InAppData> pack(
        new InAppData(parse(R"({"iid":3,"active":true,"productId":"com.vantelo.coins.pack.tundrabolt.4",
        "credits":70000,"free":10000,"top":true,"androidPrice":9.99,"rowIndex":4,"visibleInShop":true,"type":1,
        "image":"shop_coins_4.png","isConsumable":true})")));
    EXPECT_EQ(pack->getIndex(), 3);
    EXPECT_EQ(pack->getProductId(), "com.vantelo.coins.pack.tundrabolt.4");
    EXPECT_EQ(pack->getValue(), 70000);
    EXPECT_EQ(pack->getBonus(), 10000);
    EXPECT_EQ(pack->getType(), 1);
    EXPECT_EQ(pack->getOrder(), 4);
    EXPECT_EQ(pack->getImg(), "shop_coins_4.png");
    EXPECT_TRUE(pack->getIsBestOffer());
    EXPECT_TRUE(pack->getIsActive());
    EXPECT_TRUE(pack->getIsVisibleInShop());
    EXPECT_TRUE(pack->getIsConsumable());
    EXPECT_EQ(pack->getProduct(), nullptr);
    EXPECT_EQ(pack->getDisplayedPrice(), "");
}

// Each entry is a weight and a value, and a draw picks the first entry whose running sum is above
// it. In the first list the sums are 10, 40 and 100, so 9 gives 50, 10 and 39 give 100, and 40
// gives 200. A draw of 199, past the total, still lands on the last entry. Entries with three
// parts, a zero weight or a negative one are passed over: "5-3-1|5-9" is left with a total of 5,
// and both of its draws give 9.
TEST_F(CatalogueRecords, WeightedValueListsDrawByRunningSums)
{
    struct Case {
        const char* list;
        int draw;
        int value;
    };
    const Case cases[] = {
        {"10-50|30-100|60-200", 0, 50},
        {"10-50|30-100|60-200", 9, 50},
        {"10-50|30-100|60-200", 10, 100},
        {"10-50|30-100|60-200", 39, 100},
        {"10-50|30-100|60-200", 40, 200},
        {"10-50|30-100|60-200", 199, 200},
        {"20-0|80-5", 0, 0},
        {"20-0|80-5", 20, 5},
        {"5-3-1|5-9", 0, 9},
        {"5-3-1|5-9", 4, 9},
        {"0-7|-3-8|4-2", 3, 2},
    };
    for (const Case& c : cases) {
        pf::test::Rng::scriptRand({c.draw});
        EXPECT_EQ(DailyChallengeData::getRandomValueWithData(c.list), c.value) << c.list << " draw " << c.draw;
    }
    // Nothing to draw from: no number is taken at all.
    for (const char* list : {"", "0-50", "abc", "-5-5"}) {
        pf::test::Rng::scriptRand({1});
        EXPECT_EQ(DailyChallengeData::getRandomValueWithData(list), 0) << list;
        // The scripted number must still be waiting. The result alone would not show this, since 0
        // can also be a drawn value, as in "20-0|80-5".
        EXPECT_EQ(pf::test::Rng::pending(), 1u) << list;
        // Drops the unused number so that it can't feed a later draw.
        pf::test::Rng::reset();
    }
}

// Days below 1 use the "day1" column and days from 6 up use "day5+", so day 9 gives 66 with weight
// 35. Day 2 has a c1 list but no "day2" key, hence its weight of 0. Each list holds a single
// entry, so the outcome is the same whatever number is drawn and no draws are scripted.
TEST_F(CatalogueRecords, ChallengeDaysAreClampedToTheSixColumns)
{
    Released<DailyChallengeData> challenge(new DailyChallengeData(parse(R"({"active":true,"type":"car",
        "day1":20,"day5+":35,"day1_c1":"1-11","day2_c1":"1-22","day5+_c1":"1-66","day5+_goalvalue":"1-9"})")));
    EXPECT_EQ(challenge->getType(), -1); // no "id"
    EXPECT_TRUE(challenge->isActive());
    EXPECT_EQ(challenge->getTypeName(), "car");
    struct Case {
        int day;
        int c1;
        int weight;
    };
    for (const Case& c :
         {Case{-3, 11, 20}, Case{0, 11, 20}, Case{1, 11, 20}, Case{2, 22, 0}, Case{6, 66, 35}, Case{9, 66, 35}}) {
        EXPECT_EQ(challenge->getC1WithDay(c.day), c.c1) << c.day;
        EXPECT_EQ(challenge->getDailyChallengeProbabilityWithDay(c.day), c.weight) << c.day;
    }
    EXPECT_EQ(challenge->getGoalValueWithDay(7), 9);
    EXPECT_EQ(challenge->getC2WithDay(1), 0);
    EXPECT_EQ(challenge->getPuzzleWithDay(6), 0);

    Released<DailyChallengeData> typed(new DailyChallengeData(parse(R"({"id":2})")));
    EXPECT_EQ(typed->getType(), 2);
    // As with item rows, a text id is not turned into a number, so the type stays at -1.
    Released<DailyChallengeData> textId(new DailyChallengeData(parse(R"({"id":"2"})")));
    EXPECT_EQ(textId->getType(), -1);
}

namespace {

// Loads a table of this one record, which must have id 1 to be found. It returns a copy, so the
// caller's milestone does not depend on the manager's table afterwards; if the lookup fails, the
// test is marked failed and goes on with an empty milestone.
Milestone milestoneFrom(const std::string& record)
{
    MilestonesManager::sharedManager()->load(parse("[" + record + "]"));
    Milestone* milestone = MilestonesManager::sharedManager()->getById(1);
    EXPECT_NE(milestone, nullptr);
    return milestone ? *milestone : Milestone();
}

} // namespace

// The order of the draws is part of what is tested: the group first, then coins, boosters and
// bones within it. The groups weigh 60 and 40, so 59 picks the first and 60 the second. In the
// first, a coin draw of 50 passes the first option's weight of 50 and gives 300. A list that is
// empty or absent takes no number, so the first reward uses three numbers and the second only two.
TEST_F(CatalogueRecords, MilestoneRewardDrawsGroupThenCoinsBoosterBones)
{
    const Milestone milestone = milestoneFrom(R"({"id":1,"distance":1500,"multiplier":0.5,"suit":"knight","reward":[
        {"probability":60,"coins":[{"probability":50,"quantity":100},{"probability":50,"quantity":300}],
         "boosters":[{"type":"booster2","probability":10,"quantity":2}]},
        {"probability":40,"coins":[],"boosters":[],"bones":[{"probability":5,"quantity":7}]}]})");
    EXPECT_EQ(milestone.getDistance(), 1500);
    EXPECT_FLOAT_EQ(milestone.getMultiplier(), 0.5f);
    EXPECT_EQ(milestone.getSuitIdentifier(), Suit::kSuitKnight);

    // Group 0 (draw 59 of 100), coins option 1 (draw 50 of 100), booster.
    pf::test::Rng::scriptRand({59, 50, 3});
    Milestone::MilestonesReward first;
    milestone.generateRewards(first);
    EXPECT_EQ(first.coins, 300);
    EXPECT_EQ(first.boosterQuantity, 2);
    EXPECT_EQ(first.boosterType, Mushroom::kMushroomType2);
    EXPECT_EQ(first.bones, 0);
    EXPECT_FALSE(first.sharkPiece);
    EXPECT_EQ(first.milestoneId, 1);
    EXPECT_EQ(first.distance, 1500);
    EXPECT_EQ(first.suitIdentifier, Suit::kSuitKnight);
    // Nothing is left over, so the group, the coins and the booster each took their number.
    EXPECT_EQ(pf::test::Rng::pending(), 0u);

    // Group 1: no coin or booster option to draw, so only the bones draw.
    pf::test::Rng::scriptRand({60, 4});
    Milestone::MilestonesReward second;
    milestone.generateRewards(second);
    EXPECT_EQ(second.coins, 0);
    EXPECT_EQ(second.boosterQuantity, 0);
    // With no booster drawn the type still holds kMushroomType1, so callers have to look at the
    // quantity to know whether there is one.
    EXPECT_EQ(second.boosterType, Mushroom::kMushroomType1);
    EXPECT_EQ(second.bones, 7);
    EXPECT_TRUE(second.sharkPiece); // fewer than 12 pieces owned
    EXPECT_EQ(pf::test::Rng::pending(), 0u);
}

// The only group weighs 0, so it can't be chosen, and its coin option is never reached although
// that has a weight of 5. The scripted number stays unused.
TEST_F(CatalogueRecords, MilestoneWithoutWeightDrawsNothing)
{
    const Milestone milestone = milestoneFrom(
        R"({"id":1,"distance":500,"reward":[{"probability":0,"coins":[{"probability":5,"quantity":9}]}]})");
    pf::test::Rng::scriptRand({1});
    Milestone::MilestonesReward reward;
    // Set to something other than the default, to show that generateRewards resets the reward even
    // when it draws nothing.
    reward.boosterType = Mushroom::kMushroomType3;
    milestone.generateRewards(reward);
    EXPECT_EQ(reward.coins, 0);
    EXPECT_EQ(reward.boosterType, Mushroom::kMushroomType1);
    EXPECT_EQ(reward.boosterQuantity, 0);
    EXPECT_FALSE(reward.sharkPiece);
    EXPECT_EQ(pf::test::Rng::pending(), 1u);
}

// Records may come in any order of id, and an element that is no object, like the 5, is skipped
// without stopping the load. A reward that is text instead of a list leaves the milestone in the
// table with no rewards.
TEST_F(CatalogueRecords, MilestoneTableReadsNamesAndSkipsOddRecords)
{
    MilestonesManager* milestones = MilestonesManager::sharedManager();
    milestones->load(parse(R"([{"id":2,"distance":900,"suit":"shark"},{"id":1,"distance":100,"suit":"viking"},
        5, {"id":2,"distance":1000,"suit":"Viking","reward":"none"},
        {"id":3,"reward":[{"probability":1,"boosters":[{"type":"booster9","probability":1,"quantity":1}]}]}])"));
    // ASSERT, because the next line reads through the pointer.
    ASSERT_NE(milestones->getById(1), nullptr);
    EXPECT_EQ(milestones->getById(1)->getSuitIdentifier(), Suit::kSuitViking);
    // The later record of id 2 wins; "Viking" names no costume and the shark
    // is never a milestone's costume.
    EXPECT_EQ(milestones->getById(2)->getDistance(), 1000);
    EXPECT_EQ(milestones->getById(2)->getSuitIdentifier(), Suit::kSuitNone);
    EXPECT_TRUE(milestones->getById(2)->getRewards().empty());
    // "booster9" comes out as kMushroomType3, so the number in a name is not simply carried over
    // into the type.
    EXPECT_EQ(milestones->getById(3)->getRewards().at(0).boosters.at(0).type, Mushroom::kMushroomType3);
    EXPECT_EQ(milestones->getById(4), nullptr);
    EXPECT_EQ(MilestonesManager::getEnumSuit("shark"), Suit::kSuitNone);
    EXPECT_EQ(MilestonesManager::getEnumMushroom("booster1"), Mushroom::kMushroomType1);
}

// The description key is built from the upper-case name and the player's count, so a count of 2
// reads ITEM_MAGNET2_DESCRIPTION; the title key has no count. A number is filled in only where the
// text has a fitting %d. The entry with %s is shown unchanged, since formatting a number as text
// would read invalid memory.
TEST_F(CatalogueRecords, ItemTextsAreCheckedFormats)
{
    gametest::installTranslations(environment->folder(), {{"ITEM_MAGNET2_DESCRIPTION", "Lasts %d s"},
                                                          {"ITEM_MAGNET4_DESCRIPTION", "Lasts %d s at most"},
                                                          {"ITEM_MAGNET1_DESCRIPTION", "Lasts %s"}, // a bad entry
                                                          {"ITEM_MAGNET_TITLE", "Magnet"},
                                                          {"PUSHITEM_MUSHROOM2PACK", "Flies %d m"}});
    Released<ItemData> magnet(new ItemData(magnetRow()));
    EXPECT_EQ(magnet->getTitle(), "Magnet");
    setCount("magnet", 2);
    EXPECT_EQ(magnet->getDescription(), "Lasts 35 s"); // the duration of level 3
    setCount("magnet", 4);
    // 4 is the highest state of a section 3 magnet, and there the text comes out as stored, with
    // its %d left in place.
    EXPECT_EQ(magnet->getDescription(), "Lasts %d s at most");
    setCount("magnet", 1);
    EXPECT_EQ(magnet->getDescription(), "Lasts %s");
    setCount("magnet", 0);
    EXPECT_EQ(magnet->getDescription(), "ITEM_MAGNET0_DESCRIPTION"); // a missing key is shown as it is

    // The push text has its own key prefix and no count in the key.
    Released<ItemData> pack(new ItemData(parse(R"({"section":4,"name":"mushroom2pack","consommable":true})")));
    EXPECT_EQ(pack->getPushDescription(), "Flies 1000 m"); // no milestone reached
}
