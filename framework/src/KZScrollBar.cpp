/*
 * Draws a background strip and a scroller beside a scroll view and moves the scroller as the
 * content moves. drawScrollBar works out the bar's size from the view, stores it in m_barWidth and
 * m_barHeight, and builds both layers; the scroller's size and position are then computed from
 * those two fields. updateScroll does nothing until that has happened. When the content's size
 * changes, reinitScroll has to rebuild the layers, as updateScroll moves the scroller without
 * resizing it.
 */
#include "KZScrollBar.h"

#include "KZFormat.h"

#include "pf/lists/ScrollView.h"
#include "pf/scene/LayerColor.h"

#include <algorithm>
#include <cmath>

namespace kz {

namespace {

// How many bar lengths the content spans, rounded half away from zero; a
// content shorter than half the bar, or a bar of no length, counts as one
// so the scroller fills the bar.
float barSpans(float content, float bar)
{
    if (!(bar > 0.0f)) return 1.0f;
    // Content of 950 along a bar of 300 gives 3.17, so 3 spans and a scroller 100 long.
    const float spans = std::round(content / bar);
    return spans >= 1.0f ? spans : 1.0f;
}

} // namespace

KZScrollBar* KZScrollBar::create()
{
    return pf::createAutoreleased<KZScrollBar>();
}

KZScrollBar::~KZScrollBar()
{
    pf::safeRelease(m_background);
    pf::safeRelease(m_scroller);
}

bool KZScrollBar::init()
{
    if (!pf::Node::init()) return false;
    m_backgroundColor = pf::Color4B(166, 166, 166, 255);
    m_scrollerColor = pf::Color4B(255, 255, 255, 255);
    m_drawn = false;
    return true;
}

bool KZScrollBar::initWithScrollView(pf::ScrollView* view)
{
    if (!init()) return false;
    // No reference is taken, so the view has to outlive the bar's use of it or be replaced through
    // setScrollView().
    m_scrollView = view;
    return true;
}

void KZScrollBar::setBackground(pf::LayerColor* background)
{
    pf::assignRetained(m_background, background);
}

void KZScrollBar::setScroller(pf::LayerColor* scroller)
{
    pf::assignRetained(m_scroller, scroller);
}

void KZScrollBar::removeLayers()
{
    // The layers leave their parent while the bar still holds its references, so the pointers stay
    // valid until the setters below let go of them.
    if (m_background) m_background->removeFromParentAndCleanup(true);
    if (m_scroller) m_scroller->removeFromParentAndCleanup(true);
    setBackground(nullptr);
    setScroller(nullptr);
    m_drawn = false;
}

void KZScrollBar::drawScrollBar()
{
    if (!m_scrollView) {
        log("KZScrollBar: no scroll view to draw beside");
        return;
    }
    // Drawing twice would stack a second pair of layers.
    if (m_background || m_scroller) removeLayers();

    // With no size wanted, a vertical view of 200 by 300 at (20, 40) gets a bar of 10 by 300 at
    // (220, 40).
    const pf::ScrollViewDirection direction = m_scrollView->getDirection();
    const pf::Size& view = m_scrollView->getViewSize();
    const pf::Point& viewPosition = m_scrollView->getPosition();

    if (direction == pf::kScrollViewDirectionVertical)
        m_barHeight = m_scrollBarSize.height > 0.0f ? m_scrollBarSize.height : view.height;
    else
        m_barHeight = m_scrollBarSize.height > 0.0f ? m_scrollBarSize.height : kDefaultThickness;

    pf::Point place;
    if (direction == pf::kScrollViewDirectionHorizontal) {
        // Along the bottom edge, inside the view.
        m_barWidth = m_scrollBarSize.width > 0.0f ? m_scrollBarSize.width : view.width;
        place = viewPosition;
    } else {
        // Standing just right of the view, from its bottom edge.
        m_barWidth = m_scrollBarSize.width > 0.0f ? m_scrollBarSize.width : kDefaultThickness;
        place = pf::Point(viewPosition.x + view.width, viewPosition.y);
    }

    setBackground(pf::LayerColor::create(m_backgroundColor, m_barWidth, m_barHeight));
    addChild(m_background, 0);

    // Reads m_barWidth and m_barHeight, so both have to be set by now.
    const pf::Size scrollerSize = getSizeForScroller();
    setScroller(pf::LayerColor::create(m_scrollerColor, scrollerSize.width, scrollerSize.height));
    if (direction == pf::kScrollViewDirectionHorizontal)
        m_scroller->setPosition(m_barWidth - scrollerSize.width, 0.0f);
    else if (direction == pf::kScrollViewDirectionVertical)
        m_scroller->setPosition(0.0f, m_barHeight - scrollerSize.height);
    else
        m_scroller->setPosition(0.0f, 0.0f);
    addChild(m_scroller, 1);

    // An owner that placed the bar itself keeps that place.
    if (getPosition() == pf::Point(0.0f, 0.0f)) setPosition(place);
    // Without a parent of its own the bar joins the view's parent, one z step above the view. When
    // the view has no parent either, the bar is drawn but stays detached.
    if (!getParent() && m_scrollView->getParent())
        m_scrollView->getParent()->addChild(this, m_scrollView->getZOrder() + 1);
    m_drawn = true;
}

void KZScrollBar::reinitScroll()
{
    if (m_background && m_scroller) removeLayers();
    drawScrollBar();
}

// Along a scrolled axis the scroller gets the bar's length divided by the number of spans; across
// it, the wanted size or the default thickness.
pf::Size KZScrollBar::getSizeForScroller()
{
    pf::Size size(m_scrollBarSize.width > 0.0f ? m_scrollBarSize.width : kDefaultThickness,
                  m_scrollBarSize.height > 0.0f ? m_scrollBarSize.height : kDefaultThickness);
    if (!m_scrollView) return size;
    const pf::ScrollViewDirection direction = m_scrollView->getDirection();
    const pf::Size& content = m_scrollView->getContentSize();
    if (direction == pf::kScrollViewDirectionVertical || direction == pf::kScrollViewDirectionBoth)
        size.height = m_barHeight / barSpans(content.height, m_barHeight);
    if (direction == pf::kScrollViewDirectionHorizontal || direction == pf::kScrollViewDirectionBoth)
        size.width = m_barWidth / barSpans(content.width, m_barWidth);
    return size;
}

// The far edge of the visible part, as a share of the content, marks the far end of the scroller.
// With a view and bar of 100, content of 400 and so a scroller of 25, offset 0 gives 100 * 100 /
// 400 - 25 = 0, offset 100 gives 25 and offset 300 gives 75, the end of the bar. A negative offset
// counts as nothing travelled and is clamped to 0.
pf::Point KZScrollBar::getPositionForScroller(const pf::Point& offset)
{
    if (!m_scrollView) return pf::Point();
    const pf::ScrollViewDirection direction = m_scrollView->getDirection();
    const pf::Size& view = m_scrollView->getViewSize();
    const pf::Size& content = m_scrollView->getContentSize();
    // The layer on screen counts once it exists; before that its size is computed afresh.
    const pf::Size scroller = m_scroller ? m_scroller->getContentSize() : getSizeForScroller();

    // No content means no progress: the scroller, which then fills the bar, stays at 0.
    float y = 0.0f;
    if (direction == pf::kScrollViewDirectionVertical && content.height > 0.0f) {
        const float travelled = offset.y < 0.0f ? 0.0f : offset.y + view.height;
        y = m_barHeight * travelled / content.height - scroller.height;
    }
    float x = 0.0f;
    if (direction == pf::kScrollViewDirectionHorizontal && content.width > 0.0f) {
        const float travelled = offset.x < 0.0f ? 0.0f : offset.x + view.width;
        x = m_barWidth * travelled / content.width - scroller.width;
    }
    // The upper limit is applied first: should the scroller be longer than the bar, that limit is
    // negative and the outer maximum still yields 0.
    y = std::max(std::min(y, m_barHeight - scroller.height), 0.0f);
    x = std::max(std::min(x, m_barWidth - scroller.width), 0.0f);
    return pf::Point(x, y);
}

void KZScrollBar::updateScroll(const pf::Point& offset)
{
    if (m_drawn && m_scroller) m_scroller->setPosition(getPositionForScroller(offset));
}

} // namespace kz
