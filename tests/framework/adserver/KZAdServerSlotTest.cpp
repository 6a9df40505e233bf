// A slot's loop against the scripted ad server: request, reply, preparation,
// display, next request, and the ways back to a retry.

#include "adserver/KZAdServerSlot.h"

#include "AdServerTestSupport.h"

#include "adserver/KZAdServerAd.h"
#include "adserver/KZAdServerImageBannerAd.h"
#include "adserver/KZAdServerInterstitialAd.h"

#include "pf/base/Log.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kz::KZAdServerConnector;
using kz::KZAdServerSlot;

// One id throughout, so the expected texts can be literals: "357" in the form fields and "#357" in
// the log lines.
constexpr int kSlotId = 357;

// A slot started before any connector was built.
class KZAdServerLoneSlotTest : public adtest::AdServerTest {};

// Holds one slot owned by a connector and a node for it to show ads in. The helpers keep two
// clocks apart: simulated frames drive the slot's timers, while the wait for real transfers adds
// nothing to the measured seconds.
class KZAdServerSlotTest : public adtest::AdServerTest {
protected:
    void SetUp() override
    {
        adtest::AdServerTest::SetUp();
        connector = new KZAdServerConnector();
        auto* created = new KZAdServerSlot(kSlotId, KZAdServerSlot::kArchProduction);
        connector->addSlot(created);
        // The test gives up its own reference once the connector has the slot. From here slot is
        // borrowed and good only while the connector lives.
        created->release();
        slot = connector->getSlot(kSlotId);
        target = pf::Node::create();
        target->setContentSize(pf::Size(320.0f, 50.0f));
        // With a width of 320 the node spans x 80 to 400, so the tap at (240, 25) in the banner
        // test lands in its middle.
        target->setPosition(pf::Point(80.0f, 0.0f));
        scene->addChild(target);
        images.add("ad.png", bimtest::ImageRoutes::png(64, 10));
        images.add("ad.jpg", bimtest::ImageRoutes::jpeg(64, 10));
        images.add("bad.png", bimtest::ImageRoutes::garbage());
    }
    void TearDown() override
    {
        // The connector, built after the base fixture's set-up, is released before that fixture's
        // tear-down.
        connector->release();
        adtest::AdServerTest::TearDown();
    }

    kz::KZAdServerAd* shownAd() const
    {
        // Looks at the first child only. An empty target and a first child that is no ad both give
        // null, so callers can poll this while nothing is shown yet.
        return target->getChildren().empty() ? nullptr : dynamic_cast<kz::KZAdServerAd*>(target->getChildren()[0]);
    }
    // Starts the slot with the target and runs until the first ad is shown.
    bool startAndShow(int maxFrames = 600)
    {
        slot->setDisplayTarget(target);
        slot->start();
        return runUntil([this] { return shownAd() != nullptr; }, maxFrames);
    }
    // Seconds of simulated time until the slot's next request is received.
    float secondsToNextFetch(float limit, float dt = 0.25f)
    {
        // Counted before the first frame, so requests the server received earlier do not end the
        // wait.
        const std::size_t before = ads.fetches().size();
        float elapsed = 0.0f;
        // The result is a multiple of dt, and the last round starts at the limit itself: with a
        // limit of 2.0 and steps of 0.25 a request can still be reported at 2.25.
        while (elapsed <= limit) {
            frame(dt);
            elapsed += dt;
            // A request sent in this frame has to reach the server before the count is read, or it
            // would be timed one or more steps late. The client may not exist yet, in which case
            // there is nothing to wait for.
            if (kz::KZHTTPClient* client = kz::KZHTTPClient::existingInstance())
                client->waitUntilNoTransferInFlight(5.0);
            if (ads.fetches().size() > before) return elapsed;
        }
        // Negative, so a check for more than 0 means "a request came" and a check for less than 0
        // means "none came within the limit".
        return -1.0f;
    }

    // Frames until every answer sent for has been handed to its requester.
    bool settle()
    {
        // secondsToNextFetch() returns when the server has the request, which can be before the
        // slot has the reply. Tests that look at the slot's reaction run this in between. No
        // client counts as settled.
        return runUntil(
            [] {
                kz::KZHTTPClient* client = kz::KZHTTPClient::existingInstance();
                return !client || client->getPendingCount() == 0;
            },
            30);
    }

    KZAdServerConnector* connector = nullptr;
    KZAdServerSlot* slot = nullptr;
    pf::Node* target = nullptr;
};

TEST_F(KZAdServerSlotTest, BannerIsFetchedShownAndClicked)
{
    ads.queueJson(reply("banner"));
    slot->setDisplayTarget(target);
    slot->start();
    // At 60 frames a second, 59 frames are about 0.98 s, just short of the first wait.
    frames(59);
    EXPECT_TRUE(ads.fetches().empty()) << "the first request waits 1 s";
    ASSERT_TRUE(runUntil([this] { return shownAd() != nullptr; }));

    const std::vector<bimtest::ServerRequest> fetches = ads.fetches();
    ASSERT_EQ(fetches.size(), 1u);
    const bimtest::ServerRequest& fetch = fetches[0];
    EXPECT_EQ(fetch.method, "POST");
    EXPECT_EQ(fetch.header("User-Agent"), "Bim/2.0 (Linux; test)");
    std::vector<std::string> keys;
    for (const auto& field : fetch.formList)
        keys.push_back(field.first);
    // Compared as a list, so the order of the fields counts as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"slotId", "uid", "locale", "connectionType", "OS", "auid", "openudid",
                                              "odin", "ifa", "adtrackenabled"}));
    EXPECT_EQ(fetch.form("slotId"), "357");
    // The space, the & and the = in this id would split or alter the field if it were sent
    // unescaped.
    EXPECT_EQ(fetch.form("uid"), "dev 42&x=1");
    EXPECT_EQ(fetch.form("connectionType"), "wifi");

    auto* banner = dynamic_cast<kz::KZAdServerImageBannerAd*>(shownAd());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->getDisplayed());
    // Showing an ad moves it out of the cache: no cached ad is left, caching is over and the count
    // of shown ads goes up to 1.
    EXPECT_EQ(slot->getCachedAd(), nullptr);
    EXPECT_FALSE(slot->getIsCaching());
    EXPECT_EQ(slot->getRefreshCount(), 1);
    // The click address and the slot id are put into the reply's JSON by the slot; the ad takes
    // them from there when it is tapped.
    EXPECT_EQ(banner->getJson()["clickurl"].asString(), slot->getClickURL());
    EXPECT_EQ(banner->getJson()["slot"].asInt(), kSlotId);
    // A 64 x 10 picture stretched over the 320 x 50 node.
    EXPECT_FLOAT_EQ(banner->getScaleX(), 5.0f);
    EXPECT_FLOAT_EQ(banner->getScaleY(), 5.0f);
    EXPECT_EQ(ads.pixels().size(), 1u);
    EXPECT_TRUE(ads.clicks().empty());

    // Cleared so that the one openURL message expected below can come from this tap only.
    pf::test::BridgePeer::shared()->clear();
    pf::test::Touch::tap(240.0f, 25.0f);
    frame();
    ASSERT_TRUE(runUntil([this] { return ads.clicks().size() == 1; }, 10));
    EXPECT_EQ(ads.clickCounts().size(), 1u);
    const bimtest::ServerRequest click = ads.clicks()[0];
    EXPECT_EQ(click.method, "GET");
    EXPECT_EQ(click.queryField("slotId"), "357");
    EXPECT_EQ(click.queryField("cid"), "cid 7&y");
    EXPECT_EQ(click.queryField("uid"), "dev 42&x=1");
    EXPECT_EQ(click.queryField("odin"), "odin#1");
    EXPECT_EQ(click.queryList.size(), 8u);
    const auto opened = pf::test::BridgePeer::shared()->sent("network", "openURL");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].params["url"].asString(), "https://example.org/offer?id=7");
    EXPECT_EQ(shownAd(), banner) << "a banner stays after a tap";
}

// The user agent seen in the banner test depends on a connector. Without one the header is left
// out altogether, not sent empty, and the ten form fields still go out.
TEST_F(KZAdServerLoneSlotTest, AsksWithoutAUserAgentLine)
{
    ads.queueJson(reply("banner"));
    auto* slot = new KZAdServerSlot(kSlotId, KZAdServerSlot::kArchProduction);
    slot->start();
    ASSERT_TRUE(runUntil([this] { return !ads.fetches().empty(); }, 120));
    const bimtest::ServerRequest fetch = ads.fetches()[0];
    EXPECT_FALSE(fetch.hasHeader("User-Agent"));
    EXPECT_EQ(fetch.form("slotId"), "357");
    EXPECT_EQ(fetch.formList.size(), 10u);
    // No connector holds this slot, so the test has to stop it and then give up the reference that
    // new created.
    slot->stop(true, true);
    slot->release();
}

TEST_F(KZAdServerSlotTest, JpegPictureBuildsABannerToo)
{
    ads.queueJson(reply("banner", "ad.jpg"));
    ASSERT_TRUE(startAndShow());
    // The content size is the picture's own 64 x 10. Fitting it to the target is done by scaling,
    // which leaves this size alone.
    EXPECT_EQ(shownAd()->getContentSize(), pf::Size(64.0f, 10.0f));
}

TEST_F(KZAdServerSlotTest, NextRequestWaitsForTheShownAdsRefresh)
{
    struct Case {
        const char* name;
        Json::Value refresh;
        float seconds;
    };
    // The steps of 0.25 s are exact in binary, so 120 of them add up to exactly 30.0. A reply
    // without a refresh is followed by a request in the very next step.
    const Case cases[] = {
        {"no refresh: the next tick", Json::Value(), 0.25f},
        {"number", Json::Value(30), 30.0f},
        {"text", Json::Value("30"), 30.0f},
        {"text with a unit", Json::Value("30s"), 30.0f},
    };
    for (const Case& c : cases) {
        Json::Value json = reply("banner");
        // A null case leaves the key out of the reply instead of sending a null.
        if (!c.refresh.isNull()) json["refresh"] = c.refresh;
        ads.queueJson(json);
        ASSERT_TRUE(startAndShow()) << c.name;
        EXPECT_FLOAT_EQ(secondsToNextFetch(40.0f), c.seconds) << c.name;
        // The old ad must leave the target as well, otherwise startAndShow() would find it in the
        // next round and return before the new one is shown.
        slot->stop(true, true);
        target->removeAllChildren();
        frames(2);
    }
}

TEST_F(KZAdServerSlotTest, UnusableRepliesAreRetriedAfterTenSeconds)
{
    struct Case {
        const char* name;
        bimtest::ServerReply reply;
    };
    Json::Value video(Json::objectValue);
    video["type"] = "video";
    video["image"] = images.url("ad.png");
    Json::Value numericType(Json::objectValue);
    numericType["type"] = 1;
    const Case cases[] = {
        {"a kind no ad takes", bimtest::ServerReply::json(video)},
        {"type that is no text", bimtest::ServerReply::json(numericType)},
        {"no JSON", bimtest::ServerReply::text("<html>busy</html>")},
        {"server error", bimtest::ServerReply::text("", 500)},
        {"JSON array", bimtest::ServerReply::text(R"([{"type":"banner"}])")},
    };
    slot->setDisplayTarget(target);
    for (const Case& c : cases) {
        ads.queueReply(c.reply);
        slot->start();
        // The first request is timed only to know that it went out. Settling then hands the
        // unusable reply to the slot, so the 10 s below, 40 steps of 0.25 s, run from that point.
        ASSERT_GT(secondsToNextFetch(2.0f), 0.0f) << c.name;
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(slot->getCachedAd(), nullptr) << c.name;
        EXPECT_FALSE(slot->getIsCaching()) << c.name;
        EXPECT_EQ(shownAd(), nullptr) << c.name;
        EXPECT_FLOAT_EQ(secondsToNextFetch(12.0f), 10.0f) << c.name;
        // Stops the loop before the next case, whose start() would otherwise change nothing on a
        // running slot.
        slot->stop(false, true);
        frames(2);
    }
    EXPECT_TRUE(ads.pixels().empty());
}

TEST_F(KZAdServerSlotTest, DroppedConnectionIsRetriedAfterTenSeconds)
{
    // The fault covers one POST only, so the retry gets a normal answer and its ad can be shown.
    server.misbehave("POST", bimtest::AdServerRoutes::kFetchPath, bimtest::ServerFault::reset().onlyNext(1));
    ads.queueJson(reply("banner"));
    slot->setDisplayTarget(target);
    slot->start();
    ASSERT_GT(secondsToNextFetch(2.0f), 0.0f);
    ASSERT_TRUE(settle());
    EXPECT_FLOAT_EQ(secondsToNextFetch(12.0f), 10.0f);
    ASSERT_TRUE(runUntil([this] { return shownAd() != nullptr; }));
}

TEST_F(KZAdServerSlotTest, InterstitialSlotShowsOneAdPerStart)
{
    Json::Value first = reply("interstitial");
    // The refresh of 5 s times the second request. The later replies carry none of their own here,
    // so the third request can follow quickly once the second ad is shown.
    first["refresh"] = 5;
    ads.queueJson(first);
    ads.queueJson(reply("interstitial"));
    ads.queueJson(reply("banner"));
    ASSERT_TRUE(startAndShow());
    auto* shown = shownAd();
    EXPECT_TRUE(shown->isInterstitial());
    EXPECT_EQ(slot->getRefreshMaxCount(), 1);

    // The next ad is still asked for after the refresh and prepared, then waits.
    EXPECT_FLOAT_EQ(secondsToNextFetch(6.0f), 5.0f);
    ASSERT_TRUE(runUntil([this] { return slot->getCachedAd() && slot->getCachedAd()->getIsCached(); }));
    // Caching stays on although the ad is ready: one ad has been shown, the maximum is 1, and the
    // ready ad keeps the next request back.
    EXPECT_TRUE(slot->getIsCaching());
    EXPECT_LT(secondsToNextFetch(20.0f), 0.0f) << "no request while an ad waits";
    EXPECT_EQ(shownAd(), shown);
    EXPECT_EQ(slot->getRefreshCount(), 1);

    // start() on a running slot changes nothing; a stop and a start show the waiting ad at the next frame.
    slot->start();
    frame();
    EXPECT_EQ(shownAd(), shown);
    kz::KZAdServerAd* waiting = slot->getCachedAd();
    ASSERT_TRUE(connector->stopSlot(kSlotId));
    EXPECT_EQ(slot->getCachedAd(), waiting) << "stopSlot keeps the prepared ad";
    // The target is given again before the second start, as startAndShow() does for each start.
    slot->setDisplayTarget(target);
    ASSERT_TRUE(connector->startSlot(kSlotId));
    frame();
    EXPECT_EQ(shownAd(), waiting);

    // A banner after an interstitial is held to one ad per start as well.
    ASSERT_GT(secondsToNextFetch(2.0f), 0.0f);
    ASSERT_TRUE(runUntil([this] { return slot->getCachedAd() && slot->getCachedAd()->getIsCached(); }));
    EXPECT_EQ(slot->getCachedAd()->getType(), kz::KZAdServerAd::kTypeBanner);
    EXPECT_EQ(slot->getRefreshMaxCount(), 1);
    frames(30);
    EXPECT_EQ(shownAd(), waiting);
}

TEST_F(KZAdServerSlotTest, PreparedAdWaitsForATarget)
{
    KZAdServerConnector::setIsLogEnabled(true);
    ads.queueJson(reply("banner"));
    slot->start();
    ASSERT_TRUE(runUntil([this] { return slot->getCachedAd() && slot->getCachedAd()->getIsCached(); }));
    // Drops the lines written while the ad was prepared. Each of the three frames that follow
    // finds the ad ready without a target and logs one line, which makes 3.
    pf::LogCapture::clear();
    frames(3);
    int cachedLines = 0;
    for (const auto& line : pf::LogCapture::androidLines())
        cachedLines += line.text == "Ad Slot #357 is cached.";
    EXPECT_EQ(cachedLines, 3);
    EXPECT_TRUE(slot->getIsCaching());
    EXPECT_EQ(shownAd(), nullptr);

    slot->setDisplayTarget(target);
    frame();
    EXPECT_NE(shownAd(), nullptr);
    EXPECT_TRUE(pf::LogCapture::androidContains("Display Ad Slot #357"));
}

TEST_F(KZAdServerSlotTest, InterstitialWhosePictureFailsRestartsTheSlot)
{
    ads.queueJson(reply("interstitial", "bad.png"));
    ads.queueJson(reply("interstitial"));
    slot->setDisplayTarget(target);
    slot->start();
    // The ad is cached before its picture is known to be bad, and dropped once it proves invalid.
    // Two waits in this order see both states; the second alone could pass before the ad had even
    // arrived.
    ASSERT_TRUE(runUntil([this] { return slot->getCachedAd() != nullptr; }));
    ASSERT_TRUE(runUntil([this] { return slot->getCachedAd() == nullptr; }, 30));
    EXPECT_FALSE(slot->getIsCaching());
    EXPECT_TRUE(slot->getIsStarted());
    // The next request follows 1 s after the invalid ad was dropped.
    EXPECT_NEAR(secondsToNextFetch(3.0f, 1.0f / 60.0f), 1.0f, 0.05f);
    ASSERT_TRUE(runUntil([this] { return shownAd() != nullptr; }));
    EXPECT_TRUE(shownAd()->getIsValid());
}

TEST_F(KZAdServerSlotTest, ReplyWhileStoppedIsDropped)
{
    ads.queueJson(reply("banner"));
    slot->setDisplayTarget(target);
    slot->start();
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    // Ends at the first frame with a request pending, so the stop() falls between the request and
    // the handing over of its reply.
    ASSERT_TRUE(pf::test::runUntil([&] { return client.getPendingCount() > 0; }, 120));
    slot->stop(false, false);
    ASSERT_TRUE(runUntil([&] { return client.getPendingCount() == 0; }, 10));
    frames(5);
    EXPECT_EQ(slot->getCachedAd(), nullptr);
    EXPECT_FALSE(slot->getIsCaching());
    EXPECT_EQ(shownAd(), nullptr);
    EXPECT_TRUE(ads.pixels().empty());
}

TEST_F(KZAdServerSlotTest, LogLinesFollowTheSwitch)
{
    ads.queueJson(reply("banner"));
    ASSERT_TRUE(startAndShow());
    // A whole round of start, request, display and stop has run by now, so the check that follows
    // covers each of those log lines while the switch is off.
    slot->stop(true, false);
    EXPECT_FALSE(pf::LogCapture::androidContains("Ad Slot #357")) << "logging is off at start";

    KZAdServerConnector::setIsLogEnabled(true);
    // Not JSON, so this one reply brings out both the response line and the parsing error.
    ads.queueReply(bimtest::ServerReply::text("{oops"));
    slot->setDisplayTarget(target);
    slot->start();
    ASSERT_GT(secondsToNextFetch(2.0f), 0.0f);
    ASSERT_TRUE(settle());
    slot->stop(false, false);
    // Each text is looked for on its own, so the order of the lines is not checked. The id "dev
    // 42&x=1" appears in its escaped form.
    for (const char* line : {"Start Ad Slot #357", "Fetch Ad Slot #357",
                             "======= Call =======\nURL: ", "\nParameters: slotId=357&uid=dev%2042%26x%3D1",
                             "======= Response =======\nSlot ID: 357", "Response: {oops",
                             "======= JSON Parsing Error =======", "Check Ad Slot #357", "Stop Ad Slot #357"})
        EXPECT_TRUE(pf::LogCapture::androidContains(line)) << line;
}

} // namespace
