/*
 * Exercises menus and their items, from the touch that arrives to the callback that fires. The
 * fixture stacks a popup holding a one-item menu in front of a touch-counting layer, so a test can
 * tell a swallowed touch from one that passed through. Taps go through the shared dispatcher to
 * the menu, which selects an item and activates it on release, and the receiver records the
 * sender. Other tests cover placement, alignment and the images of an item's states.
 */
#include "pf/nodes/Menu.h"

#include "NodesTestFixture.h"
#include "pf/base/Array.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Layer.h"
#include "pf/test/Frame.h"

#include <functional>
#include <vector>

namespace {

using pf::Menu;
using pf::MenuItem;
using pf::Point;
using pf::Size;

// Records the sender before running the optional hook, so the call is already counted when the
// hook tears down the menu that made it.
struct Receiver : pf::Ref {
    std::vector<pf::Ref*> senders;
    std::function<void()> then;
    void clicked(pf::Ref* sender)
    {
        senders.push_back(sender);
        if (then) then();
    }
};

// Counts the touches that reach a layer behind the menu.
struct Backdrop : pf::Layer {
    // Goes up once per touch offered to this layer, so zero after a touch means the menu swallowed
    // it.
    int began = 0;
    bool touchBegan(pf::Touch*) override
    {
        ++began;
        return true;
    }
};

class MenuTest : public NodesTest {
protected:
    void SetUp() override
    {
        NodesTest::SetUp();
        backdrop = new Backdrop();
        // Made with new rather than a create function, so init has to be called by hand.
        backdrop->init();
        backdrop->setTouchMode(pf::kTouchesOneByOne);
        backdrop->setTouchEnabled(true);
        scene->addChild(backdrop);
        // Gives up the reference from new; the scene's own reference now keeps the layer alive.
        backdrop->release();

        // A node between scene and menu, so that tests can hide or remove an ancestor of the menu
        // without touching the scene or the backdrop.
        popup = pf::Node::create();
        scene->addChild(popup);
        item = MenuItem::create(receiver, menu_selector(Receiver::clicked));
        item->setContentSize(Size(40, 20));
        item->setPosition(Point(100, 100)); // box (80, 90) - (120, 110)
        menu = Menu::create(item, nullptr);
        // A new menu sits at the window's centre; at the origin, the item's position is also its
        // position in the window, which the touch points rely on.
        menu->setPosition(Point(0, 0));
        popup->addChild(menu);
    }
    void TearDown() override { receiver->release(); }

public:
    Receiver* receiver = new Receiver();
    Backdrop* backdrop = nullptr;
    pf::Node* popup = nullptr;
    MenuItem* item = nullptr;
    Menu* menu = nullptr;
};

} // namespace

TEST_F(MenuTest, RegistersTargetedAndSwallowingAtItsPriority)
{
    // A copy taken now: later changes don't show in it, so the check after setTouchPriority asks
    // the dispatcher again.
    const auto registrations = pf::TouchDispatcher::shared()->registrations();
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations[0].delegate, static_cast<pf::TouchDelegate*>(menu));
    EXPECT_EQ(registrations[0].priority, Menu::kDefaultTouchPriority);
    EXPECT_TRUE(registrations[0].swallows);
    EXPECT_EQ(registrations[0].kind, pf::TouchDispatcher::Kind::Targeted);

    menu->setTouchPriority(-2147483647);
    EXPECT_EQ(pf::TouchDispatcher::shared()->registrations()[0].priority, -2147483647);
    popup->removeChild(menu, true);
    EXPECT_FALSE(pf::TouchDispatcher::shared()->isRegistered(menu));
}

TEST_F(MenuTest, ActivatesOnlyWhenTheTouchStartsAndEndsOnAnUsableItem)
{
    const struct {
        const char* what;
        std::function<void(MenuTest&)> setup;
        // The item covers (80, 90) to (120, 110), edges included, as the row at (80, 90) shows.
        // Moving the menu to (100, 0) shifts that box to (180, 90) - (220, 110), so a touch at
        // (100, 100) then misses it.
        Point begin;
        std::vector<Point> moves;
        Point end;
        bool claimed;
        std::size_t activations;
    } cases[] = {
        {"tap on the item", nullptr, Point(100, 100), {}, Point(110, 95), true, 1},
        {"tap on the item's edge", nullptr, Point(80, 90), {}, Point(80, 90), true, 1},
        {"ends outside", nullptr, Point(100, 100), {}, Point(200, 100), true, 0},
        {"moves out and ends outside", nullptr, Point(100, 100), {Point(200, 100)}, Point(200, 100), true, 0},
        {"moves out and back", nullptr, Point(100, 100), {Point(200, 100), Point(105, 100)}, Point(105, 100), true, 1},
        {"begins outside", nullptr, Point(10, 10), {}, Point(100, 100), false, 0},
        {"disabled item",
         [](MenuTest& t) { t.item->setEnabled(false); },
         Point(100, 100),
         {},
         Point(100, 100),
         false,
         0},
        {"hidden item", [](MenuTest& t) { t.item->setVisible(false); }, Point(100, 100), {}, Point(100, 100), false, 0},
        {"disabled menu",
         [](MenuTest& t) { t.menu->setEnabled(false); },
         Point(100, 100),
         {},
         Point(100, 100),
         false,
         0},
        {"hidden ancestor",
         [](MenuTest& t) { t.popup->setVisible(false); },
         Point(100, 100),
         {},
         Point(100, 100),
         false,
         0},
        {"moved menu",
         [](MenuTest& t) { t.menu->setPosition(Point(100, 0)); },
         Point(100, 100),
         {},
         Point(100, 100),
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one menu, so every property a set-up may change is put back, and the
        // counters cleared, before the next row applies its own.
        item->setEnabled(true);
        item->setVisible(true);
        menu->setEnabled(true);
        menu->setPosition(Point(0, 0));
        popup->setVisible(true);
        receiver->senders.clear();
        backdrop->began = 0;
        if (c.setup) c.setup(*this);

        touchBegin(c.begin);
        EXPECT_EQ(menu->isTrackingTouch(), c.claimed);
        EXPECT_EQ(item->isSelected(), c.claimed);
        // A claimed touch is swallowed; an unclaimed one reaches the layer behind.
        EXPECT_EQ(backdrop->began, c.claimed ? 0 : 1);
        for (const Point& p : c.moves)
            touchMove(p);
        touchEnd(c.end);

        EXPECT_FALSE(item->isSelected());
        // An ASSERT, because senders[0] is read below and must exist when an activation is
        // expected.
        ASSERT_EQ(receiver->senders.size(), c.activations);
        if (c.activations) {
            EXPECT_EQ(receiver->senders[0], item);
        }
    }
}

TEST_F(MenuTest, TopmostOverlappingItemWins)
{
    MenuItem* over = MenuItem::create(receiver, menu_selector(Receiver::clicked));
    over->setContentSize(Size(40, 20));
    // Its box is (90, 90) - (130, 110), so (105, 100) lies in both items and the higher z-order of
    // 1 decides.
    over->setPosition(Point(110, 100));
    menu->addChild(over, 1);
    tap(Point(105, 100));
    ASSERT_EQ(receiver->senders.size(), 1u);
    EXPECT_EQ(receiver->senders[0], over);

    // Rebinding the target takes effect for the next activation.
    Receiver* other = new Receiver();
    over->setTarget(other, menu_selector(Receiver::clicked));
    tap(Point(105, 100));
    // Still one: the first receiver hears nothing of the second tap.
    EXPECT_EQ(receiver->senders.size(), 1u);
    EXPECT_EQ(other->senders.size(), 1u);
    other->release();
}

TEST_F(MenuTest, CallbackMayRemoveTheMenusPopup)
{
    // Drain the pool first so the scene holds the only reference: the popup dies inside the callback.
    pf::test::step(1.0f / 60.0f);
    ASSERT_EQ(popup->retainCount(), 1u);
    // Runs while the tap is still being handled, so the menu and the item have to cope with losing
    // their owner in the middle of their own call.
    receiver->then = [this] { popup->removeFromParentAndCleanup(true); };
    tap(Point(100, 100));
    EXPECT_EQ(receiver->senders.size(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    pf::test::step(1.0f / 60.0f);
    // The menu is gone with its popup: a new tap reaches only the backdrop.
    EXPECT_EQ(pf::TouchDispatcher::shared()->registrations().size(), 1u);
    tap(Point(100, 100));
    EXPECT_EQ(receiver->senders.size(), 1u);
    // One, not two: the first tap was swallowed by the menu, the second found only the backdrop.
    EXPECT_EQ(backdrop->began, 1);
}

TEST_F(MenuTest, DefaultPlacementFillsTheWindow)
{
    Menu* fresh = Menu::create();
    // Half of the fixture's 480 x 320 window.
    EXPECT_EQ(fresh->getPosition(), Point(240, 160));
    EXPECT_EQ(fresh->getContentSize(), Size(480, 320));
    EXPECT_TRUE(fresh->isIgnoreAnchorPointForPosition());

    pf::Array* entries = pf::Array::create();
    entries->addObject(MenuItem::create());
    entries->addObject(pf::Node::create());
    // The plain node in the array is skipped; only the menu item becomes a child.
    EXPECT_EQ(Menu::createWithArray(entries)->getChildrenCount(), 1u);
}

TEST_F(MenuTest, ImageItemShowsTheImageOfItsState)
{
    EXPECT_EQ(pf::MenuItemImage::create("missing.png", "button.png"), nullptr);

    pf::MenuItemImage* image =
        pf::MenuItemImage::create("button.png", "other.png", receiver, menu_selector(Receiver::clicked));
    ASSERT_NE(image, nullptr);
    // The item takes the size of its normal image, 20 x 10.
    EXPECT_EQ(image->getContentSize(), Size(20, 10));
    // Gives the texture key of the first visible child, or an empty string if all are hidden. The
    // cast holds because the children here are the item's image sprites.
    auto shown = [image] {
        for (pf::Node* child : image->getChildren())
            if (child->isVisible()) return static_cast<pf::Sprite*>(child)->getTextureKey();
        return std::string();
    };
    const std::string normalKey = static_cast<pf::Sprite*>(image->getNormalImage())->getTextureKey();
    const std::string selectedKey = static_cast<pf::Sprite*>(image->getSelectedImage())->getTextureKey();
    EXPECT_EQ(shown(), normalKey);
    image->selected();
    EXPECT_EQ(shown(), selectedKey);
    image->unselected();
    image->setEnabled(false);
    EXPECT_EQ(shown(), normalKey); // no disabled image: the normal one stands in
    image->activate();
    EXPECT_TRUE(receiver->senders.empty());

    image->setNormalImage(pf::Sprite::create("other.png"));
    EXPECT_EQ(image->getContentSize(), Size(6, 4));
    // Still two, so the old normal image was replaced rather than kept beside the new one.
    EXPECT_EQ(image->getChildrenCount(), 2u);
}

TEST_F(MenuTest, AlignsItemsInAColumnOrARowCentredOnItsOrigin)
{
    MenuItem* tall = MenuItem::create();
    tall->setContentSize(Size(5, 15));
    tall->setScale(2.0f); // counts as 10 x 30
    menu->addChild(tall);
    pf::Node* other = pf::Node::create();
    other->setPosition(Point(7, 7));
    menu->addChild(other);

    menu->alignItemsVertically(5.0f);
    // Heights 20 and 30 plus the gap of 5 make 55, so the column starts at 27.5. The first item's
    // centre is 27.5 - 10 = 17.5; the second starts at 2.5 and has its centre at 2.5 - 15 = -12.5.
    EXPECT_EQ(item->getPosition(), Point(0.0f, 17.5f));
    EXPECT_EQ(tall->getPosition(), Point(0.0f, -12.5f));

    menu->alignItemsHorizontally(5.0f);
    // Widths 40 and 10 plus 5 also make 55: from -27.5 the centres fall at -27.5 + 20 = -7.5 and
    // 17.5 + 5 = 22.5.
    EXPECT_EQ(item->getPosition(), Point(-7.5f, 0.0f));
    EXPECT_EQ(tall->getPosition(), Point(22.5f, 0.0f));
    EXPECT_EQ(other->getPosition(), Point(7, 7)); // not an item: left alone
}
