#pragma once
// What a table view tells its owner besides scrolling: touches on rows and
// rows leaving sight. Every notification does nothing by default.

#include "pf/lists/ScrollViewDelegate.h"

namespace pf {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

} // namespace pf
