#pragma once
// A scroll view that shows a list of rows built on demand by a data source:
// only the rows in sight exist, rows that leave sight are kept in a freed
// pool for reuse, and every offset change lays out the rows anew. The table
// is its own scroll-view delegate; its owner gets the table delegate. The
// layout steps are virtual or protected so subclasses can lay rows out
// their own way (variable sizes, sections, wider scroll limits).

#include "pf/lists/ScrollView.h"
#include "pf/lists/ScrollViewDelegate.h"

#include <set>
#include <vector>

namespace pf {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

enum TableViewVerticalFillOrder {
    kTableViewFillTopDown,
    kTableViewFillBottomUp,
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    // Runs the content-size update once; the rows come with reloadData().
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);

    TableView();
    ~TableView() override;

    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    // Neither is retained.
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }
    void setDelegate(TableViewDelegate* delegate) { m_tableDelegate = delegate; }

    TableViewVerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }
    // Reloads when rows are shown.
    void setVerticalFillOrder(TableViewVerticalFillOrder order);

    // Recycles every shown row, updates the content size and lays out the rows in sight.
    virtual void reloadData();
    // A freed cell (autoreleased, out of the pool) or null.
    TableViewCell* dequeueCell();
    // The shown cell of a row, or null.
    TableViewCell* cellAtIndex(unsigned int idx);
    // Asks the data source for the row's cell again and puts it in place.
    void updateCellAtIndex(unsigned int idx);

    // Content size from the row sizes; the first update after a direction
    // change also scrolls to the start (the top row of a top-down table).
    virtual void updateContentSize();

    // The row layout for the current offset; callable directly after moving
    // the container by other means.
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override {}

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    // The data source's row count, 0 without a data source.
    unsigned int cellCount();

    // Recycling: the delegate is told, the cell goes to the freed pool, its
    // index is forgotten and it leaves the container.
    void moveCellOutOfSight(TableViewCell* cell);
    // Into the container, the used list (kept sorted by index) and the index set.
    void addCellIfNecessary(TableViewCell* cell);
    // Anchor (0, 0) at the row's place; the cell takes the index.
    void setIndexForCell(unsigned int idx, TableViewCell* cell);

    // Distance of a row's start from the start of the content.
    virtual Point rawOffsetFromIndex(unsigned int idx);
    // The row's bottom-left corner in the container, fill order applied.
    virtual Point offsetFromIndex(unsigned int idx);
    // The row at a distance from the start of the content: -1 before the
    // first row, the count past the last.
    virtual long rawIndexFromOffset(const Point& offset);
    // The row at a container point, fill order applied and clamped to the
    // rows; kInvalidIndex for an empty table.
    virtual unsigned int indexFromOffset(const Point& offset);

    const std::vector<TableViewCell*>& usedCells() const { return m_cellsUsed; }
    TableViewCell* firstUsedCell() const { return m_cellsUsed.empty() ? nullptr : m_cellsUsed.front(); }
    TableViewCell* lastUsedCell() const { return m_cellsUsed.empty() ? nullptr : m_cellsUsed.back(); }
    // Releases every used cell without telling anyone; callers announce and detach them first.
    void clearUsedCells();
    const std::vector<TableViewCell*>& freedCells() const { return m_cellsFreed; }
    void clearFreedCells();
    std::set<unsigned int>& visibleIndices() { return m_indices; }

    TableViewCell* getTouchedCell() const { return m_touchedCell; }
    // Retained while remembered.
    void setTouchedCell(TableViewCell* cell);

private:
    Size rowSize(unsigned int idx);
    // A shown cell's row in container space.
    Rect rowBox(TableViewCell* cell);

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    TableViewVerticalFillOrder m_fillOrder = kTableViewFillBottomUp;
    ScrollViewDirection m_oldDirection = kScrollViewDirectionNone;

    std::vector<TableViewCell*> m_cellsUsed;
    std::vector<TableViewCell*> m_cellsFreed;
    std::set<unsigned int> m_indices;
    // Start of each row along the direction, plus the end of the last.
    std::vector<float> m_cellPositions;
    TableViewCell* m_touchedCell = nullptr;
};

} // namespace pf
