#pragma once
// Base of everything in the scene graph: placement, ordered children, the
// enter/exit lifecycle, and the node's actions and timers. Nothing is drawn;
// visit() walks the tree so per-frame bookkeeping of drawables runs.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"
#include "pf/base/Selectors.h"

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace pf {

class Action;
class ActionManager;
class Scheduler;
class Sprite;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();

    Node();
    ~Node() override;

    virtual bool init();

    // --- Placement ---
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    void getPosition(float* x, float* y) const;
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    // Normalised (0..1) point of the content box that sits at the position.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    // When set, the lower-left corner sits at the position whatever the anchor;
    // the anchor still centres rotation and scale.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    // The X scale; the two usually agree.
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, positive clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return m_visible; }

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    // Changing it on a child re-sorts the parent's children.
    virtual void setZOrder(int z);
    int getZOrder() const { return m_zOrder; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    // Retained.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject; }

    bool isRunning() const { return m_running; }
    virtual std::string description() const;

    // --- Children (retained; ordered by z, newer last among equal z) ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Also moves the child last among its new z.
    virtual void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    const std::vector<Node*>& getChildren() const { return m_children; }
    unsigned int getChildrenCount() const { return static_cast<unsigned int>(m_children.size()); }
    Node* getParent() const { return m_parent; }
    // Only for containers that manage their own children lists.
    void setParent(Node* parent) { m_parent = parent; }

    // --- Transforms ---
    virtual AffineTransform nodeToParentTransform();
    AffineTransform parentToNodeTransform();
    AffineTransform nodeToWorldTransform();
    AffineTransform worldToNodeTransform();
    Point convertToNodeSpace(const Point& worldPoint);
    Point convertToWorldSpace(const Point& nodePoint);
    // Relative to the anchor point instead of the lower-left corner.
    Point convertToNodeSpaceAR(const Point& worldPoint);
    Point convertToWorldSpaceAR(const Point& nodePoint);
    Point convertTouchToNodeSpace(Touch* touch);
    Point convertTouchToNodeSpaceAR(Touch* touch);
    // Axis-aligned box of the content in the parent's space.
    Rect boundingBox();
    // Applied after the node's own transform (e.g. a skeleton bone's).
    void setAdditionalTransform(const AffineTransform& transform);

    // --- Lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of the node and its descendants.
    virtual void cleanup();
    // Never called headless; drawables override it for completeness.
    virtual void draw();
    // Walks the visible tree, children in z order, then draws the node. The
    // walk allocates nothing; a node's transform is recomputed only when it
    // changed (nodeToParentTransform keeps it). Headless, most nodes' visits
    // do nothing unless a render texture records: a subtree made only of
    // the platform's own kinds that visit and draw as the base does (see
    // Node.cpp) is not walked then.
    virtual void visit();
    void update(float dt) override;
    // True for a kind that overrides neither visit nor draw (a sprite's draw
    // counts as the base's: it records only into a recording render texture).
    template <class T> static constexpr bool visitsAsTheBase()
    {
        return std::is_same<decltype(&T::visit), void (Node::*)()>::value &&
               (std::is_same<decltype(&T::draw), void (Node::*)()>::value ||
                std::is_same<decltype(&T::draw), void (Sprite::*)()>::value);
    }
    // Declares a kind from outside the platform as one whose nodes visit as
    // the base does (checked as it compiles), so their subtrees need no walk
    // either. Main thread, before such nodes first join a parent.
    template <class T> static void declareQuietKind()
    {
        static_assert(visitsAsTheBase<T>(), "a quiet kind overrides neither visit nor draw");
        addQuietKind(typeid(T));
    }
    // The same for a kind whose visit is the base's and whose draw, its own
    // or inherited, draws nothing (an override its layout keeps, with an
    // empty body): the visit is checked as it compiles, the empty draw is the
    // declarer's word.
    template <class T> static void declareQuietKindDrawingNothing()
    {
        static_assert(std::is_same<decltype(&T::visit), void (Node::*)()>::value, "a quiet kind keeps the base's visit");
        addQuietKind(typeid(T));
    }

    // --- Actions ---
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    void stopAllActions();
    unsigned int numberOfRunningActions();

    // --- Timers ---
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    bool isScheduled(SEL_SCHEDULE selector);
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    Scheduler* getScheduler();
    ActionManager* getActionManager();

protected:
    // Called once a child has joined; nodes that cascade opacity or colour
    // pass their displayed values on to it.
    virtual void onChildAdded(Node* child);
    // Called whenever what the node's own transform is made of changes
    // (place, anchor, size, scale, turn, additional transform), by whatever
    // call: nodes that keep something worked out from it let it go here.
    virtual void transformChanged() {}

private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty()
    {
        m_transformDirty = true;
        transformChanged();
    }
    void visitChangedChildren(unsigned long walk);
    // Whether this node's visit or draw may do something with no render
    // texture recording: its type is not one known to visit as the base does.
    bool visitMayAct() const;
    // Whether, with no render texture recording, a visit of this node never
    // walks its children (a sprite batch's): what acts below it is not
    // counted above it.
    bool hidesBelow() const;
    static bool isQuietKind(const std::type_info& type);
    static void addQuietKind(const std::type_info& type);
    // A child and what it holds joined (+) or left (-) this node.
    void noteChildVisits(const Node* child, int sign);

    // What a visit reads first, together at the front of the node.
    bool m_visible = true;
    // -1 until the node first joins a parent, then whether visitMayAct().
    mutable signed char m_mayAct = -1;
    // -1 until first asked, then whether hidesBelow().
    mutable signed char m_hidesBelow = -1;
    // How many nodes below this one may act in a visit.
    unsigned int m_actingBelow = 0;
    // The walk that last visited the node, and when it joined its parent.
    unsigned long m_visitWalk = 0;
    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    // Bumped whenever the children list changes, so a walk notices.
    unsigned long m_childrenVersion = 0;
    unsigned long m_joinSerial = 0;

    Point m_position;
    Point m_anchorPoint;
    Point m_anchorPointInPoints;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_running = false;
    int m_tag = kInvalidTag;
    int m_zOrder = 0;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

    AffineTransform m_transform;
    AffineTransform m_additionalTransform;
    bool m_transformDirty = true;
    bool m_hasAdditionalTransform = false;
    // Entries the action managers hold for this node: none spares most nodes
    // a search of every running target when they enter, leave or clean up.
    friend class ActionManager;
    unsigned int m_actionEntries = 0;
    // The manager that last gave the node an entry, and that entry, found
    // without a search of every running target while it is listed there.
    const ActionManager* m_actionHome = nullptr;
    void* m_actionEntry = nullptr;
};

} // namespace pf
