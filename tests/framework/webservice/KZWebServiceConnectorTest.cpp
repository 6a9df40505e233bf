/*
 * Checks that the connector sends the token on a channel of its own, under the key "provenance"
 * and without a method name, and that the answer to it is consumed without leaving anything
 * pending or unreleased.
 */
#include "webservice/KZWebServiceConnector.h"

#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

using pf::test::BridgePeer;

TEST(KZWebServiceConnector, TheTokenTravelsAsProvenanceWithoutAMethod)
{
    KZWebServiceConnector* connector = KZWebServiceConnector::sharedConnector();
    connector->setFBToken("EAAtoken123");
    connector->setFBToken(nullptr);

    const auto sent = BridgePeer::shared()->sent("webservice_setFBToken");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].raw, R"({"provenance":"EAAtoken123"})");
    EXPECT_EQ(sent[0].method, "");
    // A null token still sends a message, but without the key.
    EXPECT_EQ(sent[1].raw, "{}");

    // The answer is taken and let go.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"KZWebServiceConnector", "KZWebServiceConnector::setFBTokenCallback"}};
    // Compares the whole list of registrations, so an additional callback would fail too.
    EXPECT_EQ(BridgePeer::shared()->registered(), expected);
    BridgePeer::shared()->reply("KZWebServiceConnector::setFBTokenCallback", R"({"status":"ok"})");
    pf::test::step(1.0f / 60.0f);
    EXPECT_EQ(BridgePeer::shared()->pendingCount(), 0u);
    EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty());
}
