/*
 * Pins down how nodes order their children, enter and leave the stage, map points between spaces,
 * pass opacity down and get drawn. The fixture runs an empty scene, so whatever a test adds to it
 * enters at once. Recorder logs lifecycle calls and Drawn logs draws, each into a vector owned by
 * the test, which lets whole sequences be compared. The later tests deal with the tree walk
 * itself: lists that change during a visit, subtrees skipped because nothing in them draws, and
 * wide trees walked without heap allocations.
 */
#include "pf/scene/Node.h"

#include "support/AllocationCount.h"

#include "pf/actions/MoveBy.h"
#include "pf/scene/Director.h"
#include "pf/scene/NodeRGBA.h"
#include "pf/scene/Scene.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pf::Node;
using pf::Point;

// Points into the current fixture and is cleared in TearDown, so that a Recorder torn down after
// that finds null and not a destroyed vector.
std::vector<std::string>* g_log = nullptr;

// Records its lifecycle calls by name into the test's log.
class Recorder : public Node {
public:
    static Recorder* make(const std::string& name)
    {
        auto* r = new Recorder();
        r->m_name = name;
        r->autorelease();
        return r;
    }
    void onEnter() override
    {
        // Noted before the base call, which passes the event on to the children; that is why a
        // parent's line precedes those of its children. The other overrides keep the same order.
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("exit");
        Node::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        Node::cleanup();
    }
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    void note(const char* what)
    {
        if (g_log) g_log->push_back(std::string(what) + " " + m_name);
    }
    std::string m_name;
};

class NodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log = &log;
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
    }
    void TearDown() override { g_log = nullptr; }

    std::vector<std::string> log;
    pf::Scene* scene = nullptr;
};

// Draws by noting its name; its draw can run a hook that changes the tree.
class Drawn : public Node {
public:
    // The node keeps the bare pointer to the vector, so it must not be visited after that vector
    // has gone out of scope.
    static Drawn* make(const std::string& name, std::vector<std::string>* drawn)
    {
        auto* d = new Drawn();
        d->m_name = name;
        d->m_drawn = drawn;
        d->autorelease();
        return d;
    }
    void draw() override
    {
        m_drawn->push_back(m_name);
        if (onDraw) {
            // The hook is moved out and cleared before it runs. It therefore acts in one visit
            // only, and it may install a new hook or take this node out of the tree without
            // destroying the function being executed.
            auto hook = std::move(onDraw);
            onDraw = nullptr;
            hook();
        }
    }
    std::function<void()> onDraw;

private:
    std::string m_name;
    std::vector<std::string>* m_drawn = nullptr;
};

// Lists the tags in the order the parent keeps its children, with a space after each one, so
// expected strings need the trailing space.
std::string tags(Node* parent)
{
    std::string s;
    for (Node* child : parent->getChildren())
        s += std::to_string(child->getTag()) + " ";
    return s;
}

TEST_F(NodeTest, ChildrenOrderByZThenArrival)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the case lambdas capture nothing; each of
        // them gets the parent and the four kids of its own pass.
        void (*apply)(Node* parent, Node* const* kids);
        const char* expected;
    };
    // Kids are tagged 0..3 and added with z 0.
    const Case cases[] = {
        {"equal z keep insertion order", [](Node*, Node* const*) {}, "0 1 2 3 "},
        {"reorder to same z goes last", [](Node* p, Node* const* k) { p->reorderChild(k[1], 0); }, "0 2 3 1 "},
        {"negative z first", [](Node* p, Node* const* k) { p->reorderChild(k[3], -1); }, "3 0 1 2 "},
        {"setZOrder re-sorts the parent", [](Node*, Node* const* k) { k[0]->setZOrder(5); }, "1 2 3 0 "},
        {"newest of equal z last after moves",
         [](Node* p, Node* const* k) {
             // Kid 2 reaches z 1 before kid 0 does, so it stays ahead of it. Kids 1 and 3 remain
             // at z 0 in their old order, which gives 1 3 2 0.
             p->reorderChild(k[2], 1);
             p->reorderChild(k[0], 1);
         },
         "1 3 2 0 "},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        Node* kids[4];
        for (int i = 0; i < 4; ++i) {
            kids[i] = Node::create();
            parent->addChild(kids[i], 0, i);
        }
        c.apply(parent, kids);
        EXPECT_EQ(tags(parent), c.expected) << c.name;
    }
}

TEST_F(NodeTest, AddChildWithZPlacesAmongOthers)
{
    Node* parent = Node::create();
    // Tags are the array positions. Sorted by z with ties in order of arrival: z -1 holds tags 1
    // and 4, z 0 holds 3, z 2 holds 0 and 2.
    const int zs[] = {2, -1, 2, 0, -1};
    for (int i = 0; i < 5; ++i)
        parent->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tags(parent), "1 4 3 0 2 ");
    EXPECT_EQ(parent->getChildByTag(3)->getZOrder(), 0);
    parent->removeChildByTag(3, true);
    EXPECT_EQ(tags(parent), "1 4 0 2 ");
    EXPECT_EQ(parent->getChildByTag(3), nullptr);
}

TEST_F(NodeTest, EnterAndExitOrderOnRunningParent)
{
    Recorder* a = Recorder::make("a");
    Recorder* b = Recorder::make("b");
    a->addChild(b);
    EXPECT_TRUE(log.empty()) << "nothing enters under a parent that is not running";

    scene->addChild(a);
    // Entering takes two passes over the subtree: b has entered before a gets its finish call, so
    // code in the finish step can count on the whole subtree being entered.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "finish a", "finish b"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());

    log.clear();
    // The true asks for cleanup, which adds the third pass. The nodes can still be queried
    // afterwards, because the pool has held them since make() and no frame has drained it.
    scene->removeChild(a, true);
    EXPECT_EQ(log,
              (std::vector<std::string>{"exitStart a", "exitStart b", "exit a", "exit b", "cleanup a", "cleanup b"}));
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, ActionsAndTimersOfANodeOffStageWaitForItsEntry)
{
    Recorder* node = Recorder::make("n");
    node->runAction(pf::MoveBy::create(1.0f, Point(100, 0)));
    node->schedule(schedule_selector(Recorder::tick));
    pf::test::runFrames(2, 0.25f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->ticks, 0);

    scene->addChild(node);
    pf::test::step(0.25f);
    // One step of 0.25 s gives 25. Had the two frames off stage counted, the node would be at 75.
    EXPECT_EQ(node->getPositionX(), 25.0f);
    EXPECT_EQ(node->ticks, 1);

    // Removed without cleanup: paused, kept; added again: resumed where it was.
    node->retain();
    scene->removeChild(node, false);
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 25.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    scene->addChild(node);
    // The scene holds the node again by now, so the test's reference is no longer needed.
    node->release();
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 50.0f);
    EXPECT_EQ(node->ticks, 2);
}

TEST_F(NodeTest, CleanupStopsActionsAndTimersOfTheWholeSubtree)
{
    Recorder* parent = Recorder::make("p");
    Recorder* child = Recorder::make("c");
    parent->addChild(child);
    scene->addChild(parent);
    // Covers the three ways a node gets called by frames: an action, an interval timer and the
    // per-frame update. Cleanup has to end each of them on the child as well as on the node that
    // was removed.
    for (Recorder* n : {parent, child}) {
        n->runAction(pf::MoveBy::create(1.0f, Point(10, 0)));
        n->schedule(schedule_selector(Recorder::tick), 0.1f);
        n->scheduleUpdate();
    }
    // Keeps the parent alive for the queries below, and through the parent's list the child too.
    parent->retain();
    scene->removeChild(parent, true);
    for (Recorder* n : {parent, child}) {
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_FALSE(n->isScheduled(schedule_selector(Recorder::tick)));
        EXPECT_FALSE(pf::Director::shared()->getScheduler()->isUpdateScheduled(n));
    }
    parent->release();
    // Runs a frame once the nodes have been let go; an action or timer left behind would now reach
    // a freed node.
    pf::test::step(0.25f);
}

TEST_F(NodeTest, TransformsMapPointsToParentSpace)
{
    // Two rows traced with the 100 x 50 size. Rotation about the anchor: the centre (50, 25) sits
    // at (100, 100), local (100, 25) lies 50 to its right, and a clockwise quarter turn moves that
    // to 50 below, so (100, 50). Mirroring: the anchor (50, 0) sits at (100, 0), local (100, 0) is
    // 50 to its right and flips to 50 on its left, so (50, 0).
    struct Case {
        const char* name;
        Point position, anchor;
        bool ignoreAnchor;
        float rotation, scaleX, scaleY;
        Point local, expected;
    };
    // Content size 100 x 50 for every case.
    const Case cases[] = {
        {"plain offset", {10, 20}, {0, 0}, false, 0, 1, 1, {5, 5}, {15, 25}},
        {"anchor centre sits at position", {100, 100}, {0.5f, 0.5f}, false, 0, 1, 1, {50, 25}, {100, 100}},
        {"ignored anchor puts the corner at position", {100, 100}, {0.5f, 0.5f}, true, 0, 1, 1, {0, 0}, {100, 100}},
        {"rotation is clockwise", {0, 0}, {0, 0}, false, 90, 1, 1, {10, 0}, {0, -10}},
        {"rotation about the anchor", {100, 100}, {0.5f, 0.5f}, false, 90, 1, 1, {100, 25}, {100, 50}},
        {"negative scale mirrors about the anchor", {100, 0}, {0.5f, 0}, false, 0, -1, 1, {100, 0}, {50, 0}},
        {"scale about the corner", {0, 0}, {0, 0}, false, 0, 2, 3, {10, 10}, {20, 30}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize(pf::Size(100, 50));
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setRotation(c.rotation);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        Point p = pf::pointApplyAffineTransform(c.local, n->nodeToParentTransform());
        // Compared with a tolerance, because rotation by sines and cosines in floats does not give
        // exact whole numbers.
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.name;
    }
}

TEST_F(NodeTest, WorldConversionsRoundTripThroughNestedNodes)
{
    Node* outer = Node::create();
    outer->setPosition(50, 40);
    outer->setScale(2.0f);
    outer->setRotation(30);
    Node* inner = Node::create();
    inner->setContentSize(pf::Size(20, 10));
    inner->setAnchorPoint(Point(0.5f, 0.5f));
    inner->setPosition(10, 5);
    // The mirrored inner node inside a scaled and rotated outer one makes the round trip depend on
    // the full chain being inverted in the right order.
    inner->setScaleX(-1.0f);
    outer->addChild(inner);
    scene->addChild(outer);

    const Point world(123.0f, -45.0f);
    Point back = inner->convertToWorldSpace(inner->convertToNodeSpace(world));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);

    // The anchor point of inner lies at its position in outer's space.
    Point anchorWorld = inner->convertToWorldSpaceAR(Point());
    Point expected = outer->convertToWorldSpace(inner->getPosition());
    EXPECT_NEAR(anchorWorld.x, expected.x, 1e-3);
    EXPECT_NEAR(anchorWorld.y, expected.y, 1e-3);
    // The AR variants measure from the anchor point, so the anchor's own world position maps back
    // to the origin.
    Point ar = inner->convertToNodeSpaceAR(anchorWorld);
    EXPECT_NEAR(ar.x, 0.0f, 1e-3);
    EXPECT_NEAR(ar.y, 0.0f, 1e-3);
}

TEST_F(NodeTest, BoundingBoxIsAxisAlignedInParentSpace)
{
    Node* n = Node::create();
    n->setContentSize(pf::Size(100, 50));
    n->setAnchorPoint(Point(0.5f, 0.5f));
    n->setPosition(200, 100);
    // The centred anchor puts the corner at 200 - 50 = 150 and 100 - 25 = 75.
    EXPECT_EQ(n->boundingBox(), pf::Rect(150, 75, 100, 50));

    n->setRotation(90);
    pf::Rect box = n->boundingBox();
    // A quarter turn about the centre swaps width and height, so the corner moves to 200 - 25 =
    // 175 and 100 - 50 = 50.
    EXPECT_NEAR(box.origin.x, 175, 1e-3);
    EXPECT_NEAR(box.origin.y, 50, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);

    n->setRotation(0);
    n->setScaleX(-2.0f);
    // A negative scale must still give a positive width: 100 * 2 = 200, starting at 200 - 100 =
    // 100.
    EXPECT_EQ(n->boundingBox(), pf::Rect(100, 75, 200, 50));
}

TEST_F(NodeTest, AdditionalTransformAppliesAfterTheNodesOwn)
{
    Node* n = Node::create();
    n->setPosition(10, 0);
    n->setAdditionalTransform(pf::AffineTransform::make(2, 0, 0, 2, 0, 5));
    Point p = pf::pointApplyAffineTransform(Point(1, 1), n->nodeToParentTransform());
    // The node's own offset comes first: (1, 1) becomes (11, 1), then doubling gives (22, 2) and
    // the shift gives (22, 7). In the other order the result would be (12, 7).
    EXPECT_EQ(p, Point(22, 7));
    n->setAdditionalTransform(pf::AffineTransform::identity());
    EXPECT_EQ(pf::pointApplyAffineTransform(Point(1, 1), n->nodeToParentTransform()), Point(11, 1));
}

// The kept transform survives setting the same matrix again; a matrix that
// differs in any one of its six values replaces it.
TEST_F(NodeTest, AdditionalTransformChangedInAnyValueApplies)
{
    Node* n = Node::create();
    n->setPosition(10, 0);
    const pf::AffineTransform base = pf::AffineTransform::make(2, 0, 0, 2, 0, 5);
    n->setAdditionalTransform(base);
    ASSERT_EQ(pf::pointApplyAffineTransform(Point(1, 1), n->nodeToParentTransform()), Point(22, 7));
    n->setAdditionalTransform(base);
    EXPECT_EQ(pf::pointApplyAffineTransform(Point(1, 1), n->nodeToParentTransform()), Point(22, 7));
    for (int value = 0; value < 6; ++value) {
        SCOPED_TRACE(value);
        pf::AffineTransform changed = base;
        // These pointers let the loop raise one member per pass; pass 5, for example, turns ty
        // from 5 into 6 and leaves the other five as in base.
        float* fields[] = {&changed.a, &changed.b, &changed.c, &changed.d, &changed.tx, &changed.ty};
        *fields[value] += 1.0f;
        n->setAdditionalTransform(base);
        // Called for its effect, not its result: the transform is worked out for base first, so
        // the next set has to notice a difference in a single value and replace what was kept.
        n->nodeToParentTransform();
        n->setAdditionalTransform(changed);
        // The node has nothing but its position, so its own part is a plain shift by (10, 0),
        // followed by the additional matrix.
        const pf::AffineTransform expected = pf::affineTransformConcat(
            pf::AffineTransform::make(1, 0, 0, 1, 10, 0), changed);
        EXPECT_EQ(n->nodeToParentTransform(), expected);
    }
}

TEST_F(NodeTest, CascadedOpacityReachesRGBADescendants)
{
    pf::NodeRGBA* parent = pf::NodeRGBA::create();
    pf::NodeRGBA* child = pf::NodeRGBA::create();
    pf::NodeRGBA* grandchild = pf::NodeRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    // The child needs the flag too; the grandchild gets its opacity through the child and not
    // straight from the parent.
    child->setCascadeOpacityEnabled(true);
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);

    parent->setOpacity(102);
    EXPECT_EQ(parent->getDisplayedOpacity(), 102);
    EXPECT_EQ(child->getOpacity(), 128);
    // Integer arithmetic: 128 * 102 = 13056, and 13056 / 255 rounds down to 51. The grandchild
    // shows the same 51, since its own opacity is still full.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 102 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128 * 102 / 255);

    // A child joining a faded parent shows faded at once.
    pf::NodeRGBA* late = pf::NodeRGBA::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 102);

    parent->setCascadeOpacityEnabled(false);
    pf::NodeRGBA* plain = pf::NodeRGBA::create();
    parent->addChild(plain);
    // With cascading switched off, a child that joins keeps its own full opacity although the
    // parent is still at 102.
    EXPECT_EQ(plain->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, BadCallsAreLoggedAndIgnored)
{
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(b); // already has a parent
    EXPECT_EQ(b->getParent(), a);
    a->addChild(nullptr);
    a->addChild(a);
    // Neither the null child nor the node itself was added, and b was not moved to the scene, so b
    // is still the one child.
    EXPECT_EQ(a->getChildrenCount(), 1u);
    a->removeChildByTag(42, true);
    EXPECT_EQ(a->runAction(nullptr), nullptr);
}

} // namespace

TEST_F(NodeTest, AVisitDrawsTheChildrenItBeganWithWhateverTheirDrawsChange)
{
    // Children first in z order, then the node; a draw that changes the list
    // leaves out what it took out and what it added, and draws no one twice.
    struct Case {
        const char* name;
        // Sets a hook on one of the kids before the visit; the change to the tree itself happens
        // later, in the middle of the walk, when that kid draws.
        std::function<void(Drawn* parent, std::vector<Drawn*>& kids, std::vector<std::string>* drawn)> change;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no change", [](Drawn*, std::vector<Drawn*>&, std::vector<std::string>*) {}, {"a", "b", "c", "p"}},
        {"a later sibling taken out",
         [](Drawn*, std::vector<Drawn*>& kids, std::vector<std::string>*) {
             // Kid a draws first, so c is gone before its turn comes and must be left out.
             kids[0]->onDraw = [&kids] { kids[2]->removeFromParent(); };
         },
         {"a", "b", "p"}},
        {"itself taken out",
         [](Drawn*, std::vector<Drawn*>& kids, std::vector<std::string>*) {
             // The node has already noted its draw when the hook runs, so it still appears in this
             // visit, and its removal must not make the walk skip b.
             kids[0]->onDraw = [&kids] { kids[0]->removeFromParent(); };
         },
         {"a", "b", "c", "p"}},
        {"a child added in front",
         [](Drawn* parent, std::vector<Drawn*>& kids, std::vector<std::string>* drawn) {
             // A walk by index over the live list would go wrong here: after b has drawn, the list
             // is new, a, b, c, and the next position holds b again.
             kids[1]->onDraw = [parent, drawn] { parent->addChild(Drawn::make("new", drawn), -5); };
         },
         {"a", "b", "c", "p"}},
        {"a sibling moved to the front",
         [](Drawn* parent, std::vector<Drawn*>& kids, std::vector<std::string>*) {
             // The list turns into c, a, b while b is drawing. The walk still has to reach c once,
             // at its old place.
             kids[1]->onDraw = [parent, &kids] { parent->reorderChild(kids[2], -5); };
         },
         {"a", "b", "c", "p"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> drawn;
        Drawn* parent = Drawn::make("p", &drawn);
        std::vector<Drawn*> kids;
        for (const char* name : {"a", "b", "c"}) {
            kids.push_back(Drawn::make(name, &drawn));
            // The z is the number of kids so far, 1 to 3, which fixes the draw order as a, b, c.
            parent->addChild(kids.back(), static_cast<int>(kids.size()));
        }
        scene->addChild(parent);
        c.change(parent, kids, &drawn);
        parent->visit();
        EXPECT_EQ(drawn, c.expected) << c.name;
        // The next walk sees the list as it is now.
        drawn.clear();
        parent->visit();
        EXPECT_EQ(drawn.back(), "p") << c.name;
        // The hooks have been used up, so this visit changes nothing and draws the children left
        // in the list plus the parent. In the case that takes c out, that is 2 + 1 = 3.
        EXPECT_EQ(drawn.size(), parent->getChildrenCount() + 1) << c.name;
        // Each pass has its own drawn vector, so the parent has to leave the scene before that
        // vector is destroyed.
        parent->removeFromParent();
    }
}

// A subtree of the platform's plain kinds is not walked, so a node that acts
// in a visit must keep every plain node above it walking: wherever it joins
// (a deep subtree joining at once, a move between parents, a reorder), and
// not after it has left.
TEST_F(NodeTest, ANodeThatDrawsIsReachedWhereverItSits)
{
    std::vector<std::string> drawn;
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* other = Node::create();
    scene->addChild(top);
    scene->addChild(other);
    Drawn* deep = Drawn::make("deep", &drawn);
    Node* holder = Node::create();
    holder->addChild(deep);
    middle->addChild(holder);
    // Visits the whole scene and returns a copy of what was drawn, so that a result does not
    // change when the next visit clears the shared vector.
    auto frame = [&] {
        drawn.clear();
        scene->visit();
        return drawn;
    };
    const std::vector<std::string> once = {"deep"};
    const std::vector<std::string> none;
    EXPECT_EQ(frame(), none) << "not on the stage yet";
    // The drawing node was already deep inside middle when middle joined, so this one call has to
    // make top worth walking as well.
    top->addChild(middle);
    EXPECT_EQ(frame(), once) << "joined three levels down";
    middle->reorderChild(holder, 4);
    EXPECT_EQ(frame(), once) << "after a reorder";
    // Holds middle while it is between two parents; the release below follows once other has taken
    // it.
    middle->retain();
    middle->removeFromParent();
    EXPECT_EQ(frame(), none) << "taken out with its holder";
    other->addChild(middle);
    middle->release();
    EXPECT_EQ(frame(), once) << "under another parent";
    Drawn* second = Drawn::make("second", &drawn);
    holder->addChild(second);
    EXPECT_EQ(frame(), (std::vector<std::string>{"deep", "second"})) << "a second one beside it";
    deep->removeFromParent();
    EXPECT_EQ(frame(), std::vector<std::string>{"second"}) << "the first gone";
    // With both drawing nodes gone, the plain nodes above may be skipped again, and the next
    // addition has to bring the walk back.
    holder->removeAllChildren();
    EXPECT_EQ(frame(), none) << "both gone";
    holder->addChild(Drawn::make("third", &drawn));
    EXPECT_EQ(frame(), std::vector<std::string>{"third"}) << "one more after all left";
}

// A kind from outside the platform may declare that it visits as the base
// does, or that its own draw draws nothing; its subtrees are then skipped
// like the platform's own plain kinds.
class PlainHolder : public Node {};
class EmptyDrawHolder : public Node {
public:
    // The body has to stay empty to match the declaration made for this kind; anything drawn here
    // would be lost whenever the subtree is skipped.
    void draw() override {}
};

TEST_F(NodeTest, DeclaredPlainKindsAreSkippedUnlessSomethingBelowActs)
{
    Node::declareQuietKind<PlainHolder>();
    Node::declareQuietKindDrawingNothing<EmptyDrawHolder>();
    const struct {
        const char* kind;
        // Gives back an object with one reference that nobody has taken over yet, which is why the
        // loop autoreleases each result.
        std::function<Node*()> make;
    } kinds[] = {
        {"plain", [] { return new PlainHolder(); }},
        {"drawing nothing", [] { return new EmptyDrawHolder(); }},
    };
    for (const auto& k : kinds) {
        std::vector<std::string> drawn;
        Node* holder = k.make();
        holder->autorelease();
        // Two nested holders of the same kind make the news of a drawing node travel up more than
        // one level.
        Node* inner = k.make();
        inner->autorelease();
        holder->addChild(inner);
        scene->addChild(holder);
        Drawn* below = Drawn::make("below", &drawn);
        // The holders are already on the stage and had nothing to draw, so this late arrival has
        // to turn their walk on.
        inner->addChild(below);
        scene->visit();
        EXPECT_EQ(drawn, std::vector<std::string>{"below"}) << k.kind;
        below->removeFromParent();
        drawn.clear();
        scene->visit();
        EXPECT_TRUE(drawn.empty()) << k.kind;
        inner->addChild(Drawn::make("again", &drawn));
        scene->visit();
        EXPECT_EQ(drawn, std::vector<std::string>{"again"}) << k.kind;
        holder->removeFromParent();
    }
}

TEST_F(NodeTest, WideSubtreesEnterAndLeaveWholeAndWithoutTheHeap)
{
    // A brick's batch holds hundreds of tiles; its rows hold more children
    // than a walk keeps on the stack, so nested walks share one stack.
    Node* brick = Node::create();
    // The brick leaves the scene several times in this test and has to survive until the release
    // at the end.
    brick->retain();
    const int kRows = 24, kTiles = 40;
    for (int r = 0; r < kRows; ++r) {
        Node* row = Node::create();
        for (int t = 0; t < kTiles; ++t)
            row->addChild(Node::create());
        brick->addChild(row);
    }
    Recorder* last = Recorder::make("last");
    // Put at the end of the last row, so its log lines show that the walk got through the 24 * 40
    // = 960 tiles before it.
    brick->getChildren().back()->addChild(last);
    // Looks at each tile in each row and stops at the first one in the wrong state, so a walk that
    // lost even a single tile would be noticed.
    auto everyoneRunning = [&](bool running) {
        for (Node* row : brick->getChildren())
            for (Node* tile : row->getChildren())
                if (tile->isRunning() != running) return false;
        return true;
    };

    scene->addChild(brick);
    ASSERT_TRUE(everyoneRunning(true));
    scene->removeChild(brick, true);
    ASSERT_TRUE(everyoneRunning(false));
    // A single Recorder among plain nodes: each lifecycle step must reach it exactly once.
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter last", "finish last", "exitStart last", "exit last", "cleanup last"}));

    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    // The parent's own list has room already: what counts is the walks.
    scene->addChild(brick);
    scene->removeChild(brick, true);
    // Logging has to stop before the count begins, because each note builds strings and can grow
    // the vector, which would be counted as allocations.
    g_log = nullptr;
    const long made = testsupport::allocationsDuring([&] {
        scene->addChild(brick);
        scene->removeChild(brick, true);
    });
    EXPECT_EQ(made, 0);
    // Confirms that the counted round did walk the tree: the tiles have stopped running again.
    EXPECT_TRUE(everyoneRunning(false));
    brick->release();
}
