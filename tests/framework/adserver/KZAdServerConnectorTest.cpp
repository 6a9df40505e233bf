// The connector's slot registry, its User-Agent line and asset folders, and
// the slot's addresses and ad-request form.

#include "adserver/KZAdServerConnector.h"

#include "AdServerTestSupport.h"

#include "adserver/KZAdServerImageBannerAd.h"
#include "adserver/KZAdServerSlot.h"
#include "initializer/KZSharedInfos.h"
#include "support/ConsistencyGuard.h"

#include "pf/platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using kz::KZAdServerConnector;
using kz::KZAdServerSlot;

// Checks a connector and its slots from construction to the texts they send. The start-up tests
// use no fixture because they choose when the framework starts and on what screen; the others run
// on the shared ad-server fixture. Device and network facts reach the code as bridge replies that
// take effect on the next frame, and a slot or an ad then builds them into its addresses and
// forms. Objects are reference counted: whoever calls new owes one release, and the connector
// holds a reference of its own to each slot it accepts.
class KZAdServerConnectorTest : public adtest::AdServerTest {};

TEST(KZAdServerStartUp, ConnectorAndSlotNeedTheStartedFramework)
{
    // The guard must be in place before the constructors run, because both expectations wait for a
    // ConsistencyError to be thrown.
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(KZAdServerConnector(), kz::test::ConsistencyError);
    EXPECT_THROW(KZAdServerSlot(357, KZAdServerSlot::kArchProduction), kz::test::ConsistencyError);
}

TEST(KZAdServerStartUp, AssetFolderFollowsTheDeviceTier)
{
    struct Case {
        const char* name;
        float width, height;
        int maxTexture;
        const char* folder;
        int closeButtonPixels;
    };
    // The last two rows share one screen and differ only in the texture limit: 1920x1080 with 4096
    // selects xlarge, while 2048 drops it to large and its 60 pixel button.
    const Case cases[] = {
        {"low definition", 480, 320, 2048, "data/adserver/small", 30},
        {"high definition", 960, 640, 2048, "data/adserver/large", 60},
        {"extra high definition", 1920, 1080, 4096, "data/adserver/xlarge", 90},
        {"extra high scale on a small texture limit", 1920, 1080, 2048, "data/adserver/large", 60},
    };
    for (const Case& c : cases) {
        // Each row starts the framework again in the same process, so state is reset first.
        // Resource root and screen must be set before the start, and the connector comes last
        // because its constructor adds the folder.
        pf::test::resetAll();
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content/assets");
        adtest::setScreen(c.width, c.height, c.maxTexture);
        adtest::startFramework();
        KZAdServerConnector* connector = new KZAdServerConnector();
        const std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
        ASSERT_FALSE(paths.empty()) << c.name;
        // The connector appends its folder behind the existing search paths, so it is looked for
        // at the end.
        EXPECT_EQ(paths.back(), c.folder) << c.name;
        // The folder holds the close button at that tier's size.
        std::vector<unsigned char> bytes;
        // The bare file name is resolved through the search paths, which proves that the added
        // folder can really be read and not merely that it is listed.
        ASSERT_TRUE(pf::FileUtils::shared()->readFile("adserver_close_button.png", bytes)) << c.name;
        int width = 0, height = 0;
        ASSERT_TRUE(pf::Image::readSize(bytes.data(), bytes.size(), width, height)) << c.name;
        EXPECT_EQ(width, c.closeButtonPixels) << c.name;
        EXPECT_EQ(height, c.closeButtonPixels) << c.name;
        connector->release();
    }
}

TEST(KZAdServerStartUp, TierWithoutAFolderAddsNoSearchPath)
{
    adtest::startFramework();
    // Resolution 0 is the precondition here: with any tier that has a folder, the constructor
    // would extend the paths and the comparison below would mean nothing.
    ASSERT_EQ(kz::KZDevice::getAssetsResolution(), 0);
    const std::vector<std::string> before = pf::FileUtils::shared()->getSearchPaths();
    KZAdServerConnector* connector = new KZAdServerConnector();
    EXPECT_EQ(pf::FileUtils::shared()->getSearchPaths(), before);
    connector->release();
    EXPECT_STREQ(KZAdServerConnector::assetsFolderForResolution(4), "");
}

TEST_F(KZAdServerConnectorTest, FirstConnectorFixesTheUserAgentLine)
{
    EXPECT_EQ(KZAdServerConnector::getUserAgent(), "");
    // Building the first connector composes the whole header line, name included, from the
    // device's current user agent.
    KZAdServerConnector* first = new KZAdServerConnector();
    EXPECT_EQ(KZAdServerConnector::getUserAgent(), "User-Agent: Bim/2.0 (Linux; test)");
    pf::test::BridgePeer::shared()->reply(kz::KZDevice::kUpdateCallback, R"({"userAgent":"Other/9"})");
    frame();
    // This confirms that the device really reports the new agent. Without it, an unchanged line
    // could simply mean that the reply had not arrived.
    ASSERT_EQ(kz::KZDevice::getUserAgent(), "Other/9");
    KZAdServerConnector* second = new KZAdServerConnector();
    EXPECT_EQ(KZAdServerConnector::getUserAgent(), "User-Agent: Bim/2.0 (Linux; test)");
    second->release();
    first->release();
}

// The registry is keyed by slot id. Adding an id a second time leaves the first slot in place, and
// unknown ids are answered with null or false rather than an error.
TEST_F(KZAdServerConnectorTest, SlotRegistryKeepsTheFirstSlotOfAnIdAndAnswersForUnknownIds)
{
    KZAdServerConnector* connector = new KZAdServerConnector();
    auto* first = new KZAdServerSlot(357, KZAdServerSlot::kArchProduction);
    auto* duplicate = new KZAdServerSlot(357, KZAdServerSlot::kArchDevelopment);
    auto* other = new KZAdServerSlot(12, KZAdServerSlot::kArchProduction);
    connector->addSlot(first);
    connector->addSlot(duplicate);
    connector->addSlot(other);
    // One reference comes from new and one from the registry. The refused duplicate stays at 1, so
    // the release below is its last.
    EXPECT_EQ(first->retainCount(), 2u);
    EXPECT_EQ(duplicate->retainCount(), 1u);
    duplicate->release();

    EXPECT_EQ(connector->getSlot(357), first);
    EXPECT_EQ(connector->getAvailableSlots().size(), 2u);
    // Slot 12 was added after 357 yet comes first, since the slots are ordered by id and not by
    // insertion.
    EXPECT_EQ(connector->getAvailableSlots().begin()->first, 12);
    EXPECT_TRUE(connector->doSlotExist(12));
    EXPECT_FALSE(connector->doSlotExist(356));
    EXPECT_EQ(connector->getSlot(356), nullptr);

    // Starting or stopping an unknown id must report false and leave the registered slots as they
    // were.
    EXPECT_FALSE(connector->startSlot(356));
    EXPECT_FALSE(connector->stopSlot(356));
    EXPECT_FALSE(first->getIsStarted());
    EXPECT_FALSE(other->getIsStarted());

    EXPECT_TRUE(connector->startSlot(357));
    EXPECT_TRUE(first->getIsStarted());
    EXPECT_FALSE(other->getIsStarted());
    EXPECT_TRUE(connector->startSlot(12));
    EXPECT_TRUE(connector->stopAllSlots());
    EXPECT_FALSE(first->getIsStarted());
    EXPECT_FALSE(other->getIsStarted());

    first->release();
    other->release();
    connector->release();
}

TEST_F(KZAdServerConnectorTest, StopSlotReleasesTheTargetButKeepsThePreparedAd)
{
    KZAdServerConnector* connector = new KZAdServerConnector();
    auto* slot = new KZAdServerSlot(357, KZAdServerSlot::kArchProduction);
    connector->addSlot(slot);
    // From here the connector's reference alone keeps the slot alive, so the pointer is good only
    // until the connector is released.
    slot->release();
    pf::Node* target = pf::Node::create();
    slot->setDisplayTarget(target);
    // The slot retains its display target, which raises the count from 1 to 2; stopping must give
    // that reference back.
    EXPECT_EQ(target->retainCount(), 2u);
    // The slot was never started, yet stopping it succeeds and still clears the target.
    EXPECT_TRUE(connector->stopSlot(357));
    EXPECT_EQ(slot->getDisplayTarget(), nullptr);
    EXPECT_EQ(target->retainCount(), 1u);
    connector->release();
}

TEST_F(KZAdServerConnectorTest, AddressesFollowTheEnvironmentBuiltWith)
{
    const std::string base = server.baseUrl();
    struct Case {
        KZAdServerSlot::Arch arch;
        std::string fetch;
    };
    // Only the development environment adds the account path; live and production share one
    // address. The click address is the fetch address plus "/click" in each case.
    const Case cases[] = {
        {KZAdServerSlot::kArchDevelopment, base + "/vantelo-account/public/adserver/mobileadservice"},
        {KZAdServerSlot::kArchLive, base + "/adserver/mobileadservice"},
        {KZAdServerSlot::kArchProduction, base + "/adserver/mobileadservice"},
    };
    for (const Case& c : cases) {
        auto* slot = new KZAdServerSlot(357, c.arch);
        EXPECT_EQ(slot->getFetchURL(), c.fetch) << c.arch;
        EXPECT_EQ(slot->getClickURL(), c.fetch + "/click") << c.arch;
        // The address is composed in the constructor, so changing the environment afterwards
        // alters what getArch returns but not where the slot sends.
        slot->setArch(KZAdServerSlot::kArchDevelopment);
        EXPECT_EQ(slot->getArch(), KZAdServerSlot::kArchDevelopment);
        EXPECT_EQ(slot->getFetchURL(), c.fetch) << "setArch keeps the built address";
        slot->release();
    }
    // The base address is static and read when a slot is built. It is changed after the loop
    // because the development row above still expects the test server's address.
    KZAdServerSlot::setDevelopmentBaseAddress("https://dev.example");
    auto* dev = new KZAdServerSlot(1, KZAdServerSlot::kArchDevelopment);
    EXPECT_EQ(dev->getFetchURL(), "https://dev.example/vantelo-account/public/adserver/mobileadservice");
    dev->release();
}

TEST_F(KZAdServerConnectorTest, RequestFormEscapesEveryValueInItsOrder)
{
    // The plus and the space show the escaping: they become %2B and %20. A raw plus would be read
    // as a space by a form decoder.
    kz::KZSharedInfos::setAUID("auid+1 2");
    struct Case {
        const char* name;
        const char* network;
        const char* connection;
    };
    // Wifi wins when both flags are set, and being offline leaves the value empty but keeps the
    // connectionType field in the form.
    const Case cases[] = {
        {"wifi", R"({"isConnectedToNetworkViaWIFI":true,"isConnectedToNetworkViaWWAN":true})", "wifi"},
        {"mobile network", R"({"isConnectedToNetworkViaWIFI":false,"isConnectedToNetworkViaWWAN":true})", "other"},
        {"offline", R"({"isConnectedToNetworkViaWIFI":false,"isConnectedToNetworkViaWWAN":false})", ""},
    };
    // One slot serves all rows, which shows that the form reads the network state on each call
    // instead of keeping what it saw when built.
    auto* slot = new KZAdServerSlot(357, KZAdServerSlot::kArchProduction);
    for (const Case& c : cases) {
        pf::test::BridgePeer::shared()->reply(kz::KZNetworkManager::kUpdateCallback, c.network);
        frame();
        EXPECT_EQ(slot->makeRequestBody(), std::string("slotId=357&uid=dev%2042%26x%3D1&locale=fr_FR&connectionType=") +
                                               c.connection +
                                               "&OS=android&auid=auid%2B1%202&openudid=udid%3D1&odin=odin%231"
                                               "&ifa=ifa-1&adtrackenabled=1")
            << c.name;
    }
    pf::test::BridgePeer::shared()->reply(kz::KZDevice::kUpdateCallback, R"({"isAdvertisingTrackingEnabled":false})");
    frame();
    const std::string body = slot->makeRequestBody();
    // The tracking flag is the last field, so the text from the final ampersand on is exactly that
    // pair.
    EXPECT_EQ(body.substr(body.rfind('&')), "&adtrackenabled=0");
    slot->release();
}

TEST_F(KZAdServerConnectorTest, ClickReportNeedsTheAdIdAndEscapesItsValues)
{
    kz::KZSharedInfos::setAUID("a&b");
    struct Case {
        const char* name;
        const char* reply;
        std::string url;
    };
    const std::string click = "http://ads/click";
    const std::string identity = "&uid=dev%2042%26x%3D1&auid=a%26b&openudid=udid%3D1&odin=odin%231&ifa=ifa-1"
                                 "&adtrackenabled=1";
    // The slot number comes from the ad's JSON and not from the slot object: "x" gives slotId=0
    // although the slot is 357. The cid must be text, so the number 77 counts as missing and
    // yields no address. Unescaped, the second row's id would add another slotId, and its # would
    // cut off the identity fields.
    const Case cases[] = {
        {"plain id", R"({"cid":"77","clickurl":"http://ads/click","slot":357})",
         click + "?slotId=357&cid=77" + identity},
        {"id that would add a parameter", R"({"cid":"7&slotId=1 #","clickurl":"http://ads/click","slot":357})",
         click + "?slotId=357&cid=7%26slotId%3D1%20%23" + identity},
        {"no id", R"({"clickurl":"http://ads/click","slot":357})", ""},
        {"numeric id", R"({"cid":77,"clickurl":"http://ads/click","slot":357})", ""},
        {"slot that is no number", R"({"cid":"1","clickurl":"http://ads/click","slot":"x"})",
         click + "?slotId=0&cid=1" + identity},
    };
    auto* slot = new KZAdServerSlot(357, KZAdServerSlot::kArchProduction);
    for (const Case& c : cases) {
        auto* ad = new kz::KZAdServerImageBannerAd(slot);
        Json::Value json;
        ASSERT_TRUE(Json::Reader().parse(c.reply, json));
        ad->initWithJSON(json);
        EXPECT_EQ(ad->makeClickReportURL(), c.url) << c.name;
        ad->release();
    }
    slot->release();
}

} // namespace
