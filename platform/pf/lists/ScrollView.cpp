/*
 * Scrolls by moving a container node behind a fixed view: the offset is the container's position,
 * zero at the start of the content and negative further in. touchBegan tracks a touch, touchMoved
 * turns its travel into offset changes, and touchEnded leaves the last travel to decelerationStep,
 * which runs until it is slow or at a bound and then has the container brought back inside the
 * limits. Direct and animated offset changes both report to the delegate. Tracked touches and the
 * container are retained.
 */
#include "pf/lists/ScrollView.h"

#include "pf/actions/CallFunc.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/Sequence.h"
#include "pf/base/Log.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/lists/ScrollViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// The engine's default view size when none is given.
constexpr float kDefaultViewSide = 200.0f;

} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    return createAutoreleasedWith<ScrollView>(
        [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

ScrollView* ScrollView::create()
{
    return createAutoreleased<ScrollView>();
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView()
{
    for (Touch* touch : m_touches)
        touch->release();
    safeRelease(m_container);
}

bool ScrollView::init()
{
    return initWithViewSize(Size(kDefaultViewSide, kDefaultViewSide), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    // Layer::init would size the node to the window through setContentSize,
    // which here means the container.
    if (!Node::init()) return false;
    Node* target = container ? container : Node::create();
    if (!target) return false;
    setContainer(target);
    // setContainer returns nothing and refuses a container that already has a parent, so the
    // pointer is compared to turn a refusal into a failed init.
    if (m_container != target) return false;
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

// --- Container and sizes ---

void ScrollView::setContainer(Node* container)
{
    if (!container) {
        log("pf: ScrollView::setContainer with a null container ignored");
        return;
    }
    if (container == m_container) return;
    if (container->getParent()) {
        log("pf: ScrollView::setContainer refused: the container already has a parent");
        return;
    }
    container->retain();
    if (m_container) {
        Node::removeChild(m_container, true);
        m_container->release();
    }
    m_container = container;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Point(0.0f, 0.0f));
    Node::addChild(m_container, m_container->getZOrder(), m_container->getTag());
    setViewSize(m_viewSize);
}

void ScrollView::setViewSize(const Size& size)
{
    m_viewSize = size;
    // Called on Node because this class's own setContentSize resizes the container, not the view.
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size)
{
    if (m_container)
        m_container->setContentSize(size);
    else
        Node::setContentSize(size);
}

const Size& ScrollView::getContentSize() const
{
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

Rect ScrollView::getViewRect()
{
    return rectApplyAffineTransform(Rect(Point(), m_viewSize), nodeToWorldTransform());
}

// --- Offset ---

Point ScrollView::getContentOffset() const
{
    return m_container ? m_container->getPosition() : Point();
}

Point ScrollView::clampToLimits(const Point& offset)
{
    // When the content is smaller than the view the minimum lies above the
    // maximum; the minimum wins, which keeps the content at the view's top.
    const Point minimum = minContainerOffset();
    // With a view 200 high and content 500 high at scale 1 the base limits are -300 and 0, so -350
    // becomes -300 and 40 becomes 0. Content 120 high gives a minimum of 80, and any offset then
    // ends at 80.
    const Point maximum = maxContainerOffset();
    return Point(std::max(minimum.x, std::min(maximum.x, offset.x)),
                 std::max(minimum.y, std::min(maximum.y, offset.y)));
}

void ScrollView::setContentOffset(const Point& offset, bool animated)
{
    if (!m_container) return;
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // A bounceable view takes the offset as it is, even past the limits; relocateContainer brings
    // it back when a glide ends.
    m_container->setPosition(m_bounceable ? offset : clampToLimits(offset));
    notifyScrolled();
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration)
{
    if (!m_container) return;
    const Point target = m_bounceable ? offset : clampToLimits(offset);
    // A new scroll replaces a running one. The stopped sequence does not reach its closing
    // callback, so the old scroll cannot unschedule the per-frame reports the new one needs.
    m_container->stopActionByTag(kAnimatedScrollTag);
    Action* scroll =
        Sequence::createWithTwoActions(MoveTo::create(duration, target),
                                       CallFuncN::create(this, callfuncN_selector(ScrollView::stoppedAnimatedScroll)));
    scroll->setTag(kAnimatedScrollTag);
    m_container->runAction(scroll);
    schedule(schedule_selector(ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float)
{
    notifyScrolled();
}

void ScrollView::stoppedAnimatedScroll(Node*)
{
    // The last report comes after the move has finished, so the delegate sees the final position.
    unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
    notifyScrolled();
}

void ScrollView::notifyScrolled()
{
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

Point ScrollView::minContainerOffset()
{
    if (!m_container) return Point();
    const Size& content = m_container->getContentSize();
    return Point(m_viewSize.width - content.width * m_container->getScaleX(),
                 m_viewSize.height - content.height * m_container->getScaleY());
}

Point ScrollView::maxContainerOffset()
{
    return Point(0.0f, 0.0f);
}

Point ScrollView::minInset()
{
    const Point minimum = minContainerOffset();
    // For a 200-high view over 500-high content the lower limit of -300 becomes -340, 40 points
    // being a fifth of the view.
    return Point(minimum.x - m_viewSize.width * kBounceInsetRatio, minimum.y - m_viewSize.height * kBounceInsetRatio);
}

Point ScrollView::maxInset()
{
    const Point maximum = maxContainerOffset();
    return Point(maximum.x + m_viewSize.width * kBounceInsetRatio, maximum.y + m_viewSize.height * kBounceInsetRatio);
}

// --- Children ---

void ScrollView::addChild(Node* child, int zOrder, int tag)
{
    if (child && m_container && child != m_container)
        m_container->addChild(child, zOrder, tag);
    else
        Node::addChild(child, zOrder, tag);
}

// --- Touch ---

void ScrollView::registerWithTouchDispatcher()
{
    TouchDispatcher::shared()->addTargetedDelegate(this, getTouchPriority(), false);
}

bool ScrollView::isTracking(const Touch* touch) const
{
    return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

bool ScrollView::touchBegan(Touch* touch)
{
    if (!touch || !isVisible() || !m_container) return false;
    // Returning false leaves the touch unclaimed, so a third finger is not tracked and its later
    // events do not come here.
    if (m_touches.size() >= 2 || isTracking(touch)) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;

    touch->retain();
    m_touches.push_back(touch);
    if (m_touches.size() == 1) {
        m_touchPoint = convertTouchToNodeSpace(touch);
        m_touchMoved = false;
        m_dragging = true;
        m_scrollDistance = Point();
        // Lets a finger catch a view that is still gliding.
        stopDeceleration();
    } else {
        // Two fingers would zoom; headless there is no zoom, so nothing drags.
        m_dragging = false;
    }
    return true;
}

void ScrollView::touchMoved(Touch* touch)
{
    if (!isVisible() || !isTracking(touch)) return;
    if (m_touches.size() != 1 || !m_dragging) return;

    const Point newPoint = convertTouchToNodeSpace(touch);
    Point delta = newPoint - m_touchPoint;
    // Until the threshold is passed m_touchPoint stays put, so slow travel adds up: moves of 3, 3
    // and 3 points in one direction do nothing twice, and the third scrolls by 9. The length is
    // taken before the axis is locked, so sideways travel also counts as a drag.
    if (!m_touchMoved && delta.length() <= kMoveThreshold) return;
    m_touchMoved = true;
    m_touchPoint = newPoint;

    switch (m_direction) {
    case kScrollViewDirectionVertical:
        delta.x = 0.0f;
        break;
    case kScrollViewDirectionHorizontal:
        delta.y = 0.0f;
        break;
    case kScrollViewDirectionNone:
        delta = Point();
        break;
    case kScrollViewDirectionBoth:
        break;
    }
    // The latest move is kept as the starting speed of the glide, in points per frame.
    m_scrollDistance = delta;
    setContentOffset(m_container->getPosition() + delta);
}

void ScrollView::touchEnded(Touch* touch)
{
    if (!isTracking(touch)) return;
    // A view hidden mid-drag still lets go of the touch, or it would stay
    // tracked and block later ones.
    if (isVisible() && m_touches.size() == 1 && m_touchMoved) startDeceleration();
    // Comes last: it clears m_touchMoved, which the test above needs. It also clears m_dragging,
    // which would make decelerationStep stop at once.
    letGo(touch);
}

void ScrollView::touchCancelled(Touch* touch)
{
    if (isTracking(touch)) letGo(touch);
}

void ScrollView::letGo(Touch* touch)
{
    m_touches.erase(std::find(m_touches.begin(), m_touches.end(), touch));
    touch->release();
    // With two fingers down, lifting one leaves the other tracked but not dragging; a new drag
    // needs a fresh first touch.
    m_dragging = false;
    m_touchMoved = false;
}

void ScrollView::onExit()
{
    // The dispatcher forgets a view that leaves the stage, so its touches
    // will never end here.
    for (Touch* touch : m_touches)
        touch->release();
    m_touches.clear();
    m_dragging = false;
    m_touchMoved = false;
    Layer::onExit();
}

// --- Deceleration ---

bool ScrollView::isDecelerating()
{
    return isScheduled(schedule_selector(ScrollView::decelerationStep));
}

void ScrollView::startDeceleration()
{
    schedule(schedule_selector(ScrollView::decelerationStep));
}

void ScrollView::stopDeceleration()
{
    unschedule(schedule_selector(ScrollView::decelerationStep));
}

void ScrollView::decelerationStep(float)
{
    if (m_dragging || !m_container) {
        stopDeceleration();
        return;
    }
    const Point maxBound = m_bounceable ? maxInset() : maxContainerOffset();
    const Point minBound = m_bounceable ? minInset() : minContainerOffset();

    const Point next = m_container->getPosition() + m_scrollDistance;
    // The step just worked out uses the full distance and the next one 0.95 of it: 20, 19, 18.05.
    // From 20 it takes 59 frames to fall to the stop distance of 1, if no bound comes first.
    m_scrollDistance = m_scrollDistance * kDecelerationRate;
    setContentOffset(next);

    // Read back rather than taken from next, because setContentOffset may have clamped it.
    const Point now = m_container->getPosition();
    const bool slow = std::fabs(m_scrollDistance.x) <= kDecelerationStopDistance &&
                      std::fabs(m_scrollDistance.y) <= kDecelerationStopDistance;
    const bool atBounds = now.x >= maxBound.x || now.x <= minBound.x || now.y >= maxBound.y || now.y <= minBound.y;
    if (slow || atBounds) {
        stopDeceleration();
        // A glide that ended in the bounce margin slides back to the nearest limit; inside the
        // limits this does nothing.
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated)
{
    if (!m_container) return;
    const Point current = m_container->getPosition();
    const Point inside = clampToLimits(current);
    // The comparison avoids starting an animation, and telling the delegate, when nothing has to
    // move.
    if (inside != current) setContentOffset(inside, animated);
}

} // namespace pf
