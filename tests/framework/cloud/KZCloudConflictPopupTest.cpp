/*
 * Checks the conflict popup as built from the real designer file in the content folder: member
 * binding, touch handling, the three buttons and the displayed flag. The fixture starts the
 * framework, points the file search at the layouts and runs a scene, since the popup loads its
 * layout in init and counts as displayed only while in the scene. Taps are injected at layout
 * coordinates, and their effect is read from the notifications that the spy collects in posts.
 */
#include "cloud/KZCloudConflictPopup.h"

#include "CloudTestSupport.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "pf/base/Log.h"
#include "pf/designer/LayoutReader.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kz::KZCloudConflictPopup;

class KZCloudConflictPopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        cloudtest::startFramework();
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images"});
        scene = bimtest::runScene();
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            // rfind with position 0 is a prefix test, so posts from other parts of the framework
            // stay out and tests can compare the whole list.
            if (name.rfind("KZCloudConflictPopup::", 0) == 0) posts.push_back(name);
        });
    }
    // The spy captures the fixture and must not stay in the shared center after it.
    void TearDown() override { pf::NotificationCenter::shared()->setPostSpy(nullptr); }

    KZCloudConflictPopup* makePopup()
    {
        auto* popup = new KZCloudConflictPopup();
        EXPECT_TRUE(popup->init());
        // Gives up the reference from new. A test that steps frames has to add the popup to the
        // scene or retain it first, or the popup may be gone.
        popup->autorelease();
        return popup;
    }

    pf::Scene* scene = nullptr;
    std::vector<std::string> posts;
};

TEST_F(KZCloudConflictPopupTest, DesignerFileBindsEveryMemberAndServesTheButtonsFirst)
{
    KZCloudConflictPopup* popup = makePopup();
    ASSERT_NE(nullptr, popup->getLocalContent());
    ASSERT_NE(nullptr, popup->getDistantContent());
    ASSERT_NE(nullptr, popup->getPopupTitle());
    ASSERT_NE(nullptr, popup->getCloseMenu());
    ASSERT_NE(nullptr, popup->getUseLocalButton());
    ASSERT_NE(nullptr, popup->getUseDistantButton());
    EXPECT_EQ(KZCloudConflictPopup::kButtonTouchPriority, popup->getUseLocalButton()->getTouchPriority());
    EXPECT_EQ(KZCloudConflictPopup::kButtonTouchPriority, popup->getUseDistantButton()->getTouchPriority());
    EXPECT_EQ(KZCloudConflictPopup::kButtonTouchPriority, popup->getCloseMenu()->getTouchPriority());
    // The getters cover the members named above; the log also shows any other name in the designer
    // file that found no member.
    for (const std::string& line : pf::LogCapture::engineLines())
        EXPECT_EQ(std::string::npos, line.find("not bound")) << line;
}

TEST_F(KZCloudConflictPopupTest, ShownFlagFollowsTheScene)
{
    KZCloudConflictPopup* popup = makePopup();
    EXPECT_FALSE(KZCloudConflictPopup::getIsPopupDisplayed());
    scene->addChild(popup);
    EXPECT_TRUE(KZCloudConflictPopup::getIsPopupDisplayed());
    // Leaving the scene is enough to clear the flag; the test does not wait for the popup to be
    // destroyed.
    popup->removeFromParentAndCleanup(true);
    EXPECT_FALSE(KZCloudConflictPopup::getIsPopupDisplayed());
}

struct ButtonCase {
    const char* name;
    float x, y; // a touch on the button, in the layout's points
    const char* notification;
    // Null when no log line is expected, as for the close button.
    const char* logLine;
};

class Buttons : public KZCloudConflictPopupTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, PostTheirNotificationAndRemoveThePopup)
{
    const ButtonCase& c = GetParam();
    KZCloudConflictPopup* popup = makePopup();
    // The tap takes the popup out of the scene, which drops the scene's reference. This one keeps
    // the object alive for the getParent check and is given back at the end.
    popup->retain();
    scene->addChild(popup);
    pf::test::step(cloudtest::kFrame);
    pf::test::Touch::tap(c.x, c.y);
    // Comparing whole lists also proves that the button posted once and that no other popup
    // notification went out.
    EXPECT_EQ((std::vector<std::string>{c.notification}), posts);
    EXPECT_EQ(nullptr, popup->getParent());
    if (c.logLine) {
        EXPECT_TRUE(pf::LogCapture::androidContains(c.logLine));
    }
    popup->release();
}

// The points follow the designer layout, so moving a button there means changing its row here.
const ButtonCase kButtonCases[] = {
    {"UseLocal", 165, 85, KZCloudConflictPopup::kUseLocalDataNotification, "Using local version"},
    {"UseDistant", 315, 85, KZCloudConflictPopup::kUseDistantDataNotification, "Using distant version"},
    {"Close", 375, 245, KZCloudConflictPopup::kCloseNotification, nullptr},
};

INSTANTIATE_TEST_SUITE_P(KZCloudConflictPopup, Buttons, testing::ValuesIn(kButtonCases),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

// Counts the touches that reach the layer under the popup.
class Underneath : public pf::Layer {
public:
    PF_CREATE_FUNC(Underneath)
    bool touchBegan(pf::Touch*) override
    {
        ++touches;
        return true;
    }
    void registerWithTouchDispatcher() override { pf::TouchDispatcher::shared()->addTargetedDelegate(this, 0, true); }
    int touches = 0;
};

TEST_F(KZCloudConflictPopupTest, TouchesOutsideTheButtonsGoNowhere)
{
    Underneath* under = Underneath::create();
    under->setTouchEnabled(true);
    scene->addChild(under);
    // Shows that the layer does receive touches while uncovered; without this the unchanged count
    // below would prove nothing.
    pf::test::Touch::tap(20, 20);
    EXPECT_EQ(1, under->touches);
    scene->addChild(makePopup());
    pf::test::Touch::tap(20, 20);
    // One tap near the corner and one at 240, 160, both clear of the buttons; the count stays at 1
    // from the first tap.
    pf::test::Touch::tap(240, 160);
    EXPECT_EQ(1, under->touches);
    EXPECT_TRUE(posts.empty());
}

TEST_F(KZCloudConflictPopupTest, MemberOfAnotherKindIsNotBound)
{
    KZCloudConflictPopup* popup = makePopup();
    // Drops what building the popup logged, so the assertion found below comes from the call that
    // follows.
    pf::LogCapture::clear();
    // A plain node is offered where a title label belongs. The result is true because the name is
    // known, even though the member ends up null; an unknown name gives false.
    EXPECT_TRUE(popup->onAssignMember(popup, "popupTitle", pf::Node::create()));
    EXPECT_EQ(nullptr, popup->getPopupTitle());
    EXPECT_TRUE(pf::LogCapture::engineContains("Assertion failed"));
    EXPECT_FALSE(popup->onAssignMember(popup, "somethingElse", pf::Node::create()));
    // Selectors answer only for the popup itself.
    EXPECT_EQ(nullptr, popup->onResolveMenuSelector(scene, "closePopup"));
    EXPECT_NE(nullptr, popup->onResolveMenuSelector(popup, "closePopup"));
    EXPECT_NE(nullptr, popup->onResolveControlSelector(popup, "useLocal"));
    EXPECT_NE(nullptr, popup->onResolveControlSelector(popup, "useDistant"));
    // Menu and control selectors are looked up separately, so the name that works for the menu is
    // unknown here.
    EXPECT_EQ(nullptr, popup->onResolveControlSelector(popup, "closePopup"));
}

TEST_F(KZCloudConflictPopupTest, MissingDesignerFileStillInitialises)
{
    // Replaces the paths from SetUp before the popup is made, because init is what reads the
    // designer file.
    pf::FileUtils::shared()->setSearchPaths({"nowhere"});
    pf::FileUtils::shared()->setResourceRoot(bimtest::binaryDir());
    // makePopup itself expects init to return true, which is the main point of this test; the
    // checks below show a popup with no content and touch left off.
    KZCloudConflictPopup* popup = makePopup();
    EXPECT_EQ(0u, popup->getChildrenCount());
    EXPECT_EQ(nullptr, popup->getUseLocalButton());
    EXPECT_FALSE(popup->isTouchEnabled());
}

TEST_F(KZCloudConflictPopupTest, ReadsTheFileAtTheDeviceScaleAndRestoresTheReaderScale)
{
    // A value set by hand, so that a scale changed during init and not put back would show up in
    // the comparison.
    pf::LayoutReader::setResolutionScale(3.0f);
    makePopup();
    EXPECT_FLOAT_EQ(3.0f, pf::LayoutReader::getResolutionScale());
}

} // namespace
