/*
 * Tests the interstitial calls and events of the shared ad manager through a fake native bridge.
 * One direction checks the message sent to the bridge, the other replies under a callback name and
 * checks which listeners hear it and in what order. Listeners write to one common log, so a single
 * comparison covers both who was called and when. The manager is shared between tests and keeps
 * pointers to listeners that live on the test's stack, so each test takes its listeners out before
 * it ends.
 */
#include "mopub/KZMoPub.h"

#include "mopub/KZMoPubListener.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;

// Overrides only what the home screen needs, the way the interface allows.
class LoadListener : public kz::KZMoPubListener {
public:
    // The log is held by reference and shared by several listeners; the name prefix tells their
    // entries apart.
    LoadListener(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void interstitialDidLoadCallback() override
    {
        m_log.push_back(m_name + ":load");
        if (onLoad) onLoad();
    }
    void interstitialDidFailToLoadCallback() override { m_log.push_back(m_name + ":fail"); }
    // Optional hook, run after the entry is logged, that lets a test change the listener list
    // while an event is being relayed.
    std::function<void()> onLoad;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class KZMoPubTest : public testing::Test {
protected:
    // Replies with an empty JSON object and steps one frame before returning, so the caller can
    // check the log at once.
    void answer(const char* name)
    {
        BridgePeer::shared()->reply(name, "{}");
        pf::test::step(kFrame);
    }
    kz::KZMoPub* mopub = kz::KZMoPub::sharedManager();
    std::vector<std::string> log;
};

} // namespace

TEST_F(KZMoPubTest, ShowsInterstitialsAndRegistersItsFourEvents)
{
    mopub->showInterstitial();
    const auto sent = BridgePeer::shared()->sent("moPub");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].raw, R"({"method":"showInterstitial"})");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"KZMoPub", "KZMoPub::interstitialNotReadyCallback"},
        {"KZMoPub", "KZMoPub::interstitialDidDisapearCallback"},
        {"KZMoPub", "KZMoPub::interstitialDidLoadCallback"},
        {"KZMoPub", "KZMoPub::interstitialDidFailToLoadCallback"}};
    EXPECT_EQ(BridgePeer::shared()->registered(), expected);
}

TEST_F(KZMoPubTest, EachListenerHearsAnEventOnceInOrder)
{
    LoadListener home(log, "home"), other(log, "other");
    mopub->addDelegate(&home);
    mopub->addDelegate(&other);
    mopub->addDelegate(&home); // kept once

    answer("KZMoPub::interstitialDidLoadCallback");
    answer("KZMoPub::interstitialNotReadyCallback"); // not overridden: nothing
    answer("KZMoPub::interstitialDidFailToLoadCallback");
    EXPECT_EQ(log, (std::vector<std::string>{"home:load", "other:load", "home:fail", "other:fail"}));

    // Clearing the log first makes the next comparison cover only what happens after the removal.
    log.clear();
    mopub->removeDelegate(&home);
    mopub->removeDelegate(&home); // absent: nothing
    answer("KZMoPub::interstitialDidLoadCallback");
    EXPECT_EQ(log, std::vector<std::string>{"other:load"});
    mopub->removeDelegate(&other);
    EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty());
}

TEST_F(KZMoPubTest, AListenerLeavingDuringTheRelayDoesNotBreakIt)
{
    LoadListener first(log, "first"), second(log, "second"), third(log, "third");
    mopub->addDelegate(&first);
    mopub->addDelegate(&second);
    mopub->addDelegate(&third);
    // The first one closes its popup, which takes the second one with it, and
    // leaves itself: the third still hears, the second is never called.
    first.onLoad = [&] {
        // second is removed before its turn and first during its own call, so the relay must cope
        // with losing both an entry ahead and the one it is on.
        mopub->removeDelegate(&second);
        mopub->removeDelegate(&first);
    };
    answer("KZMoPub::interstitialDidLoadCallback");
    EXPECT_EQ(log, (std::vector<std::string>{"first:load", "third:load"}));
    mopub->removeDelegate(&third);
}
