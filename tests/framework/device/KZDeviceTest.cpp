/*
 * Checks the device facts, the GL scale and the assets tier that the shared device object holds.
 * Facts enter as scripted replies of the Java side, delivered through answer(), and are read back
 * through static getters; the first usable reply also posts a notification that DeviceObserver
 * counts. Scale and tier come from the GL view's frame and texture size, and are worked out when
 * initialize() runs, so the base resolution and thresholds have to be set before that call.
 */
#include "device/KZDevice.h"

#include "initializer/KZInitializer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/GLView.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kz::KZDevice;
using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;

// A reply with all the facts the tests read. The identifier must not occur inside another value,
// because a test searches the logs for it and expects to find nothing.
const char* const kFullReply = R"J({"deviceIdentifier":"dev-42","userAgent":"Bim/1.0 (Linux)","locale":"fr_FR",
    "ODIN":"odin-1","openUDID":"udid-1","identifierForAdvertising":"ifa-1","isAdvertisingTrackingEnabled":true,
    "model":"Pixel","appVersion":"2.3.1","isJailbroken":true})J";

// Observes the device notification and notes what it saw at that moment.
class DeviceObserver : public pf::Ref {
public:
    void seen(pf::Ref*)
    {
        ++count;
        // Taken at the moment of delivery, so a test can tell that the device was already marked
        // as initialised when its observers were called, not just afterwards.
        initialisedWhenSeen = KZDevice::getIsInitialized();
    }
    int count = 0;
    bool initialisedWhenSeen = false;
};

// Holds the scripted Java side, the shared device and an observer of its notification. Nothing
// here resets the device's static facts, yet several tests read them as empty at the start, so
// each test needs a fresh state to begin with.
class KZDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        device = KZDevice::sharedDevice();
        observer = new DeviceObserver();
        pf::NotificationCenter::shared()->addObserver(observer, notification_selector(DeviceObserver::seen),
                                                      kz::KZInitializer::kDeviceInitializedNotification);
    }
    void TearDown() override
    {
        // The observer is taken off the notification centre before it is released, so a later post
        // cannot call a deleted object.
        pf::NotificationCenter::shared()->removeAllObservers(observer);
        observer->release();
        EXPECT_TRUE(peer->unreleasedDictionaries().empty());
    }
    // Replies and steps one frame, because the notification is delivered on the tick after the
    // reply. A null text stands for a reply without any content.
    void answer(const char* json)
    {
        peer->reply(KZDevice::kUpdateCallback, json);
        pf::test::step(kFrame);
    }

    BridgePeer* peer = nullptr;
    KZDevice* device = nullptr;
    DeviceObserver* observer = nullptr;
};

} // namespace

TEST_F(KZDeviceTest, AsksTheJavaSideOnItsChannelWithItsCallbackName)
{
    EXPECT_EQ(device, KZDevice::sharedDevice());
    const std::vector<std::pair<std::string, std::string>> expected = {{"KZDevice", "KZDevice::updateCallback"}};
    // The comparison covers the complete list, so asking for the shared device a second time must
    // not register the callback again.
    EXPECT_EQ(peer->registered(), expected);

    device->update();
    const auto sent = peer->sent("device", "update");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].raw, R"({"method":"update","connectorCallback":"KZDevice::updateCallback"})");
}

TEST_F(KZDeviceTest, GLScaleFitsTheLimitingSideAndPicksTheTier)
{
    // The scale is the smaller of width / 480 and height / 320. For 1280x720 these are 2.67 and
    // 2.25, so 2.25; for 720x1280 they are 1.5 and 4, so 1.5. HD needs a scale of at least 1.5 and
    // textures of 2048, XHD a scale of at least 3 and textures of 4096. A device that misses the
    // texture size drops to the tier below.
    struct Case {
        const char* name;
        pf::Size frame;
        int maxTextureSize;
        float scale;
        int tier;
        const char* logged;
    } cases[] = {
        {"wide 720p", {1280, 720}, 2048, 2.25f, 2, "HD"},
        {"wide 1080p", {1920, 1080}, 4096, 3.375f, 3, "XHD"},
        {"1080p, small textures", {1920, 1080}, 2048, 3.375f, 2, "HD"},
        {"1080p, 4095 is not enough for XHD", {1920, 1080}, 4095, 3.375f, 2, "HD"},
        {"1080p, 2047 is not enough for HD", {1920, 1080}, 2047, 3.375f, 1, "LD"},
        {"LD threshold exactly", {800, 480}, 2048, 1.5f, 2, "HD"},
        {"HD threshold exactly", {1440, 960}, 8192, 3.0f, 3, "XHD"},
        {"same ratio as the base", {960, 640}, 2048, 2.0f, 2, "HD"},
        {"the base itself", {480, 320}, 2048, 1.0f, 1, "LD"},
        {"tall frame: width rule", {720, 1280}, 2048, 1.5f, 2, "HD"},
        {"narrow frame: width rule", {1024, 768}, 2048, 2.1333333f, 2, "HD"},
    };
    KZDevice::setBaseResolutionForGLScale(pf::Size(480, 320));
    KZDevice::setLDAssetsResolutionThreshold(1.5f);
    KZDevice::setHDAssetsResolutionThreshold(3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tier's name is expected as the last engine line, so lines of the previous case must
        // not be there to satisfy the check.
        pf::LogCapture::clear();
        pf::GLView::shared()->setFrameSize(c.frame.width, c.frame.height);
        pf::GLView::shared()->setMaxTextureSize(c.maxTextureSize);
        device->initialize();
        EXPECT_FLOAT_EQ(KZDevice::getGLScale(), c.scale);
        EXPECT_EQ(KZDevice::getAssetsResolution(), c.tier);
        const auto lines = pf::LogCapture::engineLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.logged);
    }
}

TEST_F(KZDeviceTest, ThresholdsApplyFromTheNextComputation)
{
    KZDevice::setBaseResolutionForGLScale(pf::Size(480, 320));
    pf::GLView::shared()->setFrameSize(1280, 720);
    pf::GLView::shared()->setMaxTextureSize(4096);
    device->initialize();
    // At 1280x720 the scale is 2.25. This first result rests on the thresholds in force before the
    // test sets its own, with 2.25 lying between them.
    EXPECT_EQ(KZDevice::getAssetsResolution(), KZDevice::kAssetsResolutionHD);

    KZDevice::setHDAssetsResolutionThreshold(2.0f);
    // Setting a threshold does not recompute the tier. Only after the next initialize() does 2.25
    // reach the new limit of 2.0 and give XHD, which the texture size of 4096 allows.
    EXPECT_EQ(KZDevice::getAssetsResolution(), KZDevice::kAssetsResolutionHD);
    device->initialize();
    EXPECT_EQ(KZDevice::getAssetsResolution(), KZDevice::kAssetsResolutionXHD);

    KZDevice::setLDAssetsResolutionThreshold(2.5f);
    KZDevice::setHDAssetsResolutionThreshold(3.0f);
    device->initialize();
    // Now 2.25 lies below the lower threshold of 2.5, so the tier falls all the way to LD.
    EXPECT_EQ(KZDevice::getAssetsResolution(), KZDevice::kAssetsResolutionLD);
}

TEST_F(KZDeviceTest, WithoutABaseResolutionTheScaleStaysOne)
{
    pf::GLView::shared()->setFrameSize(1920, 1080);
    device->initialize();
    EXPECT_FLOAT_EQ(KZDevice::getGLScale(), 1.0f);
    // Even a large frame stays at LD, since without a base resolution there is nothing to divide
    // by and the scale remains 1.
    EXPECT_EQ(KZDevice::getAssetsResolution(), KZDevice::kAssetsResolutionLD);
}

TEST_F(KZDeviceTest, FirstReplyFillsTheFactsAndAnnouncesTheDeviceOnce)
{
    EXPECT_FALSE(KZDevice::getIsInitialized());
    EXPECT_EQ(KZDevice::getDeviceIdentifier(), "");
    EXPECT_EQ(KZDevice::getUserAgent(), "");
    EXPECT_EQ(KZDevice::getLocale(), "");
    EXPECT_EQ(KZDevice::getODIN(), "");
    EXPECT_EQ(KZDevice::getOpenUDID(), "");
    EXPECT_EQ(KZDevice::getIdentifierForAdvertising(), "");
    EXPECT_EQ(KZDevice::getAppVersion(), "");
    EXPECT_FALSE(KZDevice::getIsAdvertisingTrackingEnabled());
    EXPECT_FALSE(KZDevice::getIsJailbroken());

    // Sent without answer(), which would step a frame at once and hide the moment between the
    // reply and the delivery of the notification.
    peer->reply(KZDevice::kUpdateCallback, kFullReply);
    EXPECT_EQ(observer->count, 0) << "delivered at the next tick, not inside the reply";
    pf::test::step(kFrame);

    EXPECT_EQ(observer->count, 1);
    EXPECT_TRUE(observer->initialisedWhenSeen);
    EXPECT_TRUE(KZDevice::getIsInitialized());
    EXPECT_EQ(KZDevice::getDeviceIdentifier(), "dev-42");
    EXPECT_EQ(KZDevice::getUserAgent(), "Bim/1.0 (Linux)");
    EXPECT_EQ(KZDevice::getLocale(), "fr_FR");
    EXPECT_EQ(KZDevice::getODIN(), "odin-1");
    EXPECT_EQ(KZDevice::getOpenUDID(), "udid-1");
    EXPECT_EQ(KZDevice::getIdentifierForAdvertising(), "ifa-1");
    EXPECT_EQ(KZDevice::getAppVersion(), "2.3.1");
    EXPECT_TRUE(KZDevice::getIsAdvertisingTrackingEnabled());
    EXPECT_TRUE(KZDevice::getIsJailbroken());
    for (const char* line : {"userAgent : Bim/1.0 (Linux)", "locale : fr_FR", "identifierForAdvertising : ifa-1",
                             "model : Pixel"})
        EXPECT_TRUE(pf::LogCapture::engineContains(line)) << line;
    // The device identifier must stay out of both logs, although other facts of the same reply are
    // written there.
    EXPECT_FALSE(pf::LogCapture::engineContains("dev-42"));
    EXPECT_FALSE(pf::LogCapture::androidContains("dev-42"));

    // A later reply changes just the facts it names. The locale is replaced, while the identifier,
    // version and jailbreak flag keep their earlier values.
    answer(R"({"locale":"de_DE"})");
    EXPECT_EQ(observer->count, 1) << "later replies post nothing";
    EXPECT_EQ(KZDevice::getLocale(), "de_DE");
    EXPECT_EQ(KZDevice::getDeviceIdentifier(), "dev-42");
    EXPECT_EQ(KZDevice::getAppVersion(), "2.3.1");
    EXPECT_TRUE(KZDevice::getIsJailbroken());
}

TEST_F(KZDeviceTest, RepliesAreReadWithTheBridgeTyping)
{
    // Numbers arrive as their text, null as an empty text.
    answer(R"({"deviceIdentifier":"dev-42","appVersion":230,"locale":"fr_FR"})");
    EXPECT_EQ(KZDevice::getAppVersion(), "230");
    // A null is not the same as a missing key: the null empties the locale, while the identifier,
    // absent from this reply, is kept.
    answer(R"({"locale":null})");
    EXPECT_EQ(KZDevice::getLocale(), "");
    EXPECT_EQ(KZDevice::getDeviceIdentifier(), "dev-42");
}

TEST_F(KZDeviceTest, BadRepliesAreLoggedAndIgnored)
{
    answer(nullptr);
    answer("not json at all");
    EXPECT_EQ(observer->count, 0);
    // Unreadable replies must not use up the first-reply announcement: the good reply that follows
    // still posts it, and the count goes to 1.
    EXPECT_FALSE(KZDevice::getIsInitialized());

    answer(R"({"deviceIdentifier":"dev-42","isJailbroken":false})");
    ASSERT_EQ(observer->count, 1);
    pf::LogCapture::clear();
    answer(R"({"deviceIdentifier":{"id":"x"},"userAgent":["a"],"isJailbroken":"yes",
               "isAdvertisingTrackingEnabled":1})");
    // An object is refused as a text, so the earlier identifier survives. Likewise "yes" and the
    // number 1 are refused as booleans and both flags stay false; there is no conversion from text
    // or number.
    EXPECT_EQ(KZDevice::getDeviceIdentifier(), "dev-42");
    EXPECT_EQ(KZDevice::getUserAgent(), "");
    EXPECT_FALSE(KZDevice::getIsJailbroken());
    EXPECT_FALSE(KZDevice::getIsAdvertisingTrackingEnabled());
    EXPECT_TRUE(pf::LogCapture::androidContains("\"deviceIdentifier\" in the device facts is not a text"));
    EXPECT_TRUE(pf::LogCapture::androidContains("\"isJailbroken\" in the device facts is not a boolean"));
    EXPECT_EQ(observer->count, 1);
}
