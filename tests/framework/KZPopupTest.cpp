/*
 * Puts the sample popup on a scene above a backdrop that counts touches, and checks its bindings,
 * selectors, notifications, touch handling and closing. Injected taps show their effect as a
 * backdrop count, a posted notification or a call to the delegate. The fixture only reads the
 * popup; a test that needs it on screen calls appearInView itself, after setting the delegate or
 * menu order it wants to try.
 */
#include "KZPopup.h"

#include "KZPopupProtocol.h"
#include "SamplePopup.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/nodes/MenuItem.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The screen that owns the popup: answers no selector of its own.
struct Screen : pf::Ref, pf::SelectorResolver, kz::KZPopupProtocol {
    std::vector<kz::KZPopup*> closed;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref*, const std::string&) override { return nullptr; }
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref*, const std::string&) override { return nullptr; }
    // The request is only recorded. The popup is not removed, so a test can tell the delegate's
    // decision from the popup's own.
    void closePopup(kz::KZPopup* popup) override { closed.push_back(popup); }
};

// Counts the touches that reach the screen beneath the popup.
struct Backdrop : pf::Layer {
    int began = 0;
    bool touchBegan(pf::Touch*) override
    {
        ++began;
        return true;
    }
};

struct Observer : pf::Ref {
    std::vector<std::string> posts;
    std::vector<bool> attached;
    kz::KZPopup* watched = nullptr;
    void onEnter(pf::Ref*) { posts.push_back("enter"); }
    void onClose(pf::Ref*)
    {
        posts.push_back("close");
        // Taken during the notification, because after the tap the popup may already be off the
        // scene.
        attached.push_back(watched && watched->getParent() != nullptr);
    }
};

class KZPopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = startScreen();
        backdrop = new Backdrop();
        backdrop->init();
        backdrop->setTouchMode(pf::kTouchesOneByOne);
        backdrop->setTouchEnabled(true);
        scene->addChild(backdrop);
        // Gives up the reference from new; from here on the scene keeps the backdrop alive.
        backdrop->release();

        auto* center = pf::NotificationCenter::shared();
        center->addObserver(observer, notification_selector(Observer::onEnter),
                            kz::KZPopup::kKZPopupOnEnterNotification);
        center->addObserver(observer, notification_selector(Observer::onClose),
                            kz::KZPopup::kKZPopupOnCloseNotification);
        popup = readSamplePopup(screen);
        ASSERT_NE(popup, nullptr);
        observer->watched = popup;
    }
    void TearDown() override
    {
        // Unsubscribing comes before the release, so that the centre is not left with a pointer to
        // a dead observer.
        pf::NotificationCenter::shared()->removeAllObservers(observer);
        observer->release();
        screen->release();
    }

    pf::Scene* scene = nullptr;
    Backdrop* backdrop = nullptr;
    // Both objects start with the reference from new, which TearDown releases.
    Screen* screen = new Screen();
    Observer* observer = new Observer();
    SamplePopup* popup = nullptr;
};

} // namespace

TEST_F(KZPopupTest, BindsItsMembersFromTheLayout)
{
    EXPECT_NE(popup->background, nullptr);
    EXPECT_NE(popup->titleLabel, nullptr);
    EXPECT_NE(popup->closeMenu, nullptr);
    EXPECT_NE(popup->checkBox, nullptr);
    EXPECT_NE(popup->progressView, nullptr);
    ASSERT_NE(popup->okButton, nullptr);
    ASSERT_EQ(popup->okButton->handlers().size(), 1u);
    EXPECT_EQ(popup->okButton->handlers()[0].target, popup);
    EXPECT_EQ(popup->getContentSize(), pf::Size(300, 200));
    // Being the owner of the layout does not make the screen the popup's delegate.
    EXPECT_EQ(popup->getDelegate(), nullptr);
}

TEST_F(KZPopupTest, ResolvesCloseOnlyForItselfAndOnlyThatName)
{
    // Both the target and the exact name count: another case, a trailing blank, a foreign target
    // or a null one resolves to nothing.
    struct Case {
        pf::Ref* target;
        const char* name;
        bool resolved;
    } cases[] = {
        {popup, "closePopup", true},   {screen, "closePopup", false},  {popup, "closepopup", false},
        {popup, "closePopup ", false}, {nullptr, "closePopup", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popup->onResolveMenuSelector(c.target, c.name) != nullptr, c.resolved) << c.name;
    EXPECT_EQ(popup->onResolveControlSelector(popup, "closePopup"), nullptr);
    // The qualified call goes straight to the base class, past any override in SamplePopup; the
    // base claims no member.
    EXPECT_FALSE(popup->KZPopup::onAssignMember(popup, "closeMenu", popup->closeMenu));

    // In the layout, the close button aimed at the popup is bound; the one aimed at the owner is not.
    auto* mine = static_cast<pf::MenuItem*>(popup->closeMenu->getChildByTag(1));
    auto* owners = static_cast<pf::MenuItem*>(popup->closeMenu->getChildByTag(2));
    EXPECT_EQ(mine->getTarget(), popup);
    EXPECT_NE(mine->getSelector(), nullptr);
    EXPECT_EQ(owners->getSelector(), nullptr);
}

TEST_F(KZPopupTest, EnteringAnnouncesItAndRegistersAboveMenus)
{
    popup->appearInView(scene);
    EXPECT_EQ(popup->getZOrder(), 100);
    EXPECT_EQ(observer->posts, std::vector<std::string>{"enter"});
    bool found = false;
    for (const auto& r : pf::TouchDispatcher::shared()->registrations()) {
        // Compared as a TouchDelegate pointer, since a base-class pointer can differ in address
        // from the popup's own.
        if (r.delegate != static_cast<pf::TouchDelegate*>(popup)) continue;
        found = true;
        EXPECT_EQ(r.kind, pf::TouchDispatcher::Kind::Targeted);
        // Only two priorities are lower than this one, INT_MIN and INT_MIN + 1.
        EXPECT_EQ(r.priority, INT_MIN + 2);
        EXPECT_TRUE(r.swallows);
    }
    EXPECT_TRUE(found);

    // Leaving unregisters; coming back announces and registers again.
    popup->retain();
    // The retain before this keeps the popup alive while it has no parent. It is released only
    // after the scene has taken the popup back.
    popup->removeFromParentAndCleanup(false);
    EXPECT_FALSE(pf::TouchDispatcher::shared()->isRegistered(popup));
    popup->appearInView(scene);
    popup->release();
    EXPECT_TRUE(pf::TouchDispatcher::shared()->isRegistered(popup));
    // There is no "close" between the two: leaving the scene is not the same as being closed.
    EXPECT_EQ(observer->posts, (std::vector<std::string>{"enter", "enter"}));
}

TEST_F(KZPopupTest, SwallowsTouchesInsideItsBoxOnly)
{
    popup->appearInView(scene);
    // The popup is 300 by 200, so 1,1 and 299,199 lie just inside opposite corners, while 400,100
    // is past its right side and 150,300 past its top.
    struct Case {
        float x, y;
        int reachesBackdrop;
    } cases[] = {{150, 20, 0}, {1, 1, 0}, {299, 199, 0}, {400, 100, 1}, {150, 300, 1}};
    for (const Case& c : cases) {
        backdrop->began = 0;
        pf::test::Touch::tap(c.x, c.y);
        EXPECT_EQ(backdrop->began, c.reachesBackdrop) << c.x << "," << c.y;
    }
}

TEST_F(KZPopupTest, CloseButtonRemovesThePopupWithoutADelegate)
{
    popup->appearInView(scene);
    // This point lies on the close button aimed at the popup, and later tests tap it too.
    pf::test::Touch::tap(285, 185);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(observer->posts, (std::vector<std::string>{"enter", "close"}));
    // Observers run while the popup is still attached.
    EXPECT_EQ(observer->attached, std::vector<bool>{true});
    EXPECT_FALSE(pf::TouchDispatcher::shared()->isRegistered(popup));
}

TEST_F(KZPopupTest, WithADelegateTheDelegateDecides)
{
    popup->setDelegate(screen);
    popup->appearInView(scene);
    pf::test::Touch::tap(285, 185);
    EXPECT_EQ(screen->closed, std::vector<kz::KZPopup*>{popup});
    // The notification goes out with a delegate as well, but the popup stays, because this
    // delegate does not remove it.
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(observer->posts, (std::vector<std::string>{"enter", "close"}));
}

TEST_F(KZPopupTest, MenusLeftAtTheirDefaultPriorityAreBlockedByThePopup)
{
    // Switched off before entering. The tap that closes the popup in the tests above now does
    // nothing, as the popup takes the touch ahead of its own menu.
    popup->serveMenusFirst = false;
    popup->appearInView(scene);
    pf::test::Touch::tap(285, 185);
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(observer->posts, std::vector<std::string>{"enter"});
}
