#pragma once
// A layer that shows a window (the view size) onto a larger container node
// and lets the player drag it, with deceleration after a flick and an
// optional bounce past the edges. Touches are targeted and not swallowed, so
// what lies beneath still sees them. The offset limits are virtual so
// subclasses can widen or narrow the scrollable range.

#include "pf/base/Geometry.h"
#include "pf/scene/Layer.h"

#include <vector>

namespace pf {

class ScrollViewDelegate;
class Touch;

enum ScrollViewDirection {
    kScrollViewDirectionNone = -1,
    kScrollViewDirectionHorizontal = 0,
    kScrollViewDirectionVertical,
    kScrollViewDirectionBoth,
};

class ScrollView : public Layer {
public:
    // Length of an animated setContentOffset.
    static constexpr float kAnimationDuration = 0.15f;
    // A tracked touch counts as a drag once it has travelled this far.
    static constexpr float kMoveThreshold = 7.0f;
    // Scroll distance kept per frame while decelerating.
    static constexpr float kDecelerationRate = 0.95f;
    // Deceleration ends once both distance components are this small.
    static constexpr float kDecelerationStopDistance = 1.0f;
    // How far past the limits a bounceable view may go, as a part of the view size.
    static constexpr float kBounceInsetRatio = 0.2f;

    // A null container gets an empty node.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    static ScrollView* create();

    ScrollView();
    ~ScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // --- Container and sizes ---
    Node* getContainer() const { return m_container; }
    // Replaces (and removes) the current container; null is refused.
    virtual void setContainer(Node* container);
    const Size& getViewSize() const { return m_viewSize; }
    virtual void setViewSize(const Size& size);
    // The content size is the container's.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    // The view's box in world space; touches are claimed inside it.
    Rect getViewRect();

    // --- Offset ---
    // Clamped to the limits when the view does not bounce; animated scrolls
    // move the container over kAnimationDuration.
    virtual void setContentOffset(const Point& offset, bool animated = false);
    // Moves the container there over `duration`, telling the delegate every frame and at the end.
    virtual void setContentOffsetInDuration(const Point& offset, float duration);
    Point getContentOffset() const;

    // The container position that shows the end of the content, and the one
    // that shows its start.
    virtual Point minContainerOffset();
    virtual Point maxContainerOffset();

    // --- Settings ---
    ScrollViewDirection getDirection() const { return m_direction; }
    virtual void setDirection(ScrollViewDirection direction) { m_direction = direction; }
    bool isBounceable() const { return m_bounceable; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }
    // Not retained.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    bool isDecelerating();

    // --- Children go into the container (the container itself excepted) ---
    using Layer::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    // --- Touch ---
    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

    // One frame of deceleration after a flick; scheduled every frame while it
    // runs. Subclasses may override it and call this one.
    virtual void decelerationStep(float dt);

protected:
    const Point& getScrollDistance() const { return m_scrollDistance; }
    void setScrollDistance(const Point& distance) { m_scrollDistance = distance; }
    // The limits past which a bounceable view stops decelerating.
    Point minInset();
    Point maxInset();
    unsigned int trackedTouchCount() const { return static_cast<unsigned int>(m_touches.size()); }
    bool isTracking(const Touch* touch) const;

    void startDeceleration();
    void stopDeceleration();
    // Puts the container back inside the limits when it is outside them.
    void relocateContainer(bool animated);

private:
    static constexpr int kAnimatedScrollTag = 0x5c0f;

    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void notifyScrolled();
    Point clampToLimits(const Point& offset);
    // Forgets a tracked touch; the drag ends with it.
    void letGo(Touch* touch);

    Node* m_container = nullptr;
    Size m_viewSize;
    ScrollViewDirection m_direction = kScrollViewDirectionBoth;
    bool m_bounceable = true;
    ScrollViewDelegate* m_delegate = nullptr;

    std::vector<Touch*> m_touches;
    Point m_touchPoint;
    Point m_scrollDistance;
    bool m_dragging = false;
    bool m_touchMoved = false;
};

} // namespace pf
