/*
 * Sends one notify and checks that the bridge received exactly one message on the appsflyer
 * channel, holding the method name, the three texts unchanged and no further key.
 */
#include "appsflyer/KZAppsFlyer.h"

#include "pf/test/BridgePeer.h"

#include <gtest/gtest.h>

TEST(KZAppsFlyer, NotifySendsTheThreeTextsOnItsChannel)
{
    kz::KZAppsFlyer::notify("123456;devkey", "com.vantelo.pack.coins1", "0.99");

    const auto sent = pf::test::BridgePeer::shared()->sent("appsflyer", "notify");
    ASSERT_EQ(sent.size(), 1u);
    Json::Value expected;
    expected["method"] = "notify";
    expected["appId"] = "123456;devkey";
    expected["event"] = "com.vantelo.pack.coins1";
    expected["value"] = "0.99";
    EXPECT_EQ(sent[0].params, expected);
    EXPECT_TRUE(sent[0].params["value"].isString());
}
