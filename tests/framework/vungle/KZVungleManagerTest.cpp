/*
 * Checks which calls the shared manager passes on to the bridge, depending on whether it has been
 * started, and how answers from the bridge reach its listeners. Answers go in through the bridge
 * peer and are followed by one frame step, and named recorders write what they hear to one common
 * log. The listeners are locals of the tests, so they have to be off the shared manager before a
 * test ends.
 */
#include "vungle/KZVungleManager.h"

#include "pf/base/Log.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "vungle/KZVungleListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;

// Writes each callback as "name:event", so a shared log shows the order among several listeners.
// The two hooks let a test act from inside a callback.
class Recorder : public kz::KZVungleListener {
public:
    Recorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void onVideoStart() override { note("start"); }
    void onVideoEnd() override
    {
        note("end");
        // The hook runs after the note, so a listener that leaves here has already logged the
        // event. An unset hook is skipped, since calling an empty std::function would throw.
        if (onEnd) onEnd();
    }
    void onVideoWatched(bool success) override { note(success ? "watched" : "skipped"); }
    void onVideoAvailable(bool success) override
    {
        note(success ? "available" : "none");
        if (onAvailable) onAvailable();
    }
    std::function<void()> onEnd;
    std::function<void()> onAvailable;

private:
    void note(const std::string& what) { m_log.push_back(m_name + ":" + what); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

class KZVungleManagerTest : public testing::Test {
protected:
    // Sends one answer and runs a frame, so the log can be read as soon as this returns. Without a
    // second argument the answer is an empty object; null means no document at all.
    void answer(const char* name, const char* json = "{}")
    {
        BridgePeer::shared()->reply(name, json);
        pf::test::step(kFrame);
    }
    std::vector<std::string> methods() const
    {
        std::vector<std::string> result;
        for (const auto& m : BridgePeer::shared()->sent("vungle"))
            result.push_back(m.method);
        return result;
    }
    // Each answer's dictionary must have been released by the end of the test, whether or not a
    // listener was registered.
    void TearDown() override { EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty()); }

    kz::KZVungleManager* vungle = kz::KZVungleManager::shareManager();
    std::vector<std::string> log;
};

} // namespace

TEST_F(KZVungleManagerTest, NothingButTheStartIsSentUntilStarted)
{
    // None of these calls may reach the bridge before the start, and they must not be kept for
    // later either: the count of 5 below would show it.
    vungle->adIsAvailable();
    vungle->playIncentivizedAd(true, false, nullptr, 0);
    vungle->stop();
    EXPECT_TRUE(methods().empty());

    vungle->startWithPubAppID("com.vantelo.tundrabolt");
    vungle->startWithPubAppID("other.id"); // already started: nothing
    vungle->adIsAvailable();
    vungle->playIncentivizedAd(true, false, nullptr, 7);
    vungle->playIncentivizedAd(false, true, "revive", 0);
    // The first stop is sent and ends the started state, so the second stop and the availability
    // question after it send nothing.
    vungle->stop();
    vungle->stop();
    vungle->adIsAvailable();

    const auto sent = BridgePeer::shared()->sent("vungle");
    // One start, one availability question, two plays and one stop make 5. The second start and
    // the last two calls add nothing.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].raw, R"({"method":"startWithPubAppID","appID":"com.vantelo.tundrabolt"})");
    EXPECT_EQ(sent[1].raw, R"({"method":"adIsAvailable"})");
    // A null tag is left out of the message instead of being sent as null. The last argument, 7
    // here, does not appear in it.
    EXPECT_EQ(sent[2].raw, R"({"method":"playIncentivizedAd","animated":true,"showClose":false})");
    EXPECT_EQ(sent[3].raw, R"({"method":"playIncentivizedAd","userTag":"revive","animated":false,"showClose":true})");
    EXPECT_EQ(sent[4].raw, R"({"method":"stop"})");
    EXPECT_TRUE(pf::LogCapture::engineContains("Initializing Vungle SDK"));
}

TEST_F(KZVungleManagerTest, TheApplicationIdIsCopiedAndAStartWithoutOneStillStarts)
{
    {
        std::string temporary = "com.vantelo.tundrabolt";
        // The string behind this pointer is destroyed at the closing brace, before the message is
        // looked at, so the id must have been copied by then.
        vungle->startWithPubAppID(temporary.c_str());
    }
    vungle->stop();
    vungle->startWithPubAppID(nullptr);
    vungle->adIsAvailable();
    const auto sent = BridgePeer::shared()->sent("vungle");
    // Start, stop, start, availability question. The fourth message is the proof that a start with
    // a null id counts as started, as the question is dropped otherwise.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].params["appID"].asString(), "com.vantelo.tundrabolt");
    EXPECT_EQ(sent[2].raw, R"({"method":"startWithPubAppID"})");
    EXPECT_EQ(sent[3].method, "adIsAvailable");
}

TEST_F(KZVungleManagerTest, VideoEventsReachListenersInOrder)
{
    Recorder reward(log, "reward"), revive(log, "revive");
    vungle->addListener(&reward);
    vungle->addListener(&revive);
    answer("KZVungleManager::onVideoAvailableCallback", R"({"success":true})");
    answer("KZVungleManager::onVideoStartCallback");
    answer("KZVungleManager::onVideoEndCallback", nullptr);
    // The last three answers carry false, the text "1" and no document. All of them must come out
    // as "skipped", because only a real JSON true may count as a watched video.
    answer("KZVungleManager::onVideoWatchedCallback", R"({"success":false})");
    // Outside the contract: never taken as a watched video.
    answer("KZVungleManager::onVideoWatchedCallback", R"({"success":"1"})");
    answer("KZVungleManager::onVideoWatchedCallback", nullptr);
    // Six answers to two listeners make 12 lines, and for each answer the listeners are called in
    // the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"reward:available", "revive:available", "reward:start", "revive:start",
                                             "reward:end", "revive:end", "reward:skipped", "revive:skipped",
                                             "reward:skipped", "revive:skipped", "reward:skipped", "revive:skipped"}));
    vungle->removeListener(&reward);
    vungle->removeListener(&revive);
}

TEST_F(KZVungleManagerTest, ListenersMayLeaveInAnyCallbackWithoutDisturbingTheOthers)
{
    // Declared before the hooks that capture them by reference. The hooks fire from inside answer,
    // while these objects are alive.
    Recorder revive(log, "revive"), reward(log, "reward"), popup(log, "popup");
    vungle->addListener(&revive);
    vungle->addListener(&reward);
    vungle->addListener(&popup);
    vungle->addListener(&reward); // twice: hears twice
    // The revive offer leaves when its video ends.
    revive.onEnd = [&] { vungle->removeListener(&revive); };
    // The popup closes on the availability answer and takes itself away.
    popup.onAvailable = [&] { vungle->removeListener(&popup); };

    // Trace of the log: the first answer reaches revive, reward, popup and reward again, then
    // popup is gone. The first end reaches revive, which leaves, and reward twice. The second end
    // reaches reward twice. That is 4 + 3 + 2 = 9 lines.
    answer("KZVungleManager::onVideoAvailableCallback", R"({"success":false})");
    answer("KZVungleManager::onVideoEndCallback");
    answer("KZVungleManager::onVideoEndCallback");
    EXPECT_EQ(log, (std::vector<std::string>{"revive:none", "reward:none", "popup:none", "reward:none", "revive:end",
                                             "reward:end", "reward:end", "reward:end", "reward:end"}));
    // Added twice, so it takes two removals. One left over would keep a pointer to a destroyed
    // local in the shared manager.
    vungle->removeListener(&reward);
    vungle->removeListener(&reward);
}
