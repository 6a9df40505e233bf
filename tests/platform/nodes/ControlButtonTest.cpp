/*
 * Drives a push button through the shared touch dispatcher and checks what it reports and how it
 * looks. Each test gets a fresh button, centred at (100, 100) inside a plain holder node, with a
 * recording handler as its target. Simulated touches go to the dispatcher, which passes them to
 * the button, and the tests then read the handler's lists, the button's title and background, or
 * the dispatcher's registrations.
 */
#include "pf/nodes/ControlButton.h"

#include "NodesTestFixture.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Scale9Sprite.h"

#include <vector>

namespace {

using pf::ControlButton;
using pf::ControlEvent;
using pf::Point;
using pf::Size;

// Logs each call in two parallel lists, so events[i] was sent by senders[i]; both must be cleared
// together.
struct Handler : pf::Ref {
    std::vector<ControlEvent> events;
    std::vector<pf::Ref*> senders;
    void onEvent(pf::Ref* sender, ControlEvent event)
    {
        senders.push_back(sender);
        events.push_back(event);
    }
};

class ControlButtonTest : public NodesTest {
protected:
    void SetUp() override
    {
        NodesTest::SetUp();
        holder = pf::Node::create();
        scene->addChild(holder);
        button =
            ControlButton::create(pf::LabelTTF::create("Buy", "Arial", 14), pf::Scale9Sprite::create("button.png"));
        ASSERT_NE(button, nullptr);
        button->setPreferredSize(Size(60, 30));
        button->setPosition(Point(100, 100)); // centred: box (70, 85) - (130, 115)
        // The mask names only the two touch-up events, so the recorded list can be compared
        // exactly with the one event a claimed touch should end in.
        button->addTargetWithActionForControlEvents(handler, control_selector(Handler::onEvent),
                                                    pf::kControlEventTouchUpInside | pf::kControlEventTouchUpOutside);
        holder->addChild(button);
    }
    void TearDown() override { handler->release(); }

public:
    // Public because the set-up lambdas in the case table reach these through a fixture reference,
    // which protected access would refuse. The handler starts with the reference from new, given
    // up in TearDown.
    Handler* handler = new Handler();
    pf::Node* holder = nullptr;
    ControlButton* button = nullptr;
};

} // namespace

TEST_F(ControlButtonTest, TouchUpInsideOnlyWhenTheTouchEndsInside)
{
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas can't capture and get the fixture as argument;
        // null means no extra set-up.
        void (*setup)(ControlButtonTest&);
        Point begin;
        Point end;
        bool claimed;
        std::vector<ControlEvent> events;
    } cases[] = {
        {"inside to inside", nullptr, Point(100, 100), Point(125, 112), true, {pf::kControlEventTouchUpInside}},
        {"inside to outside", nullptr, Point(100, 100), Point(200, 100), true, {pf::kControlEventTouchUpOutside}},
        {"outside", nullptr, Point(10, 10), Point(100, 100), false, {}},
        {"disabled",
         [](ControlButtonTest& t) { t.button->setEnabled(false); },
         Point(100, 100),
         Point(100, 100),
         false,
         {}},
        {"hidden parent",
         [](ControlButtonTest& t) { t.holder->setVisible(false); },
         Point(100, 100),
         Point(100, 100),
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one button, so what an earlier row changed is undone first: without this
        // the disabled button would also decide the hidden parent row.
        button->setEnabled(true);
        holder->setVisible(true);
        handler->events.clear();
        handler->senders.clear();
        if (c.setup) c.setup(*this);

        touchBegin(c.begin);
        // The highlight stands for the claim: it appears on touch down only if the button took the
        // touch, and must be gone after the touch ends, wherever that is.
        EXPECT_EQ(button->isHighlighted(), c.claimed);
        touchEnd(c.end);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(handler->events, c.events);
        for (pf::Ref* sender : handler->senders)
            EXPECT_EQ(sender, button);
    }
}

TEST_F(ControlButtonTest, StylesFollowTheState)
{
    auto* pressed = pf::Scale9Sprite::create("other.png");
    button->setBackgroundSpriteForState(pressed, pf::kControlStateHighlighted);
    button->setTitleForState("Buy!", pf::kControlStateHighlighted);
    button->setTitleTTFForState("data/fonts/impact.ttf", pf::kControlStateNormal);
    button->setTitleTTFSizeForState(22, pf::kControlStateNormal);

    EXPECT_EQ(button->getTitleLabel()->getString(), "Buy");
    EXPECT_EQ(button->getTitleLabel()->getFontName(), "data/fonts/impact.ttf");
    EXPECT_EQ(button->getTitleLabel()->getFontSize(), 22.0f);
    EXPECT_EQ(button->getBackgroundSprite()->getFileName(), "button.png");
    EXPECT_FALSE(pressed->isVisible());
    // A state without its own style uses the normal one.
    EXPECT_EQ(button->getTitleForState(pf::kControlStateDisabled), "Buy");
    EXPECT_EQ(button->getBackgroundSpriteForState(pf::kControlStateSelected)->getFileName(), "button.png");
    // The preferred size was set in SetUp, before this background existed, so the button must hand
    // its size on to backgrounds added later.
    EXPECT_EQ(pressed->getPreferredSize(), Size(60, 30));

    touchBegin(Point(100, 100));
    EXPECT_EQ(button->getTitleLabel()->getString(), "Buy!");
    // Compared by pointer: the button shows the very sprite it was given, not a copy.
    EXPECT_EQ(button->getBackgroundSprite(), pressed);
    EXPECT_TRUE(pressed->isVisible());
    touchEnd(Point(100, 100));
    EXPECT_EQ(button->getTitleLabel()->getString(), "Buy");
    EXPECT_FALSE(pressed->isVisible());
}

TEST_F(ControlButtonTest, RegistersTargetedSwallowingAndReRegistersOnPriority)
{
    // Searches the dispatcher afresh on each call, so a changed priority is seen. ADD_FAILURE
    // doesn't leave the lambda, hence the default registration returned when nothing matches.
    auto registrationOf = [this] {
        for (const auto& r : pf::TouchDispatcher::shared()->registrations())
            if (r.delegate == static_cast<pf::TouchDelegate*>(button)) return r;
        ADD_FAILURE() << "button not registered";
        return pf::TouchDispatcher::Registration{};
    };
    EXPECT_TRUE(registrationOf().swallows);
    EXPECT_EQ(registrationOf().priority, 0);
    button->setTouchPriority(-2147483647);
    EXPECT_EQ(registrationOf().priority, -2147483647);

    button->setTouchEnabled(false);
    EXPECT_FALSE(pf::TouchDispatcher::shared()->isRegistered(button));
    // Opacity set on the button must reach both its title and its background.
    button->setOpacity(127);
    EXPECT_EQ(button->getTitleLabel()->getOpacity(), 127);
    EXPECT_EQ(button->getBackgroundSprite()->getOpacity(), 127);
}
