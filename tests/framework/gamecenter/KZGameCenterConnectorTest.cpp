/*
 * Checks the game centre connector against a fake bridge peer and a real save document in a
 * temporary directory. The fixture starts the framework, loads the document, builds a connector
 * from a small JSON table and records completion notifications. Tests then drive the connector and
 * look at three outputs: the achievement objects, the document tree with its cloud version, and
 * the messages the peer received. The connector holds no document until a test calls
 * setCloudUserDocument, so persistence is opted into per test.
 */
#include "gamecenter/KZGameCenterConnector.h"

#include "cloud/KZCloudUserDataDocument.h"
#include "framework/cloud/CloudTestSupport.h"
#include "gamecenter/KZAchievement.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "support/ConsistencyGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kz::KZAchievement;
using kz::KZCloudUserDataDocument;
using kz::KZGameCenterConnector;
using pf::test::BridgePeer;

// Test key only.
const char* const kSaveName = "GameCenterSave";
const char* const kSaveKey = "987654321";

// A malformed text only records a failure here and the test carries on with whatever was parsed,
// because EXPECT_TRUE does not leave the function.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
    return value;
}

// The definitions of a small game, with every filter case.
const char* const kDefinitions = R"({
    "tundrabolt_run1": {"active": true, "counterName": "distance", "ids": {"android": "CgkI_run1", "ios": "run1"},
                        "goalValue": 1000},
    "tundrabolt_run2": {"platform": ["ios", "vantelo"], "active": true, "counterName": "distance",
                        "ids": {"android": "CgkI_run2"}, "goalValue": 5000, "hidden": true},
    "tundrabolt_coins": {"platform": ["android"], "active": true, "counterName": "coins",
                         "ids": {"android": "CgkI_coins"}, "goalValue": 10},
    "tundrabolt_first": {"platform": "ios", "active": true, "counterName": "plays", "ids": {"android": "CgkI_first"}},
    "tundrabolt_ios": {"platform": ["ios"], "active": true, "counterName": "x", "goalValue": 1},
    "tundrabolt_off": {"active": false, "counterName": "x", "goalValue": 1},
    "tundrabolt_text": {"active": "true", "counterName": "x", "goalValue": 1},
    "tundrabolt_nocounter": {"active": true, "goalValue": 1},
    "tundrabolt_numcounter": {"active": true, "counterName": 4, "goalValue": 1},
    "tundrabolt_badgoal": {"active": true, "counterName": "jumps", "goalValue": "5", "ids": {"android": 7}},
    "tundrabolt_broken": "not an object"
})";

// Stands in for a game's own connector: it overrides the sign-in callback and keeps the received
// names in order, so a test can see that a bridge reply is dispatched virtually.
class Derived : public KZGameCenterConnector {
public:
    // A reply without a payload arrives as null data and is recorded as "(none)". Otherwise the
    // receiver owns the dictionary: the name is copied out first and the dictionary is released
    // last, since TearDown fails on dictionaries left unreleased.
    void authenticatedPlayerCallback(pf::Node*, void* data) override
    {
        auto* dict = static_cast<pf::Dictionary*>(data);
        names.push_back(dict ? dict->valueForKey("name")->getString() : "(none)");
        if (dict) dict->release();
    }
    std::vector<std::string> names;
};

// Tests share one connector and one document, both rebuilt for each test. The document is loaded
// but not attached, and the achievement table is already filled from kDefinitions.
class KZGameCenterConnectorTest : public testing::Test {
protected:
    // The order matters: the writable path is set before the document loads from it, and the
    // framework runs before the connector is built, because constructing one earlier is an error.
    void SetUp() override
    {
        pf::FileUtils::shared()->setWritablePath(dir.slashPath());
        cloudtest::startFramework();
        document = std::make_unique<KZCloudUserDataDocument>(kSaveName, kSaveKey);
        document->load();
        connector = new KZGameCenterConnector();
        connector->loadWithJSON(parse(kDefinitions));
        // The spy filters on the completion notification and stores the achievement's id. A posted
        // object of another type becomes a visible marker string instead of a null dereference.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            if (name != KZGameCenterConnector::kGameCenterAchievementCompletedNotification) return;
            auto* achievement = dynamic_cast<KZAchievement*>(object);
            completions.push_back(achievement ? achievement->getIdVantelo() : "(not an achievement)");
        });
        // Clearing comes last so that messages from the set-up do not count in the tests that
        // check how many were sent.
        BridgePeer::shared()->clear();
    }
    // The spy captures this fixture, so it is removed before the fixture goes away. The log switch
    // is static and would otherwise carry over into the next test. The connector is released while
    // the document it may point to still exists.
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        connector->release();
        KZGameCenterConnector::setIsLogEnabled(false);
        EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty());
    }

    // Tests dereference the result directly, so pass an id that survived the platform filter, such
    // as "tundrabolt_coins" and not "tundrabolt_ios".
    KZAchievement* achievement(const std::string& id)
    {
        return dynamic_cast<KZAchievement*>(connector->getAchievements()->objectForKey(id));
    }
    // Returns a reference into the live tree, so assigning through it edits the document.
    // JsonCpp's operator[] creates missing members as null, which means that merely calling this
    // adds "AchievementData"; a test for its absence must use isMember instead.
    Json::Value& stored() { return document->getDocument()["userData"]["AchievementData"]; }
    // The reports sent, as "idPlatform percent" per achievement and the banner flag.
    std::vector<std::string> reports() const
    {
        std::vector<std::string> result;
        for (const auto& m : BridgePeer::shared()->sent("gamecenter", "reportAchievements")) {
            std::string line;
            for (const Json::Value& a : m.params["achievements"])
                line += a["idPlatform"].asString() + " " + a["percentCompleted"].asString() + "; ";
            line += m.params["showsPlatformCompletionBanner"].asBool() ? "banner" : "no banner";
            result.push_back(line);
        }
        return result;
    }

    // Declared first and therefore destroyed last, after the document whose files live in it.
    bimtest::TempDir dir;
    std::unique_ptr<KZCloudUserDataDocument> document;
    // A counted reference held by hand: TearDown releases whatever this points to, so a test that
    // swaps the connector must release the old one and store the new one here.
    KZGameCenterConnector* connector = nullptr;
    std::vector<std::string> completions;
};

using Lines = std::vector<std::string>;

} // namespace

// A plain TEST, because the fixture's SetUp would start the framework and the constructor would
// then succeed.
TEST(KZGameCenterConnectorStart, ConstructionBeforeStartUpIsAProgrammingError)
{
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(KZGameCenterConnector connector, kz::test::ConsistencyError);
    EXPECT_TRUE(pf::LogCapture::androidContains("Framework does not seems to be initialized"));
}

TEST_F(KZGameCenterConnectorTest, TheSignInAnswerReachesTheDerivedClass)
{
    // Exactly one registration is expected: a missing one would lose the sign-in answer, a double
    // one would deliver it twice.
    const auto registered = BridgePeer::shared()->registered();
    EXPECT_EQ(std::count(registered.begin(), registered.end(),
                         std::make_pair(std::string("KZGameCenterConnector"),
                                        std::string("KZGameCenterConnector::authenticatedPlayerCallback"))),
              1);
    // The base keeps nothing of it.
    BridgePeer::shared()->reply("KZGameCenterConnector::authenticatedPlayerCallback", R"({"name":"Bim"})");
    // The reply is looked at only after a frame has been stepped; by then nothing may be pending.
    // TearDown's dictionary check also covers this reply, so the base callback has to release it
    // too.
    pf::test::step(cloudtest::kFrame);
    EXPECT_EQ(BridgePeer::shared()->pendingCount(), 0u);

    // The game's manager is the one connector of the process.
    connector->release();
    auto* derived = new Derived();
    // TearDown now releases the derived object through the fixture's pointer; the local variable
    // only gives access to names.
    connector = derived;
    BridgePeer::shared()->reply("KZGameCenterConnector::authenticatedPlayerCallback", R"({"name":"Bim"})");
    BridgePeer::shared()->reply("KZGameCenterConnector::authenticatedPlayerCallback", nullptr);
    pf::test::step(cloudtest::kFrame);
    EXPECT_EQ(derived->names, (Lines{"Bim", "(none)"}));
}

// Five of the eleven definitions survive. A platform list must contain "android" or "vantelo",
// while a platform that is a plain string, as in tundrabolt_first, does not filter. Dropped are
// entries whose active is not the boolean true, whose counterName is missing or not a string, or
// which are not objects. A goal or platform id of the wrong type does not drop the entry:
// tundrabolt_badgoal stays with goal 0 and an empty id.
TEST_F(KZGameCenterConnectorTest, DefinitionsAreFilteredForThisPlatform)
{
    struct Expected {
        const char* id;
        const char* platformId;
        const char* counter;
        int goal;
        bool hidden;
    } expected[] = {
        // In the reader's member order.
        {"tundrabolt_badgoal", "", "jumps", 0, false},
        {"tundrabolt_coins", "CgkI_coins", "coins", 10, false},
        {"tundrabolt_first", "CgkI_first", "plays", 0, false},
        {"tundrabolt_run1", "CgkI_run1", "distance", 1000, false},
        {"tundrabolt_run2", "CgkI_run2", "distance", 5000, true},
    };
    pf::Dictionary* table = connector->getAchievements();
    // Must be an ASSERT: the loop below indexes expected by position and would run past its end if
    // the table were longer.
    ASSERT_EQ(table->count(), std::size(expected));
    std::size_t i = 0;
    for (const pf::Dictionary::Element& element : *table) {
        const Expected& e = expected[i++];
        auto* a = static_cast<KZAchievement*>(element.object);
        EXPECT_EQ(element.strKey, e.id);
        EXPECT_EQ(a->getIdVantelo(), e.id);
        EXPECT_EQ(a->getIdPlatform(), e.platformId) << e.id;
        EXPECT_EQ(a->getCounterName(), e.counter) << e.id;
        EXPECT_EQ(a->getGoalValue(), e.goal) << e.id;
        EXPECT_EQ(a->getIsHidden(), e.hidden) << e.id;
        EXPECT_TRUE(a->getIsActive());
        EXPECT_EQ(a->getCurrentValue(), 0);
        EXPECT_FALSE(a->getIsCompleted());
    }

    // A new load replaces the table; something that is no object empties it.
    connector->loadWithJSON(parse(R"({"a": {"active": true, "counterName": "c"}})"));
    // An entry needs no ids and no goalValue to be accepted.
    EXPECT_EQ(connector->getAchievements()->count(), 1u);
    connector->loadWithJSON(parse(R"(["not", "an", "object"])"));
    EXPECT_EQ(connector->getAchievements()->count(), 0u);
}

// Pins the exact wire format: comparing raw text also fixes the member order, while comparing
// params fixes only the values.
TEST_F(KZGameCenterConnectorTest, MessagesCarryTheirKeysAndKinds)
{
    connector->login();
    // A score of 0 is left out of the message, and so is a null leaderboard in the next call.
    // Scores travel as strings, which lets 5000000000 pass although it does not fit in 32 bits; a
    // negative score is sent as it is.
    connector->reportScore(0, "CgkI_board");
    connector->reportScore(5000000000LL, nullptr);
    connector->reportScore(-3, "b");
    connector->reportAllAchievements(true, false);
    const auto sent = BridgePeer::shared()->sent("gamecenter");
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].raw, R"({"method":"login"})");
    EXPECT_EQ(sent[1].raw, R"({"method":"reportScore","leaderboardID":"CgkI_board"})");
    EXPECT_EQ(sent[2].raw, R"({"method":"reportScore","score":"5000000000"})");
    EXPECT_EQ(sent[3].params["score"], Json::Value("-3"));
    // The two entries at 100 percent have a goal of 0, which counts as reached while the counter
    // is still 0. The list keeps the table's order.
    EXPECT_EQ(sent[4].params, parse(R"({"method":"reportAchievements","showsPlatformCompletionBanner":true,
        "achievements":[{"idPlatform":"","percentCompleted":"100.000000"},
                        {"idPlatform":"CgkI_coins","percentCompleted":"0.000000"},
                        {"idPlatform":"CgkI_first","percentCompleted":"100.000000"},
                        {"idPlatform":"CgkI_run1","percentCompleted":"0.000000"},
                        {"idPlatform":"CgkI_run2","percentCompleted":"0.000000"}]})"));

    // A null achievement sends nothing, so the count stays at five.
    connector->reportAchievement(nullptr, true);
    EXPECT_EQ(BridgePeer::shared()->sent("gamecenter").size(), 5u);
}

TEST(KZAchievement, PercentCompletedNeverDividesByZero)
{
    // With a positive goal the result is current * 100 / goal, so 5 of 10 gives 50. A goal of 0 or
    // below gives 100, and the completed flag gives 100 whatever the numbers say, as with 1 of 3.
    // There is no upper limit for an uncompleted one: 20 of 10 gives 200.
    struct Case {
        int current;
        int goal;
        bool completed;
        const char* percent;
    } cases[] = {{5, 10, false, "50.000000"},  {0, 1000, false, "0.000000"}, {3, 0, false, "100.000000"},
                 {0, -2, false, "100.000000"}, {1, 3, true, "100.000000"},   {20, 10, false, "200.000000"}};
    for (const Case& c : cases) {
        KZAchievement* a = KZAchievement::create();
        a->setIdPlatform("p");
        a->setCurrentValue(c.current);
        a->setGoalValue(c.goal);
        a->setIsCompleted(c.completed);
        pf::Dictionary* json = a->asJSON();
        EXPECT_EQ(json->valueForKey("percentCompleted")->getString(), c.percent) << c.current << "/" << c.goal;
        EXPECT_EQ(json->valueForKey("idPlatform")->getString(), "p");
        EXPECT_EQ(json->count(), 2u);
    }
}

// A fetch works in both directions: integers in the document go into the achievements, and
// counters absent from the document are written to it with the achievement's value.
TEST_F(KZGameCenterConnectorTest, FetchReadsStoredCountersAndStoresTheMissingOnes)
{
    stored()["distance"] = 1200;
    stored()["coins"] = "lots"; // not an integer: the counter keeps its value
    stored()["other"] = 9;      // belongs to no achievement: left alone
    const int version = document->getCloudVersion();
    connector->setCloudUserDocument(document.get());
    connector->fetchGameSaveDocument();

    EXPECT_EQ(achievement("tundrabolt_run1")->getCurrentValue(), 1200);
    EXPECT_TRUE(achievement("tundrabolt_run1")->getIsCompleted());
    // The same counter feeds both distance achievements.
    EXPECT_EQ(achievement("tundrabolt_run2")->getCurrentValue(), 1200);
    // 1200 reaches the goal of 1000 of the first distance achievement but not the 5000 of the
    // second.
    EXPECT_FALSE(achievement("tundrabolt_run2")->getIsCompleted());
    EXPECT_EQ(achievement("tundrabolt_coins")->getCurrentValue(), 0);
    // A goal of 0 is reached at once.
    EXPECT_TRUE(achievement("tundrabolt_first")->getIsCompleted());
    EXPECT_EQ(stored(), parse(R"({"distance":1200,"coins":"lots","other":9,"plays":0,"jumps":0})"));
    // Two counters, plays and jumps, were missing, yet the version rises by one: the fetch saves
    // once, not once per counter.
    EXPECT_EQ(document->getCloudVersion(), version + 1);
    // The fetch reports nothing and announces nothing.
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(completions.empty());

    // It reached the file.
    KZCloudUserDataDocument reloaded(kSaveName, kSaveKey);
    ASSERT_TRUE(reloaded.load());
    // Comparing with the integer 0 tells a stored zero from a missing member, which would read as
    // null.
    EXPECT_EQ(reloaded.getDocument()["userData"]["AchievementData"]["plays"], Json::Value(0));
}

// Data that is not an object is replaced by a fresh one holding each counter at 0, with a log
// entry; its sibling userData.coins belongs to the game and must survive.
TEST_F(KZGameCenterConnectorTest, AchievementDataOfAnotherKindStartsAgainWithoutTouchingTheRest)
{
    document->getDocument()["userData"]["AchievementData"] = "garbage";
    document->getDocument()["userData"]["coins"] = 77;
    connector->setCloudUserDocument(document.get());
    connector->fetchGameSaveDocument();
    EXPECT_EQ(stored(), parse(R"({"distance":0,"coins":0,"plays":0,"jumps":0})"));
    EXPECT_EQ(document->getDocument()["userData"]["coins"], Json::Value(77));
    EXPECT_TRUE(pf::LogCapture::androidContains("\"AchievementData\" is not an object"));
}

TEST_F(KZGameCenterConnectorTest, IncrementsSaveOnceAndCompleteWithAReport)
{
    connector->setShowsPlatformCompletionBanner(true);
    connector->setCloudUserDocument(document.get());
    int version = document->getCloudVersion();

    // Zero, negative and unknown-id increments are ignored completely, so even with saving
    // requested the version does not move.
    connector->incrementAchievement("tundrabolt_coins", 0, true);
    connector->incrementAchievement("tundrabolt_coins", -4, true);
    connector->incrementAchievement("tundrabolt_unknown", 4, true);
    EXPECT_EQ(achievement("tundrabolt_coins")->getCurrentValue(), 0);
    EXPECT_EQ(document->getCloudVersion(), version);

    // Saved at once, not complete yet.
    connector->incrementAchievement("tundrabolt_coins", 4, true);
    EXPECT_EQ(stored()["coins"], Json::Value(4));
    EXPECT_EQ(document->getCloudVersion(), ++version);
    // Not saved now, but saved by the completion.
    connector->incrementAchievement("tundrabolt_coins", 3, false);
    EXPECT_EQ(document->getCloudVersion(), version);
    // The counter goes 4, 7, 12 and passes the goal of 10 here. Completion forces a save even
    // though this call asks for none, then yields one notification and one report. The report says
    // 100 percent and not 120, because the completed flag decides.
    connector->incrementAchievement("tundrabolt_coins", 5, false);
    EXPECT_EQ(document->getCloudVersion(), ++version);
    EXPECT_EQ(stored()["coins"], Json::Value(12));
    EXPECT_TRUE(achievement("tundrabolt_coins")->getIsCompleted());
    EXPECT_EQ(completions, Lines{"tundrabolt_coins"});
    EXPECT_EQ(reports(), Lines{"CgkI_coins 100.000000; banner"});

    // Completed: counting goes on, no second report.
    connector->incrementAchievement("tundrabolt_coins", 1, true);
    EXPECT_EQ(stored()["coins"], Json::Value(13));
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(reports().size(), 1u);
}

// Counters are written where they are found once per shape of the tree;
// each way the tree or the counter's name can change sends the next write
// to the counter as it now is (a stale place would be freed memory).
TEST_F(KZGameCenterConnectorTest, CounterWritesFollowTheTreeWhenItChanges)
{
    connector->setCloudUserDocument(document.get());
    KZAchievement* coins = achievement("tundrabolt_coins");
    // Saving is off, so these calls exercise the write into the tree; the value in the achievement
    // and the one in the tree must agree after each change.
    const auto add = [&] { connector->incrementAchievement("tundrabolt_coins", 1, false); };
    add();
    add();
    EXPECT_EQ(stored()["coins"], Json::Value(2));

    // Each entry swaps, removes or reloads a different level of the JSON tree, so that a reference
    // to the counter found earlier no longer leads to it.
    struct Change {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"userData replaced, as a cloud pull does",
         [&] { document->getDocument()["userData"] = parse(R"({"AchievementData":{"coins":40}})"); }},
        {"AchievementData replaced", [&] { stored() = parse(R"({"coins":50})"); }},
        {"the counter removed", [&] { stored().removeMember("coins"); }},
        {"the whole tree set", [&] { document->setDocument(parse(R"({"userData":{}})")); }},
        {"the file loaded", [&] {
             // The tree is saved, emptied and read back, so load has to build it anew. On failure
             // ASSERT_TRUE leaves only this lambda, not the test.
             ASSERT_TRUE(document->save());
             document->setDocument(Json::Value());
             ASSERT_TRUE(document->load());
         }},
    };
    for (const Change& change : changes) {
        add(); // a place found at the tree's current shape
        change.make();
        add();
        // The achievement's own count wins over what the change put in the tree: in the first
        // round it goes from 3 to 4, and the 40 from the replaced userData is overwritten with 4.
        EXPECT_EQ(document->getDocument()["userData"]["AchievementData"]["coins"],
                  Json::Value(coins->getCurrentValue()))
            << change.name;
    }

    // Another document, and a renamed counter.
    KZCloudUserDataDocument second("GameCenterSecond", kSaveKey);
    connector->setCloudUserDocument(&second);
    add();
    EXPECT_EQ(second.getDocument()["userData"]["AchievementData"]["coins"], Json::Value(coins->getCurrentValue()));
    // Attaching the first document again also matters for lifetime: second is a local and is
    // destroyed before TearDown releases the connector.
    connector->setCloudUserDocument(document.get());
    add();
    coins->setCounterName("gold");
    add();
    // The rename starts a new member and leaves the old one behind: gold gets 15 while coins stays
    // at 14, the last value written under that name.
    EXPECT_EQ(stored()["gold"], Json::Value(coins->getCurrentValue()));
    EXPECT_EQ(stored()["coins"], Json::Value(coins->getCurrentValue() - 1));
}

// Setting a value acts as a maximum: 300 and 400 after 400 change nothing, and 1500 is taken and
// completes the goal of 1000.
TEST_F(KZGameCenterConnectorTest, RaisingToAValueNeverLowersTheCounter)
{
    connector->setCloudUserDocument(document.get());
    connector->setValueAchievement("tundrabolt_run1", 400, false);
    EXPECT_EQ(achievement("tundrabolt_run1")->getCurrentValue(), 400);
    connector->setValueAchievement("tundrabolt_run1", 300, true);
    connector->setValueAchievement("tundrabolt_run1", 400, true);
    EXPECT_EQ(achievement("tundrabolt_run1")->getCurrentValue(), 400);
    EXPECT_EQ(stored()["distance"], Json::Value(400));
    connector->setValueAchievement("tundrabolt_run1", 1500, true);
    EXPECT_EQ(achievement("tundrabolt_run1")->getCurrentValue(), 1500);
    EXPECT_TRUE(achievement("tundrabolt_run1")->getIsCompleted());
    EXPECT_EQ(completions, Lines{"tundrabolt_run1"});
    // The other achievement on that counter sees it at the next fetch.
    EXPECT_EQ(achievement("tundrabolt_run2")->getCurrentValue(), 0);
    // Both achievements use the distance counter, but a set updates just the named one in memory.
    // The shared value reaches the other through the document, so a fetch is needed in between.
    connector->fetchGameSaveDocument();
    EXPECT_EQ(achievement("tundrabolt_run2")->getCurrentValue(), 1500);

    // A counter at the top of its range stays there.
    achievement("tundrabolt_coins")->setCurrentValue(2147483000);
    // 2147483000 + 1000 would exceed the largest 32-bit int, so the sum is held at 2147483647
    // instead of wrapping to a negative count.
    connector->incrementAchievement("tundrabolt_coins", 1000, false);
    EXPECT_EQ(achievement("tundrabolt_coins")->getCurrentValue(), 2147483647);
}

// Unlocking lifts the counter to the goal, here 5000, stores it and sends the report, but posts no
// completion notification, unlike completion by counting.
TEST_F(KZGameCenterConnectorTest, AnUnlockCompletesAtOnceWithoutTheNotification)
{
    connector->setCloudUserDocument(document.get());
    connector->unlockAchievement("tundrabolt_run2");
    KZAchievement* a = achievement("tundrabolt_run2");
    EXPECT_TRUE(a->getIsCompleted());
    EXPECT_EQ(a->getCurrentValue(), 5000);
    EXPECT_EQ(stored()["distance"], Json::Value(5000));
    EXPECT_EQ(reports(), Lines{"CgkI_run2 100.000000; no banner"});
    EXPECT_TRUE(completions.empty());

    // Neither repeating an unlock nor unlocking an id dropped by the platform filter sends another
    // report.
    connector->unlockAchievement("tundrabolt_run2");
    connector->unlockAchievement("tundrabolt_ios");
    EXPECT_EQ(reports().size(), 1u);
}

// The fixture's document is deliberately not attached. Counting and completing still work, and a
// fetch without a document returns without creating anything in it.
TEST_F(KZGameCenterConnectorTest, WithoutADocumentCountersLiveInMemoryOnly)
{
    connector->incrementAchievement("tundrabolt_coins", 10, true);
    EXPECT_TRUE(achievement("tundrabolt_coins")->getIsCompleted());
    connector->fetchGameSaveDocument();
    EXPECT_FALSE(document->getDocument()["userData"].isMember("AchievementData"));
}

TEST_F(KZGameCenterConnectorTest, TracesOnlyWithLoggingOn)
{
    connector->unlockAchievement("tundrabolt_nope");
    connector->reportScore(12, "b");
    EXPECT_FALSE(pf::LogCapture::androidContains("[GameCenter]"));

    KZGameCenterConnector::setIsLogEnabled(true);
    // The table is loaded a second time because the load in SetUp ran with logging off and left no
    // trace of the achievement count.
    connector->loadWithJSON(parse(kDefinitions));
    connector->unlockAchievement("tundrabolt_nope");
    connector->incrementAchievement("tundrabolt_nope", 1, false);
    connector->reportScore(12, "b");
    connector->login();
    // Ten in one step reaches the goal of tundrabolt_coins, which is what brings out the
    // completion trace checked last.
    connector->incrementAchievement("tundrabolt_coins", 10, false);
    for (const char* line :
         {"[GameCenter] We have found 5 achievements for device platform : android",
          "[GameCenter] #setValueAchievement Achievement not found : tundrabolt_nope (maybe not valid for this "
          "platform : android ?)",
          "[GameCenter] #setValueAchievement Achievement not found : tundrabolt_nope (maybe not valid/active for this "
          "platform: android ?)",
          "[GameCenter] Score has been reported : 12", "[GameCenter] User is logged.",
          "[GameCenter] Achievement is completed : CgkI_coins (send it to device platform webservice : android)"})
        EXPECT_TRUE(pf::LogCapture::androidContains(line)) << line;
}
