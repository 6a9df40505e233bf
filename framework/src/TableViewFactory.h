#pragma once
// Builds a ready vertical table view in one call, for lists made in code.

#include "pf/base/Geometry.h"
#include "pf/lists/TableView.h"

namespace kz {

class TableViewFactory {
public:
    // Autoreleased, not yet added anywhere, and already reloaded: the data
    // source must answer from the moment it is passed in.
    static pf::TableView* createVertical(pf::TableViewDataSource* dataSource, const pf::Size& viewSize,
                                         pf::TableViewVerticalFillOrder fillOrder);
};

} // namespace kz
