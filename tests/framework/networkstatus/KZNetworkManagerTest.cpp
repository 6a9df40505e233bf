/*
 * Sends the network manager's messages to a test peer, feeds it JSON replies and reads the result
 * back through its static getters. A reply takes effect within one stepped frame: it updates the
 * flags whose keys it carries, then posts the status notification, and the first good reply also
 * marks the manager as initialised. The fixture collects the posted names in order, so the tests
 * can tell a status change from the one-time initialisation.
 */
#include "networkstatus/KZNetworkManager.h"

#include "initializer/KZInitializer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kz::KZNetworkManager;
using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;

// One snapshot of the six answers, so that a test can compare them together and see at once which
// ones a reply left alone.
struct Flags {
    bool network, wifi, wwan, google, vantelo, facebook;
    bool operator==(const Flags& o) const
    {
        return network == o.network && wifi == o.wifi && wwan == o.wwan && google == o.google && vantelo == o.vantelo &&
               facebook == o.facebook;
    }
};

// Lets a failed comparison print six digits in field order, for instance 110101 after the first
// full reply, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Flags& f)
{
    return os << f.network << f.wifi << f.wwan << f.google << f.vantelo << f.facebook;
}

Flags current()
{
    // The values go in by position, so their order must match the fields of the struct.
    return {KZNetworkManager::getIsConnectedToNetwork(),
            KZNetworkManager::getIsConnectedToNetworkViaWIFI(),
            KZNetworkManager::getIsConnectedToNetworkViaWWAN(),
            KZNetworkManager::checkConnectionToGoogleWithAlert(),
            KZNetworkManager::checkConnectionToVanteloWebServiceWithAlert(),
            KZNetworkManager::checkConnectionToFacebookWithAlert()};
}

class KZNetworkManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        manager = KZNetworkManager::sharedManager();
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posts.push_back(name); });
    }
    // Makes each test fail if the peer still counts a dictionary that nobody released.
    void TearDown() override { EXPECT_TRUE(peer->unreleasedDictionaries().empty()); }
    // The reply is followed by one frame, and the tests look at flags and posts after that frame.
    // A null json is allowed and stands for an answer without a text.
    void answer(const char* json)
    {
        peer->reply(KZNetworkManager::kUpdateCallback, json);
        pf::test::step(kFrame);
    }

    BridgePeer* peer = nullptr;
    KZNetworkManager* manager = nullptr;
    std::vector<std::string> posts;
};

const std::string kStatus = "KZNetworkManager::NetworkStatusChanged";
const std::string kInitialised = "FrameworkInitializer::NetworkInitialized";

} // namespace

TEST_F(KZNetworkManagerTest, MessagesGoOutOnTheNetworkChannel)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"KZNetworkManager", "KZNetworkManager::updateCallback"}};
    EXPECT_EQ(peer->registered(), expected);

    manager->update();
    manager->openURL("https://play.example.com/store/apps?id=bim&x=1");
    manager->setVanteloHostArch(kz::KZNetworkManagerVanteloHostArchPreproduction);
    const auto sent = peer->sent("network");
    ASSERT_EQ(sent.size(), 3u);
    // The raw text is compared, so the key order counts too: openURL puts its value before
    // "method", the other call after it. Slashes and "&" in the address stay unescaped.
    EXPECT_EQ(sent[0].raw, R"({"method":"update"})");
    EXPECT_EQ(sent[1].raw, R"({"url":"https://play.example.com/store/apps?id=bim&x=1","method":"openURL"})");
    EXPECT_EQ(sent[2].raw, R"({"method":"setVanteloHostArch","arch":1})");
}

TEST_F(KZNetworkManagerTest, EachReplyChangesWhatItCarriesAndAnnouncesTheStatus)
{
    EXPECT_EQ(current(), (Flags{false, false, false, false, false, false}));
    EXPECT_FALSE(KZNetworkManager::getIsInitialized());

    answer(R"({"isConnectedToNetwork":true,"isConnectedToNetworkViaWIFI":true,"isConnectedToNetworkViaWWAN":false,
               "canReachGoogleHost":true,"canReachVanteloWebServiceHost":false,"canReachFacebookHost":true})");
    EXPECT_EQ(current(), (Flags{true, true, false, true, false, true}));
    EXPECT_TRUE(KZNetworkManager::getIsInitialized());
    EXPECT_EQ(posts, (std::vector<std::string>{kStatus, kInitialised}));

    posts.clear();
    // A missing key keeps its old value: 110101 becomes 010101, with the WIFI flag still set
    // although the network is gone.
    answer(R"({"isConnectedToNetwork":false})");
    EXPECT_EQ(current(), (Flags{false, true, false, true, false, true}));
    EXPECT_EQ(posts, (std::vector<std::string>{kStatus}));

    // From 010101 the two carried keys lead to 000111. Initialisation is not announced a second
    // time.
    posts.clear();
    answer(R"({"canReachVanteloWebServiceHost":true,"isConnectedToNetworkViaWIFI":false})");
    EXPECT_EQ(current(), (Flags{false, false, false, true, true, true}));
    EXPECT_EQ(posts, (std::vector<std::string>{kStatus}));
}

TEST_F(KZNetworkManagerTest, BadRepliesAreLoggedAndIgnored)
{
    // A null answer, a cut-off text and an array at the root are dropped whole, with no post and
    // no initialisation.
    answer(nullptr);
    answer("{\"isConnectedToNetwork\":tru");
    answer("[{\"isConnectedToNetwork\":true}]");
    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(KZNetworkManager::getIsInitialized());

    // In a readable object, wrong types are refused key by key: "true" as a text and 1 as a number
    // are logged and skipped, while the proper boolean beside them still counts.
    answer(R"({"isConnectedToNetwork":"true","canReachGoogleHost":1,"isConnectedToNetworkViaWIFI":true})");
    EXPECT_FALSE(KZNetworkManager::getIsConnectedToNetwork());
    EXPECT_FALSE(KZNetworkManager::checkConnectionToGoogleWithAlert());
    EXPECT_TRUE(KZNetworkManager::getIsConnectedToNetworkViaWIFI());
    EXPECT_TRUE(pf::LogCapture::androidContains("\"isConnectedToNetwork\" in the network status is not a boolean"));
    EXPECT_TRUE(pf::LogCapture::androidContains("\"canReachGoogleHost\" in the network status is not a boolean"));
}
