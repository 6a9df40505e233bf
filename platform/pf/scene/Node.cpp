#include "pf/scene/Node.h"

#include "pf/actions/Action.h"
#include "pf/base/Log.h"
#include "pf/base/Thread.h"
#include "pf/input/Touch.h"
#include "pf/lists/ScrollView.h"
#include "pf/lists/TableView.h"
#include "pf/lists/TableViewCell.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/ProgressTimer.h"
#include "pf/nodes/RenderTexture.h"
#include "pf/nodes/Scale9Sprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerGradient.h"
#include "pf/scene/Scene.h"
#include "pf/scheduling/ActionManager.h"
#include "pf/scheduling/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace pf {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Children snapshot that keeps every node alive while callbacks run.
class RetainedSnapshot {
public:
    explicit RetainedSnapshot(const std::vector<Node*>& nodes) : m_count(nodes.size())
    {
        // Most nodes have a handful of children: those stay on the stack.
        // Longer lists (a brick's tiles) go on one shared stack of snapshots
        // that keeps its storage, so entering and leaving the stage allocates
        // nothing once it has grown. Walks nest strictly, so it stays a stack.
        if (m_count > kInline) {
            std::vector<Node*>& shared = sharedStack();
            m_begin = shared.size();
            shared.insert(shared.end(), nodes.begin(), nodes.end());
            m_onShared = true;
        } else {
            std::copy(nodes.begin(), nodes.end(), m_inline);
        }
        for (std::size_t i = 0; i < m_count; ++i)
            (*this)[i]->retain();
    }
    ~RetainedSnapshot()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            (*this)[i]->release();
        if (m_onShared) sharedStack().resize(m_begin);
    }
    RetainedSnapshot(const RetainedSnapshot&) = delete;
    RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;

    std::size_t size() const { return m_count; }
    // By index: a nested walk may move the shared stack's storage.
    Node* operator[](std::size_t i) const { return m_onShared ? sharedStack()[m_begin + i] : m_inline[i]; }

private:
    static std::vector<Node*>& sharedStack()
    {
        thread_local std::vector<Node*> stack;
        return stack;
    }

    static constexpr std::size_t kInline = 16;
    std::size_t m_count;
    std::size_t m_begin = 0;
    bool m_onShared = false;
    Node* m_inline[kInline];
};

// The director's services, or null while none exists (or it is tearing down),
// so stopping and unscheduling never create a director.
ActionManager* liveActionManager()
{
    Director* director = Director::existing();
    return director ? director->getActionManager() : nullptr;
}

Scheduler* liveScheduler()
{
    Director* director = Director::existing();
    return director ? director->getScheduler() : nullptr;
}

// Serial numbers of the walks of children lists, shared with the moments
// children join, so a walk tells the children it began with from later ones.
unsigned long g_walkSerial = 0;

} // namespace

Node* Node::create()
{
    return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node()
{
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    safeRelease(m_userObject);
}

bool Node::init()
{
    return true;
}

// --- Placement ---

namespace {
bool sameBits(const Point& a, const Point& b)
{
    static_assert(sizeof(Point) == sizeof(std::uint64_t), "a point is two floats");
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
} // namespace

void Node::setPosition(const Point& position)
{
    // Objects set their sprites where they already are every frame: the kept
    // transform stays valid when nothing changed, to the bit (so -0 and NaN
    // count as changes).
    if (!m_transformDirty && sameBits(m_position, position)) return;
    m_position = position;
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const
{
    if (x) *x = m_position.x;
    if (y) *y = m_position.y;
}

void Node::setAnchorPoint(const Point& anchor)
{
    m_anchorPoint = anchor;
    m_anchorPointInPoints = Point(m_contentSize.width * anchor.x, m_contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
    m_anchorPointInPoints = Point(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
    markTransformDirty();
}

void Node::setScale(float scale)
{
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible)
{
    m_visible = visible;
}

void Node::setZOrder(int z)
{
    if (m_parent)
        m_parent->reorderChild(this, z);
    else
        m_zOrder = z;
}

void Node::setUserObject(Ref* object)
{
    assignRetained(m_userObject, object);
}

std::string Node::description() const
{
    char text[64];
    std::snprintf(text, sizeof text, "<Node | Tag = %d>", m_tag);
    return text;
}

// --- Children ---

void Node::addChild(Node* child)
{
    if (!child) {
        log("pf: addChild with a null child ignored");
        return;
    }
    addChild(child, child->m_zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder)
{
    if (!child) {
        log("pf: addChild with a null child ignored");
        return;
    }
    addChild(child, zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder, int tag)
{
    PF_ASSERT_MAIN_THREAD();
    if (!child) {
        log("pf: addChild with a null child ignored");
        return;
    }
    if (child == this || child->m_parent) {
        log("pf: addChild of %s refused: it already has a parent", child->description().c_str());
        return;
    }
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->m_parent = this;
    noteChildVisits(child, +1);
    onChildAdded(child);
    if (m_running) {
        child->onEnter();
        // Its enter may have taken it out again.
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder)
{
    ++m_childrenVersion;
    child->m_joinSerial = ++g_walkSerial;
    child->m_zOrder = zOrder;
    auto pos = std::upper_bound(m_children.begin(), m_children.end(), zOrder,
                                [](int z, const Node* n) { return z < n->m_zOrder; });
    m_children.insert(pos, child);
}

void Node::reorderChild(Node* child, int zOrder)
{
    PF_ASSERT_MAIN_THREAD();
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        log("pf: reorderChild of a node that is not a child ignored");
        return;
    }
    m_children.erase(it);
    insertChild(child, zOrder);
    // Moved, not joined: a walk under way still owes it its visit.
    child->m_joinSerial = 0;
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    Node* child = getChildByTag(tag);
    if (!child) {
        log("pf: removeChildByTag(%d): no such child", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    PF_ASSERT_MAIN_THREAD();
    if (!child) return;
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup)
{
    child->retain();
    if (m_running && child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit callbacks may already have taken it out.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        m_children.erase(it);
        ++m_childrenVersion;
        noteChildVisits(child, -1);
        child->m_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    PF_ASSERT_MAIN_THREAD();
    RetainedSnapshot snapshot(m_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        if (child->m_parent == this) detachChild(child, cleanup);
    }
}

void Node::onChildAdded(Node*) {}

// --- Transforms ---

AffineTransform Node::nodeToParentTransform()
{
    if (m_transformDirty) {
        float x = m_position.x;
        float y = m_position.y;
        if (m_ignoreAnchorPointForPosition) {
            x += m_anchorPointInPoints.x;
            y += m_anchorPointInPoints.y;
        }
        // Clockwise degrees are a negative mathematical angle.
        float radians = -m_rotation * kDegreesToRadians;
        float c = 1.0f, s = 0.0f;
        if (m_rotation != 0.0f) {
            c = std::cos(radians);
            s = std::sin(radians);
        }
        AffineTransform t = AffineTransform::make(c * m_scaleX, s * m_scaleX, -s * m_scaleY, c * m_scaleY, x, y);
        // The anchor point is the origin of rotation and scale.
        float ax = m_anchorPointInPoints.x;
        float ay = m_anchorPointInPoints.y;
        if (ax != 0.0f || ay != 0.0f) {
            t.tx -= t.a * ax + t.c * ay;
            t.ty -= t.b * ax + t.d * ay;
        }
        if (m_hasAdditionalTransform) t = affineTransformConcat(t, m_additionalTransform);
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

AffineTransform Node::parentToNodeTransform()
{
    return affineTransformInvert(nodeToParentTransform());
}

AffineTransform Node::nodeToWorldTransform()
{
    AffineTransform t = nodeToParentTransform();
    for (Node* p = m_parent; p; p = p->m_parent)
        t = affineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform()
{
    return affineTransformInvert(nodeToWorldTransform());
}

Point Node::convertToNodeSpace(const Point& worldPoint)
{
    return pointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

Point Node::convertToWorldSpace(const Point& nodePoint)
{
    return pointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint)
{
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Point Node::convertTouchToNodeSpace(Touch* touch)
{
    if (!touch) return Point();
    return convertToNodeSpace(touch->getLocation());
}

Point Node::convertTouchToNodeSpaceAR(Touch* touch)
{
    if (!touch) return Point();
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::boundingBox()
{
    return rectApplyAffineTransform(Rect(Point(), getContentSize()), nodeToParentTransform());
}

void Node::setAdditionalTransform(const AffineTransform& transform)
{
    // Skeleton slots set theirs every frame. Storing is cheaper than
    // comparing first: the node is seldom in the cache then, and a store
    // need not wait for it. The transform is made again only when read.
    m_additionalTransform = transform;
    m_hasAdditionalTransform = !transform.isIdentity();
    markTransformDirty();
}

// --- Lifecycle ---

void Node::onEnter()
{
    PF_ASSERT_MAIN_THREAD();
    m_running = true;
    resumeSchedulerAndActions();
    RetainedSnapshot snapshot(m_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish()
{
    RetainedSnapshot snapshot(m_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart()
{
    RetainedSnapshot snapshot(m_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit()
{
    PF_ASSERT_MAIN_THREAD();
    // Off the stage a node schedules paused, so one with nothing scheduled
    // needs no paused record (and leaving the stage allocates none).
    if (Scheduler* scheduler = liveScheduler()) scheduler->pauseScheduledTarget(this);
    if (ActionManager* actions = liveActionManager()) actions->pauseTarget(this);
    m_running = false;
    RetainedSnapshot snapshot(m_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        if (child->m_parent == this && child->m_running) child->onExit();
    }
}

void Node::cleanup()
{
    retain();
    stopAllActions();
    unscheduleAllSelectors();
    {
        RetainedSnapshot snapshot(m_children);
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            Node* child = snapshot[i];
            if (child->m_parent == this) child->cleanup();
        }
    }
    release();
}

void Node::draw() {}

namespace {

// The platform's node kinds whose visit and draw are the base ones, each
// checked as it compiles: a kind that comes to override either must leave.
template <class... Kinds> bool isOneOf(const std::type_info& type)
{
    static_assert((Node::visitsAsTheBase<Kinds>() && ...), "a listed kind overrides visit or draw");
    // Addresses only: no name is compared. A miss only means a walk.
    return ((&type == &typeid(Kinds)) || ...);
}

std::vector<const std::type_info*>& declaredQuietKinds()
{
    static std::vector<const std::type_info*> kinds;
    return kinds;
}

} // namespace

bool Node::isQuietKind(const std::type_info& type)
{
    if (isOneOf<Node, NodeRGBA, Sprite, Scene, Layer, LayerColor, LayerGradient, LabelTTF, LabelBMFont, Menu, MenuItem,
                MenuItemSprite, MenuItemImage, Control, ControlButton, Scale9Sprite, ProgressTimer, ParticleSystem,
                RenderTexture, ScrollView, TableView, TableViewCell>(type))
        return true;
    for (const std::type_info* kind : declaredQuietKinds())
        if (kind == &type) return true;
    return false;
}

void Node::addQuietKind(const std::type_info& type)
{
    PF_ASSERT_MAIN_THREAD();
    if (!isQuietKind(type)) declaredQuietKinds().push_back(&type);
}

// A batch's visit, with no render texture recording, is its draw, the base's,
// and walks none of its sprites: it acts in no visit and hides what is below.
static_assert(std::is_same<decltype(&SpriteBatchNode::draw), void (Node::*)()>::value,
              "a sprite batch's draw is the base's");

bool Node::visitMayAct() const
{
    // Asked once the node is whole, when it joins a parent (no listed kind
    // joins one from its own constructor), so the type is its own.
    if (m_mayAct < 0) m_mayAct = (isQuietKind(typeid(*this)) || hidesBelow()) ? 0 : 1;
    return m_mayAct != 0;
}

bool Node::hidesBelow() const
{
    // The exact kind only: one derived from it may visit otherwise. Asked
    // once a child joins or the node joins a parent; the batch's own
    // constructor adds no child, so the type is past the batch's by then.
    if (m_hidesBelow < 0) m_hidesBelow = &typeid(*this) == &typeid(SpriteBatchNode) ? 1 : 0;
    return m_hidesBelow != 0;
}

void Node::noteChildVisits(const Node* child, int sign)
{
    const unsigned int count =
        (child->hidesBelow() ? 0u : child->m_actingBelow) + (child->visitMayAct() ? 1u : 0u);
    if (count == 0) return;
    for (Node* node = this; node; node = node->m_parent) {
        node->m_actingBelow = sign > 0 ? node->m_actingBelow + count : node->m_actingBelow - count;
        if (node->hidesBelow()) break;
    }
}

void Node::visit()
{
    if (!m_visible) return;
    // Nothing below can act: only this node's own draw is left.
    if (m_actingBelow == 0 && !RenderTexture::active()) {
        draw();
        return;
    }
    // The children present when the walk began and still attached, each once,
    // in order, without a copy of the list.
    const unsigned long walk = ++g_walkSerial;
    const unsigned long version = m_childrenVersion;
    const std::size_t count = m_children.size();
    // Nodes lie apart in memory: siblings are asked for a few ahead, and the
    // children lists of the nearer ones (their nodes have arrived by then).
    constexpr std::size_t kNodesAhead = 4;
    constexpr std::size_t kListsAhead = 2;
    for (std::size_t j = 0; j < kNodesAhead && j < count; ++j)
        __builtin_prefetch(m_children[j], 1);
    std::size_t i = 0;
    for (; i < count; ++i) {
        Node* child = m_children[i];
        if (i + kNodesAhead < count) __builtin_prefetch(m_children[i + kNodesAhead], 1);
        if (i + kListsAhead < count) {
            const std::vector<Node*>& list = m_children[i + kListsAhead]->m_children;
            if (!list.empty()) __builtin_prefetch(list.data());
        }
        child->m_visitWalk = walk;
        child->retain();
        child->visit();
        child->release();
        if (m_childrenVersion != version) break;
    }
    if (i < count) visitChangedChildren(walk);
    draw();
}

void Node::visitChangedChildren(unsigned long walk)
{
    // A visit added or took out children: start over, skipping those already
    // visited and those that joined after the walk began.
    unsigned long version = m_childrenVersion;
    std::size_t i = 0;
    while (i < m_children.size()) {
        Node* child = m_children[i];
        if (child->m_visitWalk == walk || child->m_joinSerial > walk) {
            ++i;
            continue;
        }
        child->m_visitWalk = walk;
        child->retain();
        child->visit();
        child->release();
        if (m_childrenVersion != version) {
            version = m_childrenVersion;
            i = 0;
        } else {
            ++i;
        }
    }
}

void Node::update(float) {}

// --- Actions ---

Scheduler* Node::getScheduler()
{
    return Director::shared()->getScheduler();
}

ActionManager* Node::getActionManager()
{
    return Director::shared()->getActionManager();
}

Action* Node::runAction(Action* action)
{
    PF_ASSERT_MAIN_THREAD();
    if (!action) {
        log("pf: runAction with a null action ignored");
        return nullptr;
    }
    ActionManager* manager = getActionManager();
    if (!manager) return nullptr;
    // A paused node stays paused even when its last action has ended and the
    // action manager forgot it; the scheduler keeps that state for the node.
    bool paused = !m_running;
    if (Scheduler* scheduler = liveScheduler()) paused = paused || scheduler->isTargetPaused(this);
    manager->addAction(action, this, paused);
    return action;
}

void Node::stopAction(Action* action)
{
    if (ActionManager* m = liveActionManager()) m->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (ActionManager* m = liveActionManager()) m->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag)
{
    ActionManager* m = liveActionManager();
    return m ? m->getActionByTag(tag, this) : nullptr;
}

void Node::stopAllActions()
{
    if (ActionManager* m = liveActionManager()) m->removeAllActionsFromTarget(this);
}

unsigned int Node::numberOfRunningActions()
{
    ActionManager* m = liveActionManager();
    return m ? m->numberOfRunningActionsInTarget(this) : 0;
}

// --- Timers ---

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    if (Scheduler* scheduler = getScheduler()) scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void Node::unscheduleUpdate()
{
    if (Scheduler* s = liveScheduler()) s->unscheduleUpdateForTarget(this);
}

void Node::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (!selector) {
        log("pf: schedule with a null selector ignored");
        return;
    }
    if (Scheduler* scheduler = getScheduler())
        scheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    if (Scheduler* s = liveScheduler()) s->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors()
{
    if (Scheduler* s = liveScheduler()) s->unscheduleAllForTarget(this);
}

bool Node::isScheduled(SEL_SCHEDULE selector)
{
    Scheduler* s = liveScheduler();
    return s && s->isScheduled(selector, this);
}

void Node::pauseSchedulerAndActions()
{
    if (Scheduler* s = liveScheduler()) s->pauseTarget(this);
    if (ActionManager* m = liveActionManager()) m->pauseTarget(this);
}

void Node::resumeSchedulerAndActions()
{
    if (Scheduler* s = liveScheduler()) s->resumeTarget(this);
    if (ActionManager* m = liveActionManager()) m->resumeTarget(this);
}

} // namespace pf
