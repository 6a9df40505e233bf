// Default data from the packed container: the CSV catalogues with their field
// splits and conversions, the two JSON tables, and the sample content itself.

#include "App/BGameSaveDocument.h"
#include "Progression/DailyChallengeData.h"
#include "Progression/DailyChallengeManager.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemData.h"
#include "Progression/MilestonesManager.h"
#include "Economy/Suit.h"
#include "pf/base/Log.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using Files = std::map<std::string, std::string>;

// Fixture that runs each test against a game environment made from in-memory files. A test can
// pass a map from container path to file text, gets the shared document back and then calls the
// load method it is about, as documentWith calls none itself. The environment is a member, so it
// lives until the test ends.
class DefaultData : public testing::Test {
protected:
    BGameSaveDocument* documentWith(const Files& files)
    {
        // A second environment in one test starts from a clean slate.
        if (environment) {
            // The old environment has to go before the new one is built. Assigning the result of
            // make_unique alone would construct the new one first and destroy the old one
            // afterwards, on top of the fresh state.
            environment.reset();
            pf::test::resetAll();
        }
        // The callers pass a braced temporary map that dies at the end of their statement, so this
        // pointer is good only until then and not for the loads that follow.
        environment = std::make_unique<gametest::GameEnvironment>(&files);
        pf::LogCapture::clear();
        return BGameSaveDocument::sharedDocument();
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
};

// One item row of 29 fields. Counted from 0, field 0 is the id, field 10 the 3500 read as
// upgrade3_c1, field 21 the 5 read as upgrade4_lvl, field 24 the category and field 25 the
// placeholder for the active flag. A semicolon more or less would break the 29 members the test
// expects.
const char* const kItemLine = "7;3;magnet;1;0;0;400;0;1200;0;3500;0;8000;0;0;0;0;0;1;2;3;5;0;0;item;%s;0;0;0";

std::string itemLine(const char* active)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, kItemLine, active);
    return buffer;
}

} // namespace

TEST_F(DefaultData, PackCellsOfTwelveFieldsNumberedByDataRow)
{
    // Counted from 0, field 3 is the credits, 4 the free amount, 5 the top flag and 6 the Android
    // price. The last row leaves fields 6 and 8 empty and still has twelve fields.
    BGameSaveDocument* document = documentWith({{"init/packs.csv", "header\n"
                                                                   "x;1;com.a;100;5;0;0.99;3;1;1;a.png;1\n"
                                                                   "99;0;com.b;200;0;1;1.5;2;0;2;b.png;0\n"
                                                                   "zz;yes;com.c;abc;12x;false;;1;;1;c.png;true"}});
    document->loadPacksFromLocalData();
    const Json::Value& packs = document->getPacks();
    // Asserted, because a row that is not there reads as null, and null converts to 0, false and
    // an empty string, which would let several checks below pass.
    ASSERT_EQ(packs.size(), 3u);
    for (Json::ArrayIndex i = 0; i < 3; ++i)
        EXPECT_EQ(packs[i]["iid"].asInt(), static_cast<int>(i)); // whatever field 0 holds
    EXPECT_EQ(packs[0]["productId"].asString(), "com.a");
    EXPECT_EQ(packs[0]["credits"].asInt(), 100);
    EXPECT_DOUBLE_EQ(packs[1]["androidPrice"].asDouble(), 1.5);
    EXPECT_TRUE(packs[1]["top"].asBool());
    EXPECT_FALSE(packs[1]["active"].asBool());
    // Conversions: "yes" is true, "false" false, a non-number 0, a leading number kept.
    EXPECT_TRUE(packs[2]["active"].asBool());
    EXPECT_FALSE(packs[2]["top"].asBool());
    EXPECT_TRUE(packs[2]["isConsumable"].asBool());
    EXPECT_FALSE(packs[2]["visibleInShop"].asBool());
    EXPECT_EQ(packs[2]["credits"].asInt(), 0);
    EXPECT_EQ(packs[2]["free"].asInt(), 12);
    EXPECT_DOUBLE_EQ(packs[2]["androidPrice"].asDouble(), 0.0);
    EXPECT_FALSE(packs[0].isMember("pack")); // field 0 is not read
    // The catalogue is the root key as well, without a file being written.
    EXPECT_EQ(document->getDocument()["packs"], packs);
    EXPECT_FALSE(document->doesSaveFileExist());
}

TEST_F(DefaultData, RowsWithoutACellOfTheRightCountStayNull)
{
    // The first row has eleven semicolons, but the empty text after the last one does not count as
    // a field, so it is one short of twelve. The second row has its empty field in the middle,
    // where it does count. The third has six fields and no line end, and still takes up a row.
    BGameSaveDocument* document = documentWith({{"init/packs.csv",
                                                 "header\n"
                                                 "x;1;com.a;100;5;0;0.99;3;1;1;a.png;\n" // 11 fields
                                                 "x;1;com.b;100;;0;0.99;3;1;1;b.png;1\n" // an empty field
                                                 "x;1;com.c;1;2;3"},
                                                {"init/items.csv", "h\n" + itemLine("0") + "\n" + itemLine("1")}});
    document->loadPacksFromLocalData();
    const Json::Value& packs = document->getPacks();
    ASSERT_EQ(packs.size(), 3u);
    // A rejected row keeps its place as null instead of being dropped, so the good row after it
    // stays at index 1 and gets iid 1.
    EXPECT_TRUE(packs[0].isNull());
    EXPECT_EQ(packs[1]["productId"].asString(), "com.b");
    EXPECT_EQ(packs[1]["free"].asInt(), 0);
    EXPECT_EQ(packs[1]["iid"].asInt(), 1);
    EXPECT_TRUE(packs[2].isNull());

    document->loadItemsFromLocalData();
    const Json::Value& items = document->getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]["active"].asBool());
    EXPECT_TRUE(items[1]["active"].asBool());
    // Items take their iid from field 0, while packs are numbered by row. Both item rows carry the
    // same 7 and both are kept.
    EXPECT_EQ(items[1]["iid"].asInt(), 7);
    EXPECT_EQ(items[1]["upgrade3_c1"].asInt(), 3500);
    EXPECT_EQ(items[1]["upgrade4_lvl"].asInt(), 5);
    EXPECT_EQ(items[1]["category"].asString(), "item");
    EXPECT_EQ(items[1].size(), 29u);
}

TEST_F(DefaultData, DailyChallengeRowsNeedExactlyTwentySevenColumns)
{
    std::string header26;
    std::string row26;
    for (int i = 0; i < 26; ++i) {
        header26 += (i ? ";" : "") + std::string("c") + std::to_string(i);
        row26 += (i ? ";" : "") + std::to_string(i);
    }
    BGameSaveDocument* document = documentWith({{"init/dailyChallenges.csv", header26 + "\n" + row26}});
    document->loadDailyChallengesFromLocalData();
    // A row one column short leaves no entry at all here, unlike the packs, where it leaves a null
    // one.
    EXPECT_TRUE(document->getDailyChallenges().isArray());
    EXPECT_EQ(document->getDailyChallenges().size(), 0u);

    // Six named columns followed by c5 to c25, which are 21, make 27. The row is cut the same way:
    // finding ;5; and stepping one character on starts it at the 5, so that value stays under c5.
    const std::string header27 = "id;active;type;day1;day5+;day1_c1;" + header26.substr(header26.find("c5"));
    const std::string row27 = "3;0;plane;40;7x;10-50|30-100;" + row26.substr(row26.find(";5;") + 1);
    document = documentWith({{"init/dailyChallenges.csv", header27 + "\n" + row27}});
    document->loadDailyChallengesFromLocalData();
    const Json::Value& challenges = document->getDailyChallenges();
    ASSERT_EQ(challenges.size(), 1u);
    // Comparing whole Json values checks the type as well: id and day5+ are integers, with 7x read
    // as 7, active is a boolean, and day1_c1 and c5 stay strings. The members are named after the
    // header cells.
    EXPECT_EQ(challenges[0]["id"], Json::Value(3));
    EXPECT_EQ(challenges[0]["active"], Json::Value(false));
    EXPECT_EQ(challenges[0]["day5+"], Json::Value(7));
    EXPECT_EQ(challenges[0]["day1_c1"], Json::Value("10-50|30-100"));
    EXPECT_EQ(challenges[0]["c5"], Json::Value("5"));
    EXPECT_EQ(document->getDocument()["dailyChallenges"], challenges);
}

TEST_F(DefaultData, MissingOrBrokenFilesAreLoggedAndLeaveEmptyTables)
{
    BGameSaveDocument* document = documentWith({{"init/achievement.json", ""}, {"init/milestones.json", "[{"}});
    document->loadPacksFromLocalData();
    document->loadItemsFromLocalData();
    document->loadDailyChallengesFromLocalData();
    EXPECT_EQ(document->getPacks(), Json::Value(Json::arrayValue));
    EXPECT_EQ(document->getItems(), Json::Value(Json::arrayValue));
    EXPECT_EQ(document->getDailyChallenges(), Json::Value(Json::arrayValue));

    MilestonesManager::sharedManager()->load(Json::Value(Json::arrayValue));
    document->loadMilestonesFromLocalData();
    EXPECT_TRUE(pf::LogCapture::androidContains("milestones is null."));
    document->loadAchievement();
    EXPECT_TRUE(pf::LogCapture::androidContains("achievement.json can't be loaded."));

    // Text that does not parse gets a different message from the empty file above. The new
    // environment also starts with a cleared log, so the milestones message below must come from
    // the load just before it.
    document = documentWith({{"init/achievement.json", "{oops"}});
    document->loadAchievement();
    EXPECT_TRUE(pf::LogCapture::androidContains("achievement.json is null."));
    document->loadMilestonesFromLocalData(); // missing from the container
    EXPECT_TRUE(pf::LogCapture::androidContains("milestones is null."));
}

TEST_F(DefaultData, MilestonesWithCommentsReachTheMilestoneTable)
{
    // The text holds a line comment and a block comment, which strict JSON forbids, so the load
    // depends on a parser that accepts both.
    BGameSaveDocument* document =
        documentWith({{"init/milestones.json",
                       "// first\n[{\"id\":4,\"distance\":700,\"multiplier\":0.25, /* x */ \"reward\":[]}]"}});
    document->loadMilestonesFromLocalData();
    ASSERT_NE(MilestonesManager::sharedManager()->getById(4), nullptr);
    EXPECT_EQ(MilestonesManager::sharedManager()->getById(4)->getDistance(), 700);
}

// The sample data the game ships: every catalogue row is complete, every name
// the code knows is there, and the costumes the game gives away are free.
TEST_F(DefaultData, SampleContainerHoldsTheGamesCatalogues)
{
    environment = std::make_unique<gametest::GameEnvironment>();
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    document->loadItemsFromLocalData();
    document->loadPacksFromLocalData();
    document->loadDailyChallengesFromLocalData();

    std::map<std::string, Json::Value> items;
    for (const Json::Value& row : document->getItems()) {
        ASSERT_TRUE(row.isObject());
        // emplace refuses a name that is already there, so a name used by two rows fails and is
        // printed.
        EXPECT_TRUE(items.emplace(row["name"].asString(), row).second) << row["name"].asString();
    }
    for (const char* name : {"plane",
                             "car",
                             "submarine",
                             "train",
                             "uber",
                             "soap",
                             "coindoubler",
                             "magnet",
                             "plane_magnet",
                             "car_magnet",
                             "submarine_magnet",
                             "coindoublerpack",
                             "skipmission",
                             "viking",
                             "pirate",
                             "bunny",
                             "quarterbim",
                             "madhat",
                             "skibim",
                             "mexican",
                             "knight",
                             "rhinobim",
                             "easterChicken",
                             "musketeer",
                             "herobim",
                             "brazil",
                             "france",
                             "germany",
                             "russia",
                             "argentina",
                             "shark",
                             "mushroom1",
                             "mushroom2",
                             "mushroom3",
                             "mushroom1pack",
                             "mushroom2pack",
                             "mushroom3pack"})
        EXPECT_EQ(items.count(name), 1u) << name;
    EXPECT_EQ(items["skipmission"]["section"].asInt(), 5);
    EXPECT_EQ(items["coindoublerpack"]["section"].asInt(), 1);
    // The names come from the code and the rows from the container, so this ties the two together.
    // For a name with no row, items[name] adds a null value whose section reads 0 and not 6, and
    // the check fails.
    for (int id = 1; id <= 17; ++id) {
        const std::string name = Suit::getNameByIdentifier(static_cast<Suit::SuitIdentifier>(id));
        EXPECT_EQ(items[name]["section"].asInt(), 6) << name;
        EXPECT_TRUE(items[name]["active"].asBool()) << name;
    }
    // Rewards: the friends' costume and every milestone costume cost nothing.
    std::set<std::string> given = {"musketeer"};
    document->loadMilestonesFromLocalData();
    // Ids without a milestone give null and are skipped, so gaps are fine. The set keeps a costume
    // given by two milestones just once.
    for (int id = 1; id < 100; ++id)
        if (const Milestone* m = MilestonesManager::sharedManager()->getById(id))
            if (m->getSuitIdentifier() != Suit::kSuitNone)
                given.insert(Suit::getNameByIdentifier(m->getSuitIdentifier()));
    // The friends' costume and at least two others, which also shows that the loop above found
    // some.
    EXPECT_GE(given.size(), 3u);
    for (const std::string& name : given) {
        EXPECT_EQ(items[name]["price_1"].asInt(), 0) << name;
        EXPECT_EQ(items[name]["price_2"].asInt(), 0) << name;
    }

    std::set<std::string> products;
    for (const Json::Value& row : document->getPacks()) {
        ASSERT_TRUE(row.isObject());
        products.insert(row["productId"].asString());
    }
    EXPECT_EQ(products.size(), 11u);
    EXPECT_EQ(products.count("com.vantelo.pack.coindoubler"), 1u);

    ASSERT_EQ(document->getDailyChallenges().size(), 4u);
    for (const Json::Value& row : document->getDailyChallenges()) {
        // The test owns the reference that comes with new and gives it back with release. The
        // checks between are EXPECT, which carry on after a failure, so release is still reached.
        auto* challenge = new DailyChallengeData(row);
        EXPECT_TRUE(challenge->isActive());
        EXPECT_GE(challenge->getType(), 0);
        EXPECT_GT(challenge->getGoalValueWithDay(6), 0);
        challenge->release();
    }
    // Both failure messages of this load begin with the file name, so finding no such text in a
    // freshly cleared log means that neither was written.
    pf::LogCapture::clear();
    document->loadAchievement();
    EXPECT_FALSE(pf::LogCapture::androidContains("achievement.json"));
}

TEST_F(DefaultData, DailyChallengeKindsAreKeyedByTheirType)
{
    BGameSaveDocument* document = documentWith({});
    DailyChallengeManager* manager = DailyChallengeManager::sharedDailyChallengeManager();
    manager->updateData();
    EXPECT_EQ(manager->getDailyChallengeData(0), nullptr);

    Json::Value rows(Json::arrayValue);
    rows.append(Json::Value(Json::objectValue));
    rows[0]["id"] = 0;
    rows[0]["type"] = "standard";
    rows.append(Json::Value(Json::objectValue));
    rows[1]["id"] = 2;
    rows[1]["type"] = "car";
    rows.append(Json::Value("not a row"));
    // As a server configuration gives them.
    document->setDailyChallenges(rows);
    // Needed again, since the first call ran before any rows were set. The plain string among the
    // rows must not keep the two good ones from being built.
    manager->updateData();
    ASSERT_NE(manager->getDailyChallengeData(2), nullptr);
    EXPECT_EQ(manager->getDailyChallengeData(2)->getTypeName(), "car");
    EXPECT_EQ(manager->getDailyChallengeData(0)->getTypeName(), "standard");
    EXPECT_EQ(manager->getDailyChallengeData(3), nullptr);
}
