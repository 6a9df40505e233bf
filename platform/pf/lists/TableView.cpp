/*
 * Shows rows from a data source in a scroll view while keeping cells in the container just for the
 * rows in sight. updateContentSize sums the row sizes into m_cellPositions, which the index and
 * offset conversions read. The table is its own scroll delegate, so an offset change reaches
 * scrollViewDidScroll, which recycles cells that left the view and asks the data source for rows
 * that came in. Shown cells sit in m_cellsUsed, sorted by index, with their indices in m_indices;
 * recycled ones wait in m_cellsFreed for dequeueCell. After row sizes or counts change, reloadData
 * brings the positions up to date.
 */
#include "pf/lists/TableView.h"

#include "pf/base/Log.h"
#include "pf/input/Touch.h"
#include "pf/lists/TableViewCell.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/lists/TableViewDelegate.h"

#include <algorithm>

namespace pf {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateContentSize();
    return table;
}

TableView::TableView() = default;

TableView::~TableView()
{
    safeRelease(m_touchedCell);
    clearUsedCells();
    clearFreedCells();
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    m_fillOrder = kTableViewFillBottomUp;
    setDirection(kScrollViewDirectionVertical);
    // Takes the scroll view's delegate slot for the table itself; the owner's callbacks go through
    // m_tableDelegate instead.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(TableViewVerticalFillOrder order)
{
    if (m_fillOrder == order) return;
    m_fillOrder = order;
    if (!m_cellsUsed.empty()) reloadData();
}

unsigned int TableView::cellCount()
{
    return m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
}

Size TableView::rowSize(unsigned int idx)
{
    return m_dataSource ? m_dataSource->tableCellSizeForIndex(this, idx) : Size();
}

// --- Reload and content size ---

void TableView::reloadData()
{
    // A copy, because moveCellOutOfSight erases from m_cellsUsed while the loop runs.
    const std::vector<TableViewCell*> used = m_cellsUsed;
    for (TableViewCell* cell : used)
        moveCellOutOfSight(cell);
    clearUsedCells();
    m_indices.clear();
    // The rows under a touch are about to change; the touch reports nothing.
    setTouchedCell(nullptr);

    updateContentSize();
    // Does nothing without rows.
    scrollViewDidScroll(this);
}

void TableView::updateContentSize()
{
    const unsigned int count = cellCount();
    const bool horizontal = getDirection() == kScrollViewDirectionHorizontal;

    // One entry more than there are rows: heights 40, 60 and 50 give 0, 40, 100, 150, so the last
    // entry is the total length and each row ends where the next entry begins.
    m_cellPositions.assign(count + 1, 0.0f);
    float along = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        m_cellPositions[i] = along;
        const Size size = rowSize(i);
        along += horizontal ? size.width : size.height;
    }
    m_cellPositions[count] = along;

    const Size cellSize = m_dataSource ? m_dataSource->cellSizeForTable(this) : Size();
    setContentSize(horizontal ? Size(along, cellSize.height) : Size(cellSize.width, along));

    // The offset goes to the starting edge just when the direction differs from the last one used
    // here, so a plain reload keeps the scroll position. A vertical list starts at its minimum,
    // which shows the top: 500 points of rows in a 200-point view give -300.
    if (m_oldDirection != getDirection()) {
        if (horizontal)
            setContentOffset(Point(0.0f, 0.0f));
        else
            setContentOffset(Point(0.0f, minContainerOffset().y));
        m_oldDirection = getDirection();
    }
}

// --- Offsets and indices ---

Point TableView::rawOffsetFromIndex(unsigned int idx)
{
    float along = 0.0f;
    if (idx < m_cellPositions.size()) {
        along = m_cellPositions[idx];
    } else if (!m_cellPositions.empty()) {
        // A row past the last update: extend with the table's row size.
        const Size cellSize = m_dataSource ? m_dataSource->cellSizeForTable(this) : Size();
        const float step = getDirection() == kScrollViewDirectionHorizontal ? cellSize.width : cellSize.height;
        along = m_cellPositions.back() + step * static_cast<float>(idx + 1 - m_cellPositions.size());
    }
    return getDirection() == kScrollViewDirectionHorizontal ? Point(along, 0.0f) : Point(0.0f, along);
}

Point TableView::offsetFromIndex(unsigned int idx)
{
    Point offset = rawOffsetFromIndex(idx);
    // Positions count from the first row, but y grows upward, so top-down order mirrors them: with
    // heights 40, 60 and 50, row 0 lands at 150 - 0 - 40 = 110 and row 2 at 150 - 100 - 50 = 0.
    if (getDirection() != kScrollViewDirectionHorizontal && m_fillOrder == kTableViewFillTopDown)
        offset.y = getContainer()->getContentSize().height - offset.y - rowSize(idx).height;
    return offset;
}

long TableView::rawIndexFromOffset(const Point& offset)
{
    if (m_cellPositions.size() < 2) return -1;
    const float along = getDirection() == kScrollViewDirectionHorizontal ? offset.x : offset.y;
    if (along < m_cellPositions.front()) return -1;
    // At or past the end this gives the row count, one more than the last index; indexFromOffset
    // clamps it.
    if (along >= m_cellPositions.back()) return static_cast<long>(m_cellPositions.size() - 1);
    // The first row start past the point, minus one: a point on a boundary
    // belongs to the row that starts there.
    const auto next = std::upper_bound(m_cellPositions.begin(), m_cellPositions.end() - 1, along);
    // With row starts 0, 40 and 100, a point at 40 finds the 100 at position 2 and gives row 1.
    return static_cast<long>(next - m_cellPositions.begin()) - 1;
}

unsigned int TableView::indexFromOffset(const Point& offset)
{
    const unsigned int count = cellCount();
    if (count == 0) return TableViewCell::kInvalidIndex;
    Point point = offset;
    if (getDirection() != kScrollViewDirectionHorizontal && m_fillOrder == kTableViewFillTopDown)
        point.y = getContainer()->getContentSize().height - point.y;
    const long idx = rawIndexFromOffset(point);
    // Points before the first row give row 0 and points past the end give the last row, so a
    // caller that needs an exact hit must test the row's box itself, as touchBegan does.
    return static_cast<unsigned int>(std::min<long>(std::max<long>(idx, 0), static_cast<long>(count) - 1));
}

// --- Cells ---

void TableView::clearUsedCells()
{
    for (TableViewCell* cell : m_cellsUsed)
        cell->release();
    m_cellsUsed.clear();
}

void TableView::clearFreedCells()
{
    for (TableViewCell* cell : m_cellsFreed)
        cell->release();
    m_cellsFreed.clear();
}

void TableView::setTouchedCell(TableViewCell* cell)
{
    assignRetained(m_touchedCell, cell);
}

TableViewCell* TableView::dequeueCell()
{
    if (m_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = m_cellsFreed.front();
    m_cellsFreed.erase(m_cellsFreed.begin());
    // The pool's reference becomes the caller's autoreleased one.
    cell->autorelease();
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned int idx)
{
    if (m_indices.find(idx) == m_indices.end()) return nullptr;
    for (TableViewCell* cell : m_cellsUsed)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

void TableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == TableViewCell::kInvalidIndex) return;
    const unsigned int count = cellCount();
    if (count == 0 || idx > count - 1) return;
    // The shown cell is recycled before the data source is asked, so dequeueCell may hand it out
    // again for the same row.
    if (TableViewCell* shown = cellAtIndex(idx)) moveCellOutOfSight(shown);
    TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    if (!cell) {
        log("pf: TableView data source gave no cell for row %u", idx);
        // The row stays out of m_indices, so the next scroll pass asks for it again.
        return;
    }
    // The index has to be set before addCellIfNecessary, which sorts by it.
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::moveCellOutOfSight(TableViewCell* cell)
{
    if (!cell) return;
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    // The pool's reference is taken before the used list's is given up, so the cell stays alive in
    // between.
    cell->retain();
    m_cellsFreed.push_back(cell);
    const auto used = std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell);
    if (used != m_cellsUsed.end()) {
        m_cellsUsed.erase(used);
        cell->release();
    }
    // Erased before reset, which may change the index read here.
    m_indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

void TableView::addCellIfNecessary(TableViewCell* cell)
{
    if (!cell) return;
    Node* container = getContainer();
    if (cell->getParent() != container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        container->addChild(cell);
    }
    const auto present = std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell);
    if (present != m_cellsUsed.end()) {
        // A cell already in the list is moved to its sorted place and keeps the reference it has;
        // a new one is retained.
        m_cellsUsed.erase(present);
    } else {
        cell->retain();
    }
    const auto place = std::upper_bound(m_cellsUsed.begin(), m_cellsUsed.end(), cell->getIdx(),
                                        [](unsigned int idx, const TableViewCell* c) { return idx < c->getIdx(); });
    m_cellsUsed.insert(place, cell);
    m_indices.insert(cell->getIdx());
}

void TableView::setIndexForCell(unsigned int idx, TableViewCell* cell)
{
    cell->setAnchorPoint(Point(0.0f, 0.0f));
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
}

// --- Layout ---

void TableView::scrollViewDidScroll(ScrollView*)
{
    const unsigned int count = cellCount();
    if (count == 0) return;
    // Owners may adjust the offset here (a snap, say) before the rows are laid out.
    if (m_tableDelegate) m_tableDelegate->scrollViewDidScroll(this);

    Node* container = getContainer();
    const float viewHeight = getViewSize().height / container->getScaleY();
    const float viewWidth = getViewSize().width / container->getScaleX();
    const bool topDown = m_fillOrder == kTableViewFillTopDown;

    // Read after the owner's callback, so its adjustment counts. Take ten rows of 50 in a
    // 200-point view at scale 1. Bottom-up at offset -120 the view spans 120 to 320, which gives
    // rows 2 to 6. Top-down the upper edge holds the lower index, so the view height is added
    // first: at offset -300 the upper edge is 500, row 0, and the lower edge is 300, row 4.
    Point offset = -getContentOffset();
    if (topDown) offset.y += viewHeight;
    const unsigned int startIdx = indexFromOffset(offset);
    if (topDown)
        offset.y -= viewHeight;
    else
        offset.y += viewHeight;
    offset.x += viewWidth;
    const unsigned int endIdx = indexFromOffset(offset);

    // Because the list is sorted by index, the cells to drop are at its two ends.
    while (!m_cellsUsed.empty() && m_cellsUsed.front()->getIdx() < startIdx)
        moveCellOutOfSight(m_cellsUsed.front());
    while (!m_cellsUsed.empty() && m_cellsUsed.back()->getIdx() > endIdx)
        moveCellOutOfSight(m_cellsUsed.back());

    for (unsigned int idx = startIdx; idx <= endIdx && idx < count; ++idx)
        if (m_indices.find(idx) == m_indices.end()) updateCellAtIndex(idx);
}

// --- Touch ---

Rect TableView::rowBox(TableViewCell* cell)
{
    // The row's slot rather than the cell's own content size, which cells
    // built in code often leave at zero.
    return Rect(cell->getPosition(), rowSize(cell->getIdx()));
}

bool TableView::touchBegan(Touch* touch)
{
    if (!isVisible()) return false;
    // A touch the scroll view leaves alone (outside the view) touches no row.
    if (!ScrollView::touchBegan(touch)) return false;

    if (trackedTouchCount() == 1) {
        const Point point = getContainer()->convertTouchToNodeSpace(touch);
        const unsigned int idx = indexFromOffset(point);
        TableViewCell* cell = idx == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(idx);
        // The clamped index finds the last row for a point below the content.
        if (cell && !rowBox(cell).containsPoint(point)) cell = nullptr;
        if (cell && m_tableDelegate) m_tableDelegate->tableCellHighlight(this, cell);
        setTouchedCell(cell);
    } else if (m_touchedCell) {
        // A second finger ends the tap: no row is reported when either one lifts.
        if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
        setTouchedCell(nullptr);
    }
    return true;
}

void TableView::touchMoved(Touch* touch)
{
    // Called first because it decides whether the touch has become a drag; a drag takes the
    // highlight away and can no longer end as a tap.
    ScrollView::touchMoved(touch);
    if (m_touchedCell && isTouchMoved()) {
        if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
        setTouchedCell(nullptr);
    }
}

void TableView::touchEnded(Touch* touch)
{
    if (isVisible() && m_touchedCell && isTracking(touch)) {
        TableViewCell* cell = m_touchedCell;
        // Held here because clearing m_touchedCell gives up its reference, and a delegate may
        // reload the table in its callback.
        cell->retain();
        setTouchedCell(nullptr);
        // Worked out before the callbacks, which could move or recycle the cell.
        const bool inside = rowBox(cell).containsPoint(getContainer()->convertTouchToNodeSpace(touch));
        if (m_tableDelegate) {
            // Ending off the row still takes the highlight away.
            m_tableDelegate->tableCellUnhighlight(this, cell);
            if (inside) m_tableDelegate->tableCellTouched(this, cell);
        }
        cell->release();
    }
    // Comes last, since the scroll view forgets the touch here and isTracking would then be false.
    ScrollView::touchEnded(touch);
}

void TableView::touchCancelled(Touch* touch)
{
    if (m_touchedCell && isTracking(touch)) {
        if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
        setTouchedCell(nullptr);
    }
    ScrollView::touchCancelled(touch);
}

} // namespace pf
