/*
 * Runs the game's progress manager against a started but offline framework and checks its conflict
 * decision, its save and its listener calls. The fixture builds the chain in order: writable
 * folder, framework, active connector, loaded document, and the manager last. Conflict cases push
 * a pulled save through the connector's callback and then set the local counters, so that the
 * manager compares two known sides. The save test looks at the results from outside, through a
 * second document opened on the same file and through the connector's request queue.
 */
#include "BGameManager.h"

#include "KZSecureJSONDocument.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"
#include "support/TempDir.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game's connector makes itself active; here a plain one does.
class ActiveConnector : public kz::KZCloudConnector {
public:
    using KZCloudConnector::KZCloudConnector;
    static void activate(KZCloudConnector* connector) { setActiveConnector(connector); }
};

// Started framework, offline (nothing leaves), one active connector with a
// user-data document in a fresh folder.
class BGameManagerTest : public testing::Test {
protected:
    // The writable folder is set first so that what the framework and the document write lands in
    // this test's own folder. A failed assertion here makes gtest skip the test body, so tests can
    // rely on the pointers being set.
    void SetUp() override
    {
        pf::FileUtils::shared()->setWritablePath(dir.slashPath());
        kz::KZInitializer::initialize();
        pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
        // The device and network answers are supplied before the wait below, which then runs
        // frames until the framework reports itself ready or the limit is reached.
        peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"device-1","isJailbroken":false})");
        peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
        ASSERT_TRUE(pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, kFrame));

        connector = new ActiveConnector("140", "test-key", "2", kz::KZCloudConnector::kArchProduction,
                                        kz::KZCloudConnector::kDefaultAppPath, "cloudqueue.data", "0123456789", false);
        ActiveConnector::activate(connector);
        document = new kz::KZCloudUserDataDocument("TestSave", "123456789");
        document->load();
        connector->setUserDataDocument(document);
        manager = BGameManager::sharedBManager();
    }

    // Installs a pulled save with these lifetime counters (null: left out).
    void pulled(const std::vector<const char*>& counters)
    {
        // The order is shared by three places: these keys, the "cloud" lists in the strategy cases
        // and the parameters of local(). Changing one alone would compare the wrong counters. A
        // list may hold at most as many entries as there are keys.
        static const char* const keys[] = {"accumulatedCoinsEarned", "accumulatedBonesEarned", "accumulatedCoinsSpent",
                                           "accumulatedBonesSpent", "accumulatedDistance"};
        Json::Value data(Json::objectValue);
        for (std::size_t i = 0; i < counters.size(); ++i) {
            if (!counters[i]) continue;
            Json::Value value;
            // Counters arrive as JSON text so that a case can send a wrong kind, such as the
            // quoted "20", as easily as a number.
            Json::Reader().parse(counters[i], value);
            data[keys[i]] = value;
        }
        // Builds the reply around the counters and passes it on as text, so the pulled save
        // reaches the document through the connector and not by a direct write.
        Json::Value reply(Json::objectValue);
        reply["type"] = "call";
        reply["results"]["data"] = data;
        reply["results"]["UI"] = 1;
        reply["results"]["V"] = 1;
        std::string text;
        kz::KZSecureJSONDocument::getValueAsString(reply, text, false);
        connector->pullDataCallback(&text);
    }

    void local(unsigned int coinsEarned, unsigned int bonesEarned, unsigned int coinsSpent, unsigned int bonesSpent,
               unsigned int distance)
    {
        manager->setAccumulatedCoinsEarned(coinsEarned);
        manager->setAccumulatedBonesEarned(bonesEarned);
        manager->setAccumulatedCoinsSpent(coinsSpent);
        manager->setAccumulatedBonesSpent(bonesSpent);
        manager->setAccumulatedDistance(distance);
    }

    bimtest::TempDir dir;
    ActiveConnector* connector = nullptr;
    kz::KZCloudUserDataDocument* document = nullptr;
    BGameManager* manager = nullptr;
};

TEST_F(BGameManagerTest, IsTheEngineGameStateAndOneInstance)
{
    EXPECT_EQ(manager, vantelo_mzk::GameManager::sharedManager());
    EXPECT_EQ(manager, BGameManager::sharedBManager());
}

// The expected result is 0 to keep the local save, 1 to take the cloud's and 2 to ask the player.
struct StrategyCase {
    const char* name;
    std::vector<const char*> cloud; // the five counters as JSON, null when missing
    int expected;
};

class ConflictRule : public BGameManagerTest, public testing::WithParamInterface<StrategyCase> {};

// Local counters are 10, 20, 30, 40, 50.
TEST_P(ConflictRule, TheSaveAheadInNoCounterLoses)
{
    const StrategyCase& c = GetParam();
    // The pull's own load merges the pulled counters; the local ones are set after it.
    pulled(c.cloud);
    local(10, 20, 30, 40, 50);
    EXPECT_EQ(c.expected, manager->chooseConflictSolverStrategy());
}

// With 10, 20, 30, 40, 50 locally, a cloud 9 is ahead nowhere and gives 0, while 21 for the second
// counter gives 1. With 11 and 19 each side leads once, so the answer is 2. The largest unsigned
// value, 4294967295, must count as ahead of 50; read as signed it would be -1 and lose. A real -1
// is not wrapped to that value but makes the answer 2.
const StrategyCase kStrategyCases[] = {
    {"AllEqualKeepsLocal", {"10", "20", "30", "40", "50"}, 0},
    {"LocalAheadKeepsLocal", {"9", "20", "30", "40", "50"}, 0},
    {"CloudAheadTakesCloud", {"10", "21", "30", "40", "50"}, 1},
    {"CloudAheadEverywhere", {"11", "21", "31", "41", "51"}, 1},
    {"EachAheadSomewhereAsks", {"11", "19", "30", "40", "50"}, 2},
    {"MissingCounterAsks", {"10", "20", "30", "40", nullptr}, 2},
    {"NegativeCounterAsks", {"10", "20", "30", "-1", "50"}, 2},
    {"TextCounterAsks", {"10", "\"20\"", "30", "40", "50"}, 2},
    {"ComparedUnsigned", {"10", "20", "30", "40", "4294967295"}, 1},
};

// The case names become part of the test names, so each must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(BGameManager, ConflictRule, testing::ValuesIn(kStrategyCases),
                         [](const testing::TestParamInfo<StrategyCase>& info) { return info.param.name; });

TEST_F(BGameManagerTest, NoPulledSaveAsks)
{
    // The fixture's document has had no pull at this point, so there is no cloud side to compare
    // with and neither save may win by default.
    EXPECT_EQ(2, manager->chooseConflictSolverStrategy());
}

TEST_F(BGameManagerTest, SaveWritesProgressRaisesTheVersionAndQueuesScoreAndSync)
{
    local(1, 2, 3, 4, 5);
    manager->setMaxDistance(1500);
    // Read before saving, so the check is on a rise of exactly one whatever version the fresh
    // document starts with.
    const int versionBefore = document->getCloudVersion();
    manager->save();

    EXPECT_EQ(versionBefore + 1, document->getCloudVersion());
    // A second document with the same name and key reads the file itself, so values that only
    // changed in memory would not pass.
    kz::KZSecureJSONDocument onDisk("TestSave", dir.slashPath(), "123456789");
    ASSERT_TRUE(onDisk.load());
    const Json::Value& userData = onDisk.getDocument()["userData"];
    EXPECT_EQ(1500, userData["maxDistance"].asInt());
    EXPECT_EQ(5u, userData["accumulatedDistance"].asUInt());
    // The test never sets this time; save() has to fill it in, and as a 64-bit unsigned value.
    EXPECT_TRUE(userData["firstTimeSave"].isUInt64());

    std::vector<std::string> methods;
    for (const kz::KZCloudRequest& request : connector->getqueue()->getRequests())
        for (const kz::KZCloudCall& call : request.getCalls())
            methods.push_back(call.getMethod());
    // The status check goes on top of the waiting score.
    EXPECT_EQ((std::vector<std::string>{"checkSaveStatus", "setMyScore"}), methods);
    // The score is the last request in the queue, behind the status check, and carries the best
    // distance of 1500, not the accumulated 5.
    EXPECT_EQ(1500, connector->getqueue()->getRequests().back().getCalls().front().getParams()["score"].asInt());
    EXPECT_FALSE(connector->getqueue()->getRequests().back().getIsSaved());
}

class DistanceListener : public BGameManager::BListener {
public:
    void BGameManager_onMaxDistanceChange(int maxDistance) override { seen.push_back(maxDistance); }
    std::vector<int> seen;
};

TEST_F(BGameManagerTest, BestDistanceChangeTellsListeners)
{
    DistanceListener listener;
    BGameManager::addListener(&listener);
    manager->setMaxDistance(42);
    // The listener lives on the stack and is registered by address, so it must be removed before
    // the test returns. The change to 43 then shows that removal works, as only 42 was seen.
    BGameManager::removeListener(&listener);
    manager->setMaxDistance(43);
    EXPECT_EQ((std::vector<int>{42}), listener.seen);
}

} // namespace
