// The ads as their slot builds them: pictures from the scripted server, the
// interstitial's geometry, timers and taps, the text banner's strip and
// thumbnails, and the reports each ad sends.

#include "adserver/KZAdServerAd.h"

#include "AdServerTestSupport.h"

#include "adserver/KZAdServerImageBannerAd.h"
#include "adserver/KZAdServerInterstitialAd.h"
#include "adserver/KZAdServerTextBannerAd.h"
#include "network/KZHTTPClient.h"
#include "support/TempDir.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using kz::KZAdServerInterstitialAd;
using kz::KZAdServerSlot;
using kz::KZAdServerTextBannerAd;

// A menu of the screen beneath the ad, at the menus' default priority.
class Beneath : public pf::Ref {
public:
    void tapped(pf::Ref*) { ++taps; }
    // Stays at 0 for as long as the ad above swallows the taps.
    int taps = 0;
};

class KZAdServerAdTest : public adtest::AdServerTest {
protected:
    // The base comes first, since the pictures need its server and the display needs its scene.
    // The picture sizes feed the expected geometry below: ad.png is 200 x 100 and thumb.png is 20
    // x 10. Two more entries are served but cannot be decoded, and a name not added here, such as
    // missing.png, stands for a picture the server does not have.
    void SetUp() override
    {
        adtest::AdServerTest::SetUp();
        connector = new kz::KZAdServerConnector();
        slot = new KZAdServerSlot(357, KZAdServerSlot::kArchProduction);
        images.add("ad.png", bimtest::ImageRoutes::png(200, 100));
        images.add("thumb.png", bimtest::ImageRoutes::png(20, 10));
        images.add("bad.png", bimtest::ImageRoutes::garbage());
        images.add("cut.png", bimtest::ImageRoutes::truncatedPng(200, 100));
        display = pf::Node::create();
        display->setContentSize(pf::Director::shared()->getWinSize());
        scene->addChild(display);
    }
    // The test's own references go first, and the base then destroys the HTTP client, whose queued
    // requests may still hold the slot. The built ads are released later still, when the fixture
    // object is destroyed.
    void TearDown() override
    {
        slot->release();
        connector->release();
        adtest::AdServerTest::TearDown();
    }

    // The reply as the slot completes it.
    Json::Value slotReply(const std::string& type, const std::string& picture)
    {
        // Adds the two fields that the server does not send but the ad needs, its slot's click
        // address and number.
        Json::Value json = reply(type, picture);
        json["clickurl"] = slot->getClickURL();
        json["slot"] = slot->getSlotID();
        return json;
    }
    // The returned ad is owned by m_built, so callers must not release it, and they can go on
    // using the pointer after the ad has closed and left its parent. A failed init is reported but
    // does not stop the test.
    template <class Ad> Ad* build(const Json::Value& json)
    {
        Ad* ad = new Ad(slot);
        EXPECT_TRUE(ad->initWithJSON(json));
        m_built.push_back(ad);
        return ad;
    }
    // True means the ad has settled, either cached or invalid, so callers must still check which.
    // False means neither happened within 30 frames.
    bool ready(kz::KZAdServerAd* ad)
    {
        return runUntil([ad] { return ad->getIsCached() || !ad->getIsValid(); }, 30);
    }
    KZAdServerInterstitialAd* shownInterstitial(const Json::Value& json)
    {
        // The ad is added to the display only once its picture has settled, so the time spent on
        // the download does not count towards the timers that tests measure from entry.
        auto* ad = build<KZAdServerInterstitialAd>(json);
        EXPECT_TRUE(ready(ad));
        display->addChild(ad);
        return ad;
    }

    kz::KZAdServerConnector* connector = nullptr;
    KZAdServerSlot* slot = nullptr;
    pf::Node* display = nullptr;

private:
    // The construction reference of each built ad, held for the test's length as its slot would.
    struct Held {
        std::vector<pf::Ref*> refs;
        // Runs after TearDown(), because the test framework destroys the fixture last.
        ~Held()
        {
            for (pf::Ref* r : refs)
                r->release();
        }
        void push_back(pf::Ref* r) { refs.push_back(r); }
    } m_built;
};

// Converts two opposite corners, so the box includes the position and scale of the node and its
// parents. It would not be a correct bounding box for a rotated node.
pf::Rect worldBox(pf::Node* node)
{
    const pf::Size& size = node->getContentSize();
    const pf::Point a = node->convertToWorldSpace(pf::Point(0.0f, 0.0f));
    const pf::Point b = node->convertToWorldSpace(pf::Point(size.width, size.height));
    return pf::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

void expectBox(pf::Node* node, float x, float y, float w, float h, const char* what)
{
    const pf::Rect box = worldBox(node);
    EXPECT_NEAR(box.origin.x, x, 0.01f) << what;
    EXPECT_NEAR(box.origin.y, y, 0.01f) << what;
    EXPECT_NEAR(box.size.width, w, 0.01f) << what;
    EXPECT_NEAR(box.size.height, h, 0.01f) << what;
}

// Gives null for a null node, an index past the end or a child of another type, so calls can be
// nested and checked once at the end.
template <class T> T* childOf(pf::Node* node, std::size_t index)
{
    if (!node || node->getChildren().size() <= index) return nullptr;
    return dynamic_cast<T*>(node->getChildren()[index]);
}

TEST_F(KZAdServerAdTest, InterstitialFramesThePictureAsHighAsTheWindowLessTwoCloseButtons)
{
    KZAdServerInterstitialAd* ad = shownInterstitial(slotReply("interstitial", "ad.png"));
    ASSERT_TRUE(ad->getIsCached());
    EXPECT_TRUE(ad->getDisplayed());
    EXPECT_EQ(ad->getContentSize(), pf::Size(480.0f, 320.0f));
    EXPECT_EQ(ad->getContainer()->getPosition(), pf::Point(240.0f, 160.0f));

    pf::Node* container = ad->getContainer();
    ASSERT_EQ(container->getChildren().size(), 3u);
    // The order of the children is also the drawing order: the dimmer lies at the bottom, the
    // picture above it and the close button on top.
    auto* dimmer = childOf<pf::Menu>(container, 0);
    auto* pictureMenu = childOf<pf::Menu>(container, 1);
    auto* closeMenu = childOf<pf::Menu>(container, 2);
    ASSERT_TRUE(dimmer && pictureMenu && closeMenu);
    EXPECT_EQ(closeMenu, ad->getCloseMenu());

    // Window 320 high, close button 30, s = 1: the frame is 512 x 260, the picture drawn at 2.52.
    auto* pictureItem = childOf<pf::MenuItem>(pictureMenu, 0);
    ASSERT_NE(pictureItem, nullptr);
    // The frame's height is 320 - 2 x 30 = 260. Less a margin of 8 in all, 252 remains for the
    // picture's 100, which gives the scale 2.52. The width is 200 x 2.52 + 8 = 512, wider than the
    // window, so the item starts at x = -16.
    EXPECT_EQ(pictureMenu->getContentSize(), pf::Size(512.0f, 260.0f));
    expectBox(pictureItem, 240.0f - 256.0f, 160.0f - 130.0f, 512.0f, 260.0f, "picture item");
    auto* white = childOf<pf::LayerColor>(pictureItem, 0);
    auto* picture = childOf<pf::Sprite>(pictureItem, 1);
    ASSERT_TRUE(white && picture);
    EXPECT_EQ(white->getContentSize(), pf::Size(512.0f, 260.0f));
    EXPECT_EQ(white->getColor(), pf::Color3B(255, 255, 255));
    EXPECT_EQ(white->getOpacity(), 255);
    EXPECT_FLOAT_EQ(picture->getScale(), 2.52f);
    EXPECT_NEAR(picture->getContentSize().width * picture->getScale(), 504.0f, 0.01f);
    // Centred in the frame: 240 - 504 / 2 = -12 and 160 - 252 / 2 = 34, which leaves a white
    // border of 4 on each side.
    expectBox(picture, -12.0f, 34.0f, 504.0f, 252.0f, "picture");

    // The dimmer covers a window-sized area centred on the container's origin.
    auto* dimItem = childOf<pf::MenuItem>(dimmer, 0);
    ASSERT_NE(dimItem, nullptr);
    expectBox(dimItem, 0.0f, 0.0f, 480.0f, 320.0f, "dimmer");
    auto* dim = childOf<pf::LayerColor>(dimItem, 0);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor(), pf::Color3B(0, 0, 0));
    EXPECT_EQ(dim->getOpacity(), 128);

    // The close button is centred on the frame's upper-right corner and starts hidden.
    EXPECT_EQ(closeMenu->getPosition(), pf::Point(256.0f, 130.0f));
    auto* closeItem = childOf<pf::MenuItem>(closeMenu, 0);
    ASSERT_NE(closeItem, nullptr);
    // The menu's position counts from the container at (240, 160), so the button's centre is at
    // (240 + 256, 160 + 130) = (496, 290).
    expectBox(closeItem, 496.0f - 15.0f, 290.0f - 15.0f, 30.0f, 30.0f, "close button");
    EXPECT_FALSE(closeMenu->isVisible());
    EXPECT_EQ(childOf<pf::Sprite>(closeItem, 0)->getTextureKey(),
              pf::FileUtils::shared()->fullPathForFilename("adserver_close_button.png"));
}

TEST_F(KZAdServerAdTest, InterstitialScalesItsCloseButtonAndMarginsByTheGLScale)
{
    // A 960 x 640 screen: GL scale 2, the large close button (60 pixels) drawn at 120 points.
    adtest::setScreen(960.0f, 640.0f);
    // The search paths are emptied and a second connector is made after the screen change and
    // before the ad, so the ad does not depend on what SetUp() prepared at scale 1.
    pf::FileUtils::shared()->setSearchPaths({});
    auto* hd = new kz::KZAdServerConnector();
    // Made without build(), so m_built does not hold it and the test releases it itself at the
    // end.
    auto* ad = new KZAdServerInterstitialAd(slot);
    ad->initWithJSON(slotReply("interstitial", "ad.png"));
    ASSERT_TRUE(ready(ad));
    pf::Node* node = pf::Node::create();
    node->setContentSize(pf::Size(480.0f, 320.0f));
    scene->addChild(node);
    node->addChild(ad);
    // scale = (320 - 2 x 120 - 2 x 8) / 100 = 0.64; frame = (128 + 16, 64 + 16).
    auto* pictureMenu = childOf<pf::Menu>(ad->getContainer(), 1);
    EXPECT_NEAR(pictureMenu->getContentSize().width, 144.0f, 0.01f);
    EXPECT_NEAR(pictureMenu->getContentSize().height, 80.0f, 0.01f);
    EXPECT_NEAR(childOf<pf::Sprite>(childOf<pf::MenuItem>(pictureMenu, 0), 1)->getScale(), 0.64f, 1e-5f);
    EXPECT_NEAR(ad->getCloseMenu()->getContentSize().width, 120.0f, 0.01f);
    ad->release();
    hd->release();
}

TEST_F(KZAdServerAdTest, InterstitialCloseButtonShowsAfterTheMinimumTime)
{
    struct Case {
        const char* name;
        const char* minTime;
        int hiddenFrames;
    };
    // Frames of 1/60 s after entry during which the button stays hidden.
    const Case cases[] = {
        {"text keeps its fraction", R"("2.5")", 150},
        {"number keeps its integer part", "2.5", 120},
        {"absent: the next tick", nullptr, 1},
        {"zero: the next tick", "0", 1},
    };
    for (const Case& c : cases) {
        Json::Value json = slotReply("interstitial", "ad.png");
        // Indexing json creates the member, so it is done only when the case has a value. That
        // keeps "absent" truly absent. The quotes inside the raw text decide whether a string or a
        // number is parsed.
        if (c.minTime) Json::Reader().parse(c.minTime, json["minTime"]);
        KZAdServerInterstitialAd* ad = shownInterstitial(json);
        // The button is checked one frame before the expected moment and one frame after it. For
        // "2.5" as text, 2.5 x 60 = 150, so it is hidden after 149 frames and visible after 151.
        // The number 2.5 counts as 2, which gives 120.
        frames(c.hiddenFrames - 1);
        EXPECT_FALSE(ad->getCloseMenu()->isVisible()) << c.name;
        frames(2);
        EXPECT_TRUE(ad->getCloseMenu()->isVisible()) << c.name;
        // Closing the ad leaves the display empty for the next case.
        ad->close();
    }
}

TEST_F(KZAdServerAdTest, InterstitialClosesItselfOnlyAfterAPositiveMaximumTime)
{
    struct Case {
        const char* name;
        const char* maxTime;
        bool closes;
    };
    const Case cases[] = {
        {"three seconds", "3", true}, {"three seconds as text", R"("3")", true},
        {"absent", nullptr, false},   {"zero", "0", false},
        {"negative", "-4", false},    {"no number", R"("never")", false},
    };
    for (const Case& c : cases) {
        Json::Value json = slotReply("interstitial", "ad.png");
        if (c.maxTime) Json::Reader().parse(c.maxTime, json["maxTime"]);
        KZAdServerInterstitialAd* ad = shownInterstitial(json);
        // 2.9 s are 174 frames and the 0.2 s below add 12, so the two checks lie on either side of
        // the 3 s limit.
        runFor(2.9f);
        EXPECT_EQ(ad->getParent(), display) << c.name;
        runFor(0.2f);
        EXPECT_EQ(ad->getParent() == nullptr, c.closes) << c.name;
        // Another 30 s in 60 coarse steps show that an ad without a positive limit does not close
        // late.
        runFor(30.0f, 0.5f);
        EXPECT_EQ(ad->getParent() == nullptr, c.closes) << c.name;
        // In the first two cases the ad has already closed itself, so close() must also work on an
        // ad without a parent.
        ad->close();
    }
}

TEST_F(KZAdServerAdTest, InterstitialTapsReachCloseButtonThenPictureThenDimmer)
{
    // A menu of the screen beneath, entered first at the default priority.
    auto* beneath = new Beneath();
    pf::MenuItem* under = pf::MenuItem::create(beneath, menu_selector(Beneath::tapped));
    under->setContentSize(pf::Size(480.0f, 320.0f));
    under->setPosition(pf::Point(0.0f, 0.0f));
    pf::Menu* screenMenu = pf::Menu::createWithItem(under);
    scene->addChild(screenMenu, -1);

    Json::Value json = slotReply("interstitial", "ad.png");
    // One second hides the close button for the first tap on its place, and the second ad is given
    // 1.1 s so that the button shows.
    json["minTime"] = 1;
    KZAdServerInterstitialAd* ad = shownInterstitial(json);
    auto* peer = pf::test::BridgePeer::shared();
    peer->clear();

    // Outside the picture: the dimmer swallows it.
    pf::test::Touch::tap(5.0f, 5.0f);
    frame();
    EXPECT_EQ(beneath->taps, 0);
    EXPECT_EQ(ad->getParent(), display);

    // On the hidden close button's place: the picture takes it, reports the click and closes.
    pf::test::Touch::tap(490.0f, 285.0f);
    frame();
    EXPECT_EQ(ad->getParent(), nullptr);
    // The reports travel to the server as requests, so they are waited for instead of being
    // expected in the frame of the tap.
    ASSERT_TRUE(runUntil([this] { return ads.clicks().size() == 1; }, 10));
    EXPECT_EQ(ads.clickCounts().size(), 1u);
    EXPECT_EQ(peer->sent("network", "openURL").size(), 1u);

    // With the close button shown, the same tap only closes.
    KZAdServerInterstitialAd* second = shownInterstitial(json);
    runFor(1.1f);
    ASSERT_TRUE(second->getCloseMenu()->isVisible());
    pf::test::Touch::tap(490.0f, 285.0f);
    // Three frames give a wrongly sent report time to arrive. The counts below are not cleared
    // between the two ads, so 1 means that the second added nothing.
    frames(3);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(ads.clicks().size(), 1u);
    EXPECT_EQ(peer->sent("network", "openURL").size(), 1u);
    EXPECT_EQ(beneath->taps, 0);

    // Once the ad is gone the screen beneath gets its taps again.
    pf::test::Touch::tap(5.0f, 5.0f);
    frame();
    EXPECT_EQ(beneath->taps, 1);
    beneath->release();
}

TEST_F(KZAdServerAdTest, InterstitialWhosePictureFailsBecomesInvalid)
{
    // The three names cover a file that is no picture, one cut short and one the server does not
    // have. ready() returns true for them because an interstitial turns invalid, unlike the
    // banners, which stay valid without a picture.
    for (const char* picture : {"bad.png", "cut.png", "missing.png"}) {
        auto* ad = build<KZAdServerInterstitialAd>(slotReply("interstitial", picture));
        ASSERT_TRUE(ready(ad)) << picture;
        EXPECT_FALSE(ad->getIsValid()) << picture;
        EXPECT_FALSE(ad->getIsCached()) << picture;
    }
}

TEST_F(KZAdServerAdTest, ImageAdsSendTheirImpressionOnceWhenBuilt)
{
    auto* banner = build<kz::KZAdServerImageBannerAd>(slotReply("banner", "thumb.png"));
    ASSERT_TRUE(ready(banner));
    // The impression arrives before the banner is added to the scene, so building the ad is what
    // sends it. The frames after addChild() show that displaying it sends no second one.
    ASSERT_TRUE(runUntil([this] { return ads.pixels().size() == 1; }, 10));
    display->addChild(banner);
    frames(5);
    EXPECT_EQ(ads.pixels().size(), 1u);
    EXPECT_EQ(ads.pixels()[0].path, "/ads/pixel/p1");
    EXPECT_FALSE(ads.pixels()[0].hasHeader("User-Agent"));
}

TEST_F(KZAdServerAdTest, BannerWithoutAdIdSendsTheClickCountAndOpensTheLinkButNoClickReport)
{
    Json::Value json = slotReply("banner", "thumb.png");
    json.removeMember("cid");
    auto* banner = build<kz::KZAdServerImageBannerAd>(json);
    ASSERT_TRUE(ready(banner));
    // A node of the banner's own size at the scene's origin puts the tap at (160, 25) in its
    // middle.
    pf::Node* node = pf::Node::create();
    node->setContentSize(pf::Size(320.0f, 50.0f));
    scene->addChild(node);
    node->addChild(banner);
    pf::test::BridgePeer::shared()->clear();
    pf::test::Touch::tap(160.0f, 25.0f);
    ASSERT_TRUE(runUntil([this] { return ads.clickCounts().size() == 1; }, 10));
    // A click report would be sent by the same tap, so a few more frames let it arrive before its
    // absence is checked.
    frames(3);
    EXPECT_TRUE(ads.clicks().empty());
    EXPECT_EQ(pf::test::BridgePeer::shared()->sent("network", "openURL").size(), 1u);
}

TEST_F(KZAdServerAdTest, BannerWhosePictureFailsIsNeverReady)
{
    // The empty name makes reply() leave the image key out altogether.
    for (const char* picture : {"bad.png", "cut.png", "missing.png", ""}) {
        auto* banner = build<kz::KZAdServerImageBannerAd>(slotReply("banner", picture));
        // A fixed number of frames replaces ready(), which would wait out its limit here: the
        // banner becomes neither cached nor invalid.
        frames(10);
        EXPECT_FALSE(banner->getIsCached()) << picture;
        EXPECT_TRUE(banner->getIsValid()) << picture;
        EXPECT_TRUE(banner->getChildren().empty()) << picture;
    }
}

TEST_F(KZAdServerAdTest, AdWhoseUrlsAreLocalFilesFetchesNothingAndIsNeverShown)
{
    bimtest::TempDir local;
    const std::string picture = (local.path() / "local.png").string();
    // The file is a picture that would decode, so a refusal can only come from its address.
    std::ofstream(picture, std::ios::binary) << bimtest::ImageRoutes::png(200, 100);
    Json::Value json = slotReply("banner", "ad.png");
    json["image"] = "file://" + picture;
    // Read as a file, either would run until memory is gone.
    json["pixel"] = "file:///dev/zero";
    json["clickcount"] = "file:///dev/zero";

    auto* banner = build<kz::KZAdServerImageBannerAd>(json);
    auto* text = build<KZAdServerTextBannerAd>(json);
    // The two banners have been built by now, so the same reply can be turned into an
    // interstitial.
    json["type"] = "interstitial";
    auto* interstitial = build<KZAdServerInterstitialAd>(json);
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    // Waits until the client holds no request, so the checks below see the final state and not one
    // still loading.
    ASSERT_TRUE(runUntil([&] { return client.getPendingCount() == 0; }, 10));
    frames(5);
    for (kz::KZAdServerAd* ad : {static_cast<kz::KZAdServerAd*>(banner), static_cast<kz::KZAdServerAd*>(text)}) {
        EXPECT_FALSE(ad->getIsCached());
        EXPECT_TRUE(ad->getIsValid());
    }
    EXPECT_TRUE(banner->getChildren().empty());
    // The interstitial turns invalid when its picture cannot be had, while the two banners above
    // stay valid and are just not ready.
    EXPECT_FALSE(interstitial->getIsValid());
    EXPECT_TRUE(ads.pixels().empty());

    // The slot's next ad, from the server, is shown as usual.
    auto* next = build<kz::KZAdServerImageBannerAd>(slotReply("banner", "ad.png"));
    // Shows that the refused addresses leave the client able to fetch from the server.
    ASSERT_TRUE(ready(next));
    EXPECT_TRUE(next->getIsCached());
}

TEST_F(KZAdServerAdTest, TextBannerPaintsItsStripAndTextAndPlacesTwoThumbnails)
{
    struct Case {
        const char* name;
        float screenWidth, screenHeight;
        float inset; // content width x GL scale / 2 + 5
    };
    // The thumbnail is 20 wide, so the inset is 20 x 1 / 2 + 5 = 15 at GL scale 1 and 20 x 2 / 2 +
    // 5 = 25 at scale 2.
    const Case cases[] = {
        {"GL scale 1", 480.0f, 320.0f, 15.0f},
        {"GL scale 2", 960.0f, 640.0f, 25.0f},
    };
    for (const Case& c : cases) {
        adtest::setScreen(c.screenWidth, c.screenHeight);
        Json::Value json = slotReply("text", "thumb.png");
        json["bgcolor"] = "ff0000";
        json["textcolor"] = "00ff00";
        json["text"] = "Play the new level";
        auto* banner = build<KZAdServerTextBannerAd>(json);
        EXPECT_EQ(banner->getContentSize(), pf::Size(320.0f, 50.0f)) << c.name;
        EXPECT_EQ(banner->getStrip()->getColor(), pf::Color3B(255, 0, 0)) << c.name;
        EXPECT_EQ(banner->getStrip()->getOpacity(), 255) << c.name;
        pf::LabelTTF* label = banner->getLabel();
        EXPECT_EQ(label->getString(), "Play the new level");
        EXPECT_EQ(label->getFontName(), "Arial Rounded MT Bold");
        EXPECT_FLOAT_EQ(label->getFontSize(), 14.0f);
        EXPECT_EQ(label->getDimensions(), pf::Size(320.0f, 50.0f));
        EXPECT_EQ(label->getHorizontalAlignment(), pf::kTextAlignmentCenter);
        EXPECT_EQ(label->getVerticalAlignment(), pf::kVerticalTextAlignmentCenter);
        EXPECT_EQ(label->getColor(), pf::Color3B(0, 255, 0));
        EXPECT_EQ(label->getAnchorPoint(), pf::Point(0.0f, 0.0f));
        // The strip and the text are set by initWithJSON() alone, but the banner counts as cached
        // only once its thumbnail has arrived.
        EXPECT_FALSE(banner->getIsCached());

        ASSERT_TRUE(ready(banner)) << c.name;
        std::vector<pf::Sprite*> thumbnails;
        for (pf::Node* child : banner->getChildren())
            if (auto* sprite = dynamic_cast<pf::Sprite*>(child)) thumbnails.push_back(sprite);
        ASSERT_EQ(thumbnails.size(), 2u) << c.name;
        // Both sprites share one texture, so the picture is loaded once for the two ends of the
        // strip.
        EXPECT_EQ(thumbnails[0]->getTexture(), thumbnails[1]->getTexture());
        for (pf::Sprite* thumbnail : thumbnails) {
            // The picture is stretched to a 38 x 38 square without keeping its proportions: 20 x
            // 10 needs the scales 1.9 and 3.8.
            EXPECT_NEAR(thumbnail->getContentSize().width * thumbnail->getScaleX(), 38.0f, 1e-4f) << c.name;
            EXPECT_NEAR(thumbnail->getContentSize().height * thumbnail->getScaleY(), 38.0f, 1e-4f) << c.name;
            EXPECT_FLOAT_EQ(thumbnail->getPositionY(), 25.0f) << c.name;
        }
        EXPECT_FLOAT_EQ(thumbnails[0]->getPositionX(), c.inset) << c.name;
        EXPECT_FLOAT_EQ(thumbnails[1]->getPositionX(), 320.0f - c.inset) << c.name;
        // The menu must be the last child and cover the whole banner, so that it lies above the
        // thumbnails.
        auto* menu = dynamic_cast<pf::Menu*>(banner->getChildren().back());
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_EQ(menu->getContentSize(), pf::Size(320.0f, 50.0f));
        EXPECT_EQ(menu->getPosition(), pf::Point(0.0f, 0.0f));
    }
}

TEST_F(KZAdServerAdTest, TextBannerColoursFallBackAndStretchToTheirNode)
{
    struct Case {
        const char* name;
        Json::Value bgcolor;
        pf::Color3B strip;
    };
    const Case cases[] = {
        {"hash prefix reads as 0", Json::Value("#ff0000"), pf::Color3B(0, 0, 0)},
        {"empty keeps white", Json::Value(""), pf::Color3B(255, 255, 255)},
        {"absent keeps white", Json::Value(), pf::Color3B(255, 255, 255)},
    };
    for (const Case& c : cases) {
        Json::Value json = slotReply("text", "thumb.png");
        // A null value in the table stands for a reply without the key, so nothing is written for
        // it.
        if (!c.bgcolor.isNull()) json["bgcolor"] = c.bgcolor;
        auto* banner = build<KZAdServerTextBannerAd>(json);
        EXPECT_EQ(banner->getStrip()->getColor(), c.strip) << c.name;
        // The reply gives neither a text nor its colour, so the label falls back to an empty
        // string in black.
        EXPECT_EQ(banner->getLabel()->getColor(), pf::Color3B(0, 0, 0)) << c.name;
        EXPECT_EQ(banner->getLabel()->getString(), "") << c.name;
        ASSERT_TRUE(ready(banner));
        pf::Node* node = pf::Node::create();
        node->setContentSize(pf::Size(640.0f, 100.0f));
        scene->addChild(node);
        node->addChild(banner);
        // The banner takes its scale from the node it is added to: 640 / 320 = 2 across and 100 /
        // 50 = 2 up.
        EXPECT_FLOAT_EQ(banner->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(banner->getScaleY(), 2.0f);
    }
}

TEST_F(KZAdServerAdTest, TextBannerWithoutThumbnailIsNeverReady)
{
    auto* banner = build<KZAdServerTextBannerAd>(slotReply("text", ""));
    frames(10);
    EXPECT_FALSE(banner->getIsCached());
    // When the total equals the number of impressions, no other request was made, and so none for
    // a picture.
    EXPECT_EQ(server.requestCount(), ads.pixels().size()) << "no picture request";
}

} // namespace
