/*
 * Drives the shared manager from both ends. Calls on the manager are checked by the raw JSON they
 * leave in the bridge peer, and answers are fed in through the peer, followed by one frame step,
 * and checked by the lines the listeners write to a log. The manager is shared and the listeners
 * live on the test's stack, so a test has to take its listeners off again before it returns.
 */
#include "tapjoy/KZTapJoyManager.h"

#include "pf/base/Log.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "tapjoy/KZTapJoyListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;

// Turns each callback into one line of text, so that a test compares order, number and arguments
// of the calls in a single vector. Several recorders may write to the same log.
class Recorder : public kz::KZTapJoyListener {
public:
    explicit Recorder(std::vector<std::string>& log) : m_log(log) {}
    void earnedTapPointsCallback(int points) override { m_log.push_back("earned " + std::to_string(points)); }
    void getUpdatePointsCallback(std::string& name, int points) override
    {
        m_log.push_back("update " + name + " " + std::to_string(points));
    }
    void getUpdatePointsFailedCallback(std::string& error) override { m_log.push_back("failed " + error); }
    void spendTapPointsCallback(bool success) override { m_log.push_back(success ? "spent" : "not spent"); }

private:
    // A reference, so the log must outlive the recorder. The fixture's log does, as the recorders
    // are locals of the test body.
    std::vector<std::string>& m_log;
};

class KZTapJoyManagerTest : public testing::Test {
protected:
    // Queues one answer under the callback's registered name and runs a frame, so the listeners
    // have been called by the time this returns. A null json stands for an answer without a
    // document.
    void answer(const char* name, const char* json)
    {
        BridgePeer::shared()->reply(name, json);
        pf::test::step(kFrame);
    }
    // Runs after each test of this fixture: a dictionary handed over with an answer and not
    // released by the receiving side fails the test here.
    void TearDown() override { EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty()); }

    kz::KZTapJoyManager* tapjoy = kz::KZTapJoyManager::sharedManager();
    std::vector<std::string> log;
};

} // namespace

TEST_F(KZTapJoyManagerTest, MessagesCarryTheirMethodAndPointsAsANumber)
{
    tapjoy->showOffers();
    tapjoy->getTapPoints();
    tapjoy->spendTapPoints(250);
    const auto sent = BridgePeer::shared()->sent("tapjoy");
    // An ASSERT, because the lines below index three entries and would read past the end of a
    // shorter vector.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].raw, R"({"method":"showOffers"})");
    EXPECT_EQ(sent[1].raw, R"({"method":"getTapPoints"})");
    // The amount is compared as raw text, so a quoted "250" would fail.
    EXPECT_EQ(sent[2].raw, R"({"method":"spendTapPoints","points":250})");
}

TEST_F(KZTapJoyManagerTest, AnswersReachEveryListenerWithTheirValuesRead)
{
    Recorder reward(log);
    tapjoy->addListener(&reward);

    // One answer and the single line it must produce. Points may come as text or number, and "7.0"
    // still counts as whole. Absent points, "lots" and 99999999999, which is beyond a 32-bit int,
    // all read as 0, while a negative number passes through. The null answer gives an empty name,
    // hence the two spaces in "update  0".
    struct Case {
        const char* callback;
        const char* json;
        const char* heard;
    } cases[] = {
        {"KZTapJoyManager::earnedTapPointsCallback", R"({"points":"40"})", "earned 40"},
        {"KZTapJoyManager::earnedTapPointsCallback", R"({"points":12})", "earned 12"},
        {"KZTapJoyManager::earnedTapPointsCallback", R"({"points":"7.0"})", "earned 7"},
        {"KZTapJoyManager::earnedTapPointsCallback", R"({})", "earned 0"},
        {"KZTapJoyManager::earnedTapPointsCallback", R"({"points":"lots"})", "earned 0"},
        {"KZTapJoyManager::earnedTapPointsCallback", R"({"points":"99999999999"})", "earned 0"},
        {"KZTapJoyManager::earnedTapPointsCallback", R"({"points":"-3"})", "earned -3"},
        {"KZTapJoyManager::getUpdatePointsCallback", R"({"name":"Bones","points":"30"})", "update Bones 30"},
        {"KZTapJoyManager::getUpdatePointsCallback", R"({"name":"Bones"})", "update Bones 0"},
        {"KZTapJoyManager::getUpdatePointsCallback", nullptr, "update  0"},
        {"KZTapJoyManager::getUpdatePointsFailedCallback", R"({"error":"offline"})", "failed offline"},
        {"KZTapJoyManager::getUpdatePointsFailedCallback", R"({})", "failed "},
        {"KZTapJoyManager::spendTapPointsCallback", R"({"success":true})", "spent"},
        {"KZTapJoyManager::spendTapPointsCallback", R"({"success":false})", "not spent"},
        // Outside the contract: never taken for a success.
        {"KZTapJoyManager::spendTapPointsCallback", R"({"success":"true"})", "not spent"},
        {"KZTapJoyManager::spendTapPointsCallback", R"({})", "not spent"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so the comparison with a one-element vector also catches a callback
        // that fires twice or not at all.
        log.clear();
        answer(c.callback, c.json);
        EXPECT_EQ(log, std::vector<std::string>{c.heard}) << c.callback << " " << (c.json ? c.json : "null");
    }
    // The "lots" case must leave a trace in the Android log as well, as the listener cannot tell
    // its 0 from a real one.
    EXPECT_TRUE(pf::LogCapture::androidContains("points \"lots\" are not a whole number"));
    tapjoy->removeListener(&reward);
}

TEST_F(KZTapJoyManagerTest, AListenerAddedTwiceHearsTwiceUntilOneRemoval)
{
    Recorder a(log), b(log);
    tapjoy->addListener(&a);
    tapjoy->addListener(&b);
    tapjoy->addListener(&a);
    answer("KZTapJoyManager::earnedTapPointsCallback", R"({"points":"1"})");
    // Registered as a, b, a: one answer makes three lines, two of them from a.
    EXPECT_EQ(log.size(), 3u);

    // Each removal takes away one registration, so it needs two calls to silence a. After them b
    // alone is left and the next answer makes one line.
    tapjoy->removeListener(&a);
    tapjoy->removeListener(&a);
    tapjoy->removeListener(&a); // absent by now: nothing
    log.clear();
    answer("KZTapJoyManager::earnedTapPointsCallback", R"({"points":"1"})");
    EXPECT_EQ(log, std::vector<std::string>{"earned 1"});
    tapjoy->removeListener(&b);
}

TEST_F(KZTapJoyManagerTest, ASpendListenerRemovingItselfLeavesTheOthersTheirAnswer)
{
    // The reward listener credits and leaves on the spend answer.
    struct Leaving : Recorder {
        Leaving(std::vector<std::string>& log, kz::KZTapJoyManager* tj) : Recorder(log), tapjoy(tj) {}
        void spendTapPointsCallback(bool success) override
        {
            Recorder::spendTapPointsCallback(success);
            // Changes the listener list while the manager is still passing the answer round, which
            // is the situation under test.
            tapjoy->removeListener(this);
        }
        kz::KZTapJoyManager* tapjoy;
    } leaving(log, tapjoy);
    Recorder staying(log);
    tapjoy->addListener(&leaving);
    tapjoy->addListener(&staying);
    answer("KZTapJoyManager::spendTapPointsCallback", R"({"success":true})");
    answer("KZTapJoyManager::spendTapPointsCallback", R"({"success":true})");
    // The first answer is heard by both, the second by staying alone: 2 + 1 = 3 lines. If the
    // removal made the manager skip the next listener, only two would be left.
    EXPECT_EQ(log, (std::vector<std::string>{"spent", "spent", "spent"}));
    tapjoy->removeListener(&staying);
}
