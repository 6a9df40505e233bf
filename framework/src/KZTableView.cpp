/*
 * Lays out a table of rows, optionally grouped in sections with headers, and keeps cells only for
 * the rows in view. Each row has two names: a row and section pair for the data source and
 * delegate, and one flat identifier for the base class's cell bookkeeping. updateContentSize asks
 * the data source for counts and sizes and must run before offsets or identifiers of a sectioned
 * table mean anything. Scrolling then turns the visible edges into identifiers, recycles cells
 * outside them and requests the missing ones. Touches take the same path from point to row.
 */
#include "KZTableView.h"

#include "KZFormat.h"
#include "KZScrollBar.h"
#include "KZTableViewDataSource.h"
#include "KZTableViewDelegate.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/input/Touch.h"
#include "pf/lists/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace kz {

namespace {

// Extra decay a flick gets on top of the engine's own each frame.
constexpr float kExtraDecelerationRate = 0.95f;

} // namespace

KZTableView* KZTableView::create()
{
    return pf::createAutoreleased<KZTableView>();
}

KZTableView::~KZTableView()
{
    pf::safeRelease(m_sectionHeaders);
    pf::safeRelease(m_indexPaths);
    if (m_scrollBar) {
        // The bar may outlive the table in the table's parent (which may be
        // tearing down its children right now): it must not follow a dead view.
        m_scrollBar->setScrollView(nullptr);
        pf::safeRelease(m_scrollBar);
    }
}

bool KZTableView::initWithViewSize(const pf::Size& viewSize, pf::Node* container)
{
    if (!pf::TableView::initWithViewSize(viewSize, container)) return false;

    m_sectionHeaders = pf::Array::create();
    // create() returns an autoreleased object, so the table takes its own reference here and gives
    // it back in the destructor.
    m_sectionHeaders->retain();
    m_indexPaths = pf::Dictionary::create();
    m_indexPaths->retain();
    m_indexPaths->setObject(pf::Dictionary::create(), 0);

    setDirection(pf::kScrollViewDirectionVertical);
    setVerticalFillOrder(pf::kTableViewFillTopDown);

    auto* bar = new KZScrollBar();
    if (!bar->initWithScrollView(this)) {
        // The bar was never handed to anyone, so it is deleted directly. The two collections stay
        // with the table and are released by its destructor.
        delete bar;
        return false;
    }
    // The reference from new becomes the table's own, which is why there is no retain here
    // although the destructor releases the bar.
    m_scrollBar = bar;
    return true;
}

void KZTableView::setScrollBar(KZScrollBar* scrollBar)
{
    pf::assignRetained(m_scrollBar, scrollBar);
}

// Null both when no data source is set and when the one set does not implement the section-aware
// interface, so callers check the result before use.
KZTableViewDataSource* KZTableView::kzDataSource() const
{
    return dynamic_cast<KZTableViewDataSource*>(getDataSource());
}

KZTableViewDelegate* KZTableView::kzDelegate() const
{
    return dynamic_cast<KZTableViewDelegate*>(getDelegate());
}

// In a sectioned table this is the total counted by the last updateContentSize, not a fresh
// question to the data source.
unsigned int KZTableView::rowCount()
{
    if (m_sectioned) return m_totalRows > 0 ? static_cast<unsigned int>(m_totalRows) : 0u;
    return cellCount();
}

pf::Size KZTableView::rowSize(int row, int section)
{
    KZTableViewDataSource* source = kzDataSource();
    if (!source) return pf::Size();
    // Size questions get a fresh path, never the shared one.
    KZIndexPath path(row, section);
    return source->cellSizeForTableAtIdxInSection(this, &path);
}

int KZTableView::rowsInSection(int section) const
{
    if (section < 0 || static_cast<std::size_t>(section) >= m_rowsPerSection.size()) return 0;
    return m_rowsPerSection[static_cast<std::size_t>(section)];
}

// --- Shared index paths and identifiers ---

KZIndexPath* KZTableView::retrieveIndexPath(int row, int section)
{
    auto* rows = static_cast<pf::Dictionary*>(m_indexPaths->objectForKey(section));
    if (!rows) {
        rows = pf::Dictionary::create();
        rows->setObject(KZIndexPath::create(0, section), 0);
        m_indexPaths->setObject(rows, section);
    }
    auto* path = static_cast<KZIndexPath*>(rows->objectForKey(row));
    if (!path) {
        path = KZIndexPath::create(row, section);
        rows->setObject(path, row);
    }
    return path;
}

// Adds the rows of all earlier sections to the row. With sections of 3 and 2 rows, row 1 of
// section 1 becomes 1 + 3 = 4. The row is not checked against its own section, and a negative sum
// is raised to 0.
unsigned int KZTableView::getIdenfierAtIndexPath(const KZIndexPath& path)
{
    long identifier = path.getRow();
    for (int section = 0; section < path.getSection(); ++section)
        identifier += rowsInSection(section);
    return identifier < 0 ? 0u : static_cast<unsigned int>(identifier);
}

// The inverse of getIdenfierAtIndexPath: with sections of 3 and 2 rows, identifier 4 leaves 1
// after the first section, which is row 1 of section 1. Empty sections are stepped over. An
// identifier past the last row gives null in a sectioned table, while a flat table does no upper
// check.
KZIndexPath* KZTableView::getIndexPathWithIdentifier(unsigned int identifier)
{
    if (!m_sectioned) return retrieveIndexPath(static_cast<int>(identifier), 0);
    unsigned int remaining = identifier;
    for (std::size_t section = 0; section < m_rowsPerSection.size(); ++section) {
        const auto rows = static_cast<unsigned int>(m_rowsPerSection[section]);
        if (rows > remaining) return retrieveIndexPath(static_cast<int>(remaining), static_cast<int>(section));
        remaining -= rows;
    }
    return nullptr;
}

// --- Content size and section headers ---

void KZTableView::updateContentSize()
{
    KZTableViewDataSource* source = kzDataSource();
    const bool vertical = getDirection() != pf::kScrollViewDirectionHorizontal;

    m_sectioned = false;
    m_sectionCount = source ? source->numberOfSectionsInTableView(this) : 0;
    // Sections exist only in a vertical table whose data source supplies a view for section 0. A
    // source that returns null there is laid out as one flat list, even if it reports several
    // sections.
    if (vertical && source && source->viewForSection(0)) m_sectioned = true;
    const unsigned int count = m_sectioned ? 0u : cellCount();
    // Supplies only the extent across the scroll direction; the extent along it is the sum of the
    // individual row sizes.
    const pf::Size base = source ? source->cellSizeForTable(this) : pf::Size();

    pf::Size size;
    if (!vertical) {
        float width = 0.0f;
        for (unsigned int row = 0; row < count; ++row)
            width += rowSize(static_cast<int>(row), 0).width;
        size = pf::Size(width, base.height);
    } else if (m_sectioned && source) {
        m_totalRows = 0;
        m_rowsPerSection.clear();
        float height = 0.0f;
        for (int section = 0; section < m_sectionCount; ++section) {
            const int rows = source->numberOfCellsForSectionInTableView(this, section);
            // Each count is stored as it is read, so later walks and identifier conversions use
            // the same numbers as this height, even if the data source's answer changes in
            // between.
            m_rowsPerSection.push_back(rows);
            m_totalRows += rows;
            for (int row = 0; row < rows; ++row)
                height += rowSize(row, section).height;
        }
        pf::Node* header = source->viewForSection(0);
        // The height of section 0's header is used for every section, both in this total and in
        // the walks between offsets and rows.
        m_sectionHeaderHeight = header ? header->getContentSize().height : kDefaultSectionHeaderHeight;
        height += static_cast<float>(m_sectionCount) * m_sectionHeaderHeight;
        size = pf::Size(base.width, height);
    } else {
        float height = 0.0f;
        for (unsigned int row = 0; row < count; ++row)
            height += rowSize(static_cast<int>(row), 0).height;
        size = pf::Size(base.width, height);
    }
    // The size must be set before the steps below: minContainerOffset depends on it, and
    // drawSections places headers down from the container's height.
    setContentSize(size);

    if (getDirection() != m_lastDirection) {
        if (!vertical)
            setContentOffset(pf::Point(0.0f, 0.0f));
        else
            setContentOffset(pf::Point(0.0f, minContainerOffset().y));
        m_lastDirection = getDirection();
    }

    if (m_lastContentSize.height > 0.0f) {
        // Growth pushes the offset down by as much, so the rows at the top stay put.
        const float growth = size.height - m_lastContentSize.height;
        // The content's origin is at its bottom. With a view of 300 and content of 400, the top is
        // shown at offset -100; growing to 500 moves the offset to -200, which shows the top
        // again. A horizontal table goes back to its start instead.
        if (vertical)
            setContentOffset(pf::Point(0.0f, getContentOffset().y - growth));
        else
            setContentOffset(pf::Point(0.0f, 0.0f));
    } else if (vertical) {
        // First layout with no earlier height: aligns the top of the content with the top of the
        // view, for example -(500 - 300) = -200.
        setContentOffset(pf::Point(0.0f, -(size.height - getViewSize().height)));
    }

    // Stored only now, because the growth above is measured against the previous size.
    m_lastContentSize = size;
    if (m_sectioned) drawSections();
    if (m_scrollBar) m_scrollBar->reinitScroll();
}

// Throws away the current headers and places new ones by walking down from the top of the content.
// It relies on the container size and the row counts that updateContentSize has just set.
void KZTableView::drawSections()
{
    while (m_sectionHeaders->count() > 0) {
        auto* header = static_cast<pf::Node*>(m_sectionHeaders->lastObject());
        // Detached from its parent while the array still holds it, so the pointer is not used
        // after the array has let go.
        if (header->getParent()) header->removeFromParentAndCleanup(true);
        m_sectionHeaders->removeLastObject();
    }
    KZTableViewDataSource* source = kzDataSource();
    if (!source) return;

    pf::Array* titles = source->sectionIndexTitlesForTableView(this);
    float y = getContainer()->getContentSize().height;
    for (int section = 0; section < m_sectionCount; ++section) {
        pf::Node* header = source->viewForSection(section);
        // A section without a view of its own gets a default header with its title, which stays
        // empty when there is no title at that index.
        if (!header) {
            std::string title;
            if (titles && static_cast<unsigned int>(section) < titles->count())
                if (auto* text = dynamic_cast<pf::String*>(titles->objectAtIndex(static_cast<unsigned int>(section))))
                    title = text->getString();
            header = source->defaultSectionCell(this, title);
        }
        if (!header) continue;
        y -= header->getContentSize().height;
        header->setPosition(0.0f, y);
        // The data source may hand out a view that is still attached from before. It is detached
        // without cleanup, since it is about to be shown again.
        if (header->getParent()) header->removeFromParentAndCleanup(false);
        addChild(header);
        m_sectionHeaders->addObject(header);
        for (int row = 0; row < rowsInSection(section); ++row)
            y -= rowSize(row, section).height;
    }
}

// --- Offsets and indices ---

pf::Point KZTableView::__kzoffsetFromIndex(const KZIndexPath& path)
{
    if (getDirection() == pf::kScrollViewDirectionHorizontal) {
        float x = 0.0f;
        for (int row = 0; row < path.getRow(); ++row)
            x += rowSize(row, path.getSection()).width;
        return pf::Point(x, 0.0f);
    }
    float y = 0.0f;
    if (m_sectioned) {
        for (int section = 0; section <= path.getSection(); ++section) {
            y += m_sectionHeaderHeight;
            const int rows = section < path.getSection() ? rowsInSection(section) : path.getRow();
            for (int row = 0; row < rows; ++row)
                y += rowSize(row, section).height;
        }
        return pf::Point(0.0f, y);
    }
    for (int row = 0; row < path.getRow(); ++row)
        y += rowSize(row, 0).height;
    return pf::Point(0.0f, y);
}

pf::Point KZTableView::_kzoffsetFromIndex(const KZIndexPath& path)
{
    pf::Point offset = __kzoffsetFromIndex(path);
    // Top-down rows are counted from the top while node positions count from the bottom, so the
    // distance is turned over and the row's own height taken off to reach its lower edge. In
    // content of 240, a row of 40 at distance 200 lands at y = 0.
    if (getVerticalFillOrder() == pf::kTableViewFillTopDown)
        offset.y =
            getContainer()->getContentSize().height - offset.y - rowSize(path.getRow(), path.getSection()).height;
    return offset;
}

KZIndexPath KZTableView::__kzIndexFromOffset(const pf::Point& point)
{
    const int count = static_cast<int>(cellCount());
    if (getDirection() == pf::kScrollViewDirectionHorizontal) {
        // A point on a boundary belongs to the left row; the walk stops at the last row.
        float x = 0.0f;
        int row = 0;
        for (int i = 0; i < count && point.x > x; ++i) {
            x += rowSize(i, 0).width;
            if (point.x > x && i + 1 < count) row = i + 1;
        }
        return KZIndexPath(row, 0);
    }
    const float top = getContainer()->getContentSize().height;
    if (m_sectioned) {
        float y = top;
        for (int section = 0; section < static_cast<int>(m_rowsPerSection.size()); ++section) {
            y -= m_sectionHeaderHeight;
            for (int row = 0; row < m_rowsPerSection[static_cast<std::size_t>(section)]; ++row) {
                y -= rowSize(row, section).height;
                // A point inside a header satisfies this test for the first row below it, so a
                // header counts as part of that row. With content 240, headers of 20 and rows of
                // 40, where section 0 has 3 rows, y = 90 is in section 1's header and gives its
                // row 0.
                if (point.y >= y) return KZIndexPath(row, section);
            }
        }
        return KZIndexPath(0, 0);
    }
    // A point on a boundary belongs to the upper row, one above the content to row 0.
    float y = top;
    int row = 0;
    for (int i = 0; i < count && point.y < y; ++i) {
        y -= rowSize(i, 0).height;
        if (point.y < y && i + 1 < count) row = i + 1;
    }
    return KZIndexPath(row, 0);
}

KZIndexPath KZTableView::_kzIndexFromOffset(const pf::Point& point)
{
    const KZIndexPath found = __kzIndexFromOffset(point);
    // The limit comes from a second walk over the same rows, so sectionFromOffset has to keep the
    // same header heights and boundary test as __kzIndexFromOffset, or the row would be limited by
    // another section's count.
    const int last = m_sectioned ? rowsInSection(sectionFromOffset(point)) - 1 : static_cast<int>(cellCount()) - 1;
    return KZIndexPath(std::min(std::max(found.getRow(), 0), last), found.getSection());
}

int KZTableView::sectionFromOffset(const pf::Point& point)
{
    if (!m_sectioned) return 0;
    float y = getContainer()->getContentSize().height;
    for (int section = 0; section < static_cast<int>(m_rowsPerSection.size()); ++section) {
        y -= m_sectionHeaderHeight;
        for (int row = 0; row < m_rowsPerSection[static_cast<std::size_t>(section)]; ++row) {
            y -= rowSize(row, section).height;
            if (point.y >= y) return section;
        }
    }
    return 0;
}

pf::TableViewCell* KZTableView::_kzcellWithIndex(const KZIndexPath& path)
{
    return cellAtIndex(getIdenfierAtIndexPath(path));
}

// --- Cells ---

void KZTableView::kzUpdateCellAtIndex(unsigned int identifier)
{
    if (identifier == pf::TableViewCell::kInvalidIndex) return;
    const unsigned int count = rowCount();
    // The test for zero comes first because count - 1 is unsigned and would wrap to the largest
    // value.
    if (count == 0 || identifier > count - 1) return;
    KZTableViewDataSource* source = kzDataSource();
    if (!source) return;

    // The cell now holding this identifier goes before the new one is requested, so two cells do
    // not share it.
    if (pf::TableViewCell* shown = cellAtIndex(identifier)) moveCellOutOfSight(shown);
    KZIndexPath* path =
        m_sectioned ? getIndexPathWithIdentifier(identifier) : retrieveIndexPath(static_cast<int>(identifier), 0);
    if (!path) return;
    pf::TableViewCell* cell = source->tableCellAtIndexPath(this, path);
    if (!cell) {
        log("KZTableView: no cell for row %d of section %d", path->getRow(), path->getSection());
        return;
    }
    cell->setContentSize(source->cellSizeForTableAtIdxInSection(this, path));
    _setIndexForCell(identifier, cell);
    addCellIfNecessary(cell);
}

void KZTableView::_setIndexForCell(unsigned int identifier, pf::TableViewCell* cell)
{
    if (!cell) return;
    // With the anchor at the lower left corner, the offset computed for the row can be used
    // directly as the cell's position.
    cell->setAnchorPoint(pf::Point(0.0f, 0.0f));
    KZIndexPath* shared = m_sectioned ? getIndexPathWithIdentifier(identifier) : nullptr;
    const KZIndexPath path = shared ? *shared : KZIndexPath(static_cast<int>(identifier), 0);
    cell->setPosition(_kzoffsetFromIndex(path));
    cell->setIdx(identifier);
}

void KZTableView::replaceCellAtIndexWithCell(KZIndexPath* path, pf::TableViewCell* cell)
{
    if (!path || !cell) {
        log("KZTableView: replaceCellAtIndexWithCell needs a path and a cell");
        return;
    }
    const unsigned int identifier = getIdenfierAtIndexPath(*path);
    if (pf::TableViewCell* shown = cellAtIndex(identifier)) moveCellOutOfSight(shown);
    _setIndexForCell(identifier, cell);
    addCellIfNecessary(cell);
}

// Drops all cells, row counts and shared paths. A sectioned table then resolves no identifier
// until updateContentSize has counted the rows again.
void KZTableView::resetTableView()
{
    m_rowsPerSection.clear();
    clearFreedCells();
    // Forgotten before the cells are removed, so a touch that ends later does not report a row
    // whose cell is gone.
    setTouchedCell(nullptr);
    // The loop runs over a copy, so a delegate that alters the used cells from
    // tableCellWillRecycle does not disturb it.
    const std::vector<pf::TableViewCell*> used = usedCells();
    for (pf::TableViewCell* cell : used) {
        if (getDelegate()) getDelegate()->tableCellWillRecycle(this, cell);
        if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
    }
    clearUsedCells();
    visibleIndices().clear();
    m_indexPaths->removeAllObjects();
}

// --- Layout ---

void KZTableView::scrollViewDidScroll(pf::ScrollView*)
{
    const unsigned int count = rowCount();
    if (count == 0) return;
    if (getDelegate()) getDelegate()->scrollViewDidScroll(this);

    pf::Node* container = getContainer();
    const float viewHeight = getViewSize().height / container->getScaleY();
    const float viewWidth = getViewSize().width / container->getScaleX();
    const bool topDown = getVerticalFillOrder() == pf::kTableViewFillTopDown;
    const unsigned int last = count - 1;

    pf::Point offset = -getContentOffset();
    // In top-down order the lowest identifier is at the upper edge of the view, so the search for
    // the start begins there and the end is looked up at the lower edge.
    if (topDown) offset.y += viewHeight;
    const unsigned int start = getIdenfierAtIndexPath(_kzIndexFromOffset(offset));
    if (topDown) {
        offset.y -= viewHeight;
        // Pulling past the end takes the lower edge below the content, where a sectioned lookup
        // matches no row and answers row 0 of section 0. At 0 it still finds the last row.
        if (offset.y < 0.0f) offset.y = 0.0f;
    } else {
        offset.y += viewHeight;
    }
    offset.x += viewWidth;
    const unsigned int end = getIdenfierAtIndexPath(_kzIndexFromOffset(offset));

    // Both loops look only at the outermost used cell, so they depend on the used cells being in
    // identifier order and on moveCellOutOfSight taking the cell out of them; otherwise they would
    // stop early or not end.
    while (firstUsedCell() && firstUsedCell()->getIdx() < start)
        moveCellOutOfSight(firstUsedCell());
    while (lastUsedCell() && lastUsedCell()->getIdx() <= last && lastUsedCell()->getIdx() > end)
        moveCellOutOfSight(lastUsedCell());

    for (unsigned int identifier = start; identifier <= end && identifier <= last; ++identifier)
        if (visibleIndices().count(identifier) == 0) kzUpdateCellAtIndex(identifier);

    if (m_scrollBar) m_scrollBar->updateScroll(-getContentOffset());
}

// --- Touch ---

bool KZTableView::touchBegan(pf::Touch* touch)
{
    if (!isVisible()) return false;
    // A touch the scroll view leaves alone (outside the view) starts no drag here.
    const bool claimed = pf::ScrollView::touchBegan(touch);
    if (!claimed) return false;

    // The base class has already counted this touch, so 1 means it is the first finger. The
    // delegate hears of a drag as soon as that finger goes down, before any movement.
    if (trackedTouchCount() == 1) {
        if (KZTableViewDelegate* delegate = kzDelegate()) delegate->scrollViewWillBeginDragging(this);
        const pf::Point point = getContainer()->convertTouchToNodeSpace(touch);
        pf::TableViewCell* cell = _kzcellWithIndex(_kzIndexFromOffset(point));
        setTouchedCell(cell);
        if (cell && getDelegate()) getDelegate()->tableCellHighlight(this, cell);
    } else if (pf::TableViewCell* cell = getTouchedCell()) {
        if (getDelegate()) getDelegate()->tableCellUnhighlight(this, cell);
        setTouchedCell(nullptr);
    }
    return claimed;
}

void KZTableView::touchEnded(pf::Touch* touch)
{
    // Hidden: no row report and no flick, but the touch is still let go.
    if (isVisible() && isTracking(touch)) {
        if (pf::TableViewCell* cell = getTouchedCell()) {
            // The delegate's callbacks may reload the table and drop this cell; the extra
            // reference keeps it valid until the release below.
            cell->retain();
            setTouchedCell(nullptr);
            if (pf::TableViewDelegate* delegate = getDelegate()) {
                delegate->tableCellUnhighlight(this, cell);
                // A cell recycled under the finger has no row left to report.
                KZTableViewDelegate* kz = kzDelegate();
                const unsigned int identifier = cell->getIdx();
                if (kz && identifier != pf::TableViewCell::kInvalidIndex) {
                    KZIndexPath* path = m_sectioned ? getIndexPathWithIdentifier(identifier)
                                                    : retrieveIndexPath(static_cast<int>(identifier), 0);
                    if (path) kz->tableCellTouchedAtIndexPath(this, cell, path);
                }
            }
            cell->release();
        }
    }
    pf::ScrollView::touchEnded(touch);
}

// --- Deceleration ---

void KZTableView::decelerationStep(float dt)
{
    pf::Node* container = getContainer();
    const float contentHeight = container->getContentSize().height;
    const float viewHeight = getViewSize().height;

    // The top of the content was pulled below the top of the view: snap the
    // first row back to the top at once.
    if (viewHeight - container->getPositionY() > contentHeight) {
        container->setPosition(container->getPositionX(), -(contentHeight - viewHeight));
        stopDeceleration();
        return;
    }

    const bool dragging = isDragging();
    pf::TableView::decelerationStep(dt);
    if (dragging) return;

    // Moves the container once more by the remaining distance, on top of the engine's own step,
    // and then shortens that distance, for example from 20 to 19.
    container->setPosition(container->getPosition() + getScrollDistance());
    const pf::Point maxBound = isBounceable() ? maxInset() : maxContainerOffset();
    const pf::Point minBound = isBounceable() ? minInset() : minContainerOffset();
    const pf::Point now = container->getPosition();
    setScrollDistance(getScrollDistance() * kExtraDecelerationRate);

    constexpr float kDecelerationStopDistance = 1.0f;
    const pf::Point& distance = getScrollDistance();
    // Judged after the decay and on both axes: a distance of 1.05 has become 0.9975 and counts as
    // slow.
    const bool slow =
        std::fabs(distance.x) <= kDecelerationStopDistance && std::fabs(distance.y) <= kDecelerationStopDistance;
    const bool atBounds = now.x >= maxBound.x || now.x <= minBound.x || now.y >= maxBound.y || now.y <= minBound.y;
    if (slow || atBounds)
        if (KZTableViewDelegate* delegate = kzDelegate()) delegate->scrollViewDidEndDecelerating(this);
}

} // namespace kz
