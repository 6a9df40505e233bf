/*
 * Checks the messages that log and key send over the bridge, by reading the last one its peer
 * recorded.
 */
#include "KZCrashlytics.h"

#include "pf/test/BridgePeer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::set<std::string> keysOf(const Json::Value& params)
{
    // A set makes the comparison independent of the order of the parameters.
    std::set<std::string> keys;
    for (const std::string& k : params.getMemberNames())
        keys.insert(k);
    return keys;
}

} // namespace

TEST(KZCrashlytics, BreadcrumbsAndKeysLeaveOutWhatIsNull)
{
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    struct Case {
        const char* method;
        const char* a;
        const char* b;
        std::set<std::string> keys;
    } cases[] = {
        {"log", "item_box", nullptr, {"method", "log"}},
        {"log", nullptr, nullptr, {"method"}},
        {"key", "vehicle", "plane", {"method", "key", "value"}},
        {"key", "vehicle", nullptr, {"method", "key"}},
        {"key", nullptr, "x", {"method", "value"}},
    };
    for (const Case& c : cases) {
        // Without clearing, a call that sent nothing would be judged by the message of the row
        // before.
        peer->clear();
        if (std::string(c.method) == "log")
            kz::KZCrashlytics::log(c.a);
        else
            kz::KZCrashlytics::sharedManager()->key(c.a, c.b);
        ASSERT_NE(peer->last(), nullptr);
        EXPECT_EQ(peer->last()->channel, "crashlytics");
        EXPECT_EQ(peer->last()->method, c.method);
        // The method's name is among the parameters too, and a null argument leaves out its key
        // instead of sending a null value.
        EXPECT_EQ(keysOf(peer->last()->params), c.keys);
    }
    // Called on the class here and through sharedManager above; both must send the same way.
    kz::KZCrashlytics::key("vehicle", "submarine");
    EXPECT_EQ(peer->last()->params["key"].asString(), "vehicle");
    EXPECT_EQ(peer->last()->params["value"].asString(), "submarine");
    kz::KZCrashlytics::log("transition_die");
    EXPECT_EQ(peer->last()->params["log"].asString(), "transition_die");
}
