#pragma once
// What a table view asks of its owner: how many rows, how big, and the cell
// that shows a row (usually a dequeued one, configured for the index).

#include "pf/base/Geometry.h"

namespace pf {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    // The size of every row, unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(TableView* table) = 0;
    // Rows along the scrolling direction may differ in length.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned int) { return cellSizeForTable(table); }
};

} // namespace pf
