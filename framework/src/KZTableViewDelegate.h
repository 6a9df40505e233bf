#pragma once
// What a sectioned table tells the screen: the engine table's notifications
// (all empty by default), the index path of a touched row, and the start of
// a drag and the end of a flick.

#include "pf/lists/TableViewDelegate.h"

namespace pf {
class ScrollView;
class TableView;
class TableViewCell;
} // namespace pf

namespace kz {

class KZIndexPath;

class KZTableViewDelegate : public pf::TableViewDelegate {
public:
    // The path is the table's shared one for that row.
    virtual void tableCellTouchedAtIndexPath(pf::TableView* table, pf::TableViewCell* cell, KZIndexPath* path) = 0;
    virtual void scrollViewWillBeginDragging(pf::ScrollView*) {}
    // May be told on several frames of one flick.
    virtual void scrollViewDidEndDecelerating(pf::ScrollView*) {}
};

} // namespace kz
