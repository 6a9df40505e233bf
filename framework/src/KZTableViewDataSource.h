#pragma once
// What a sectioned table asks of the screen that fills it: sections, rows
// per section, a size and a cell per index path, and optional section
// headers. The engine's whole-table questions are answered from section 0.

#include "pf/base/Geometry.h"
#include "pf/lists/TableViewDataSource.h"

#include <string>

namespace pf {
class Array;
class Node;
class TableView;
class TableViewCell;
} // namespace pf

namespace kz {

class KZIndexPath;
class KZTableView;

class KZTableViewDataSource : public pf::TableViewDataSource {
public:
    // The size of row 0 of section 0.
    pf::Size cellSizeForTable(pf::TableView* table) override;
    // Never asked by a sectioned table.
    pf::TableViewCell* tableCellAtIndex(pf::TableView*, unsigned int) override { return nullptr; }
    // The rows of section 0.
    unsigned int numberOfCellsInTableView(pf::TableView* table) override;

    virtual pf::Size cellSizeForTableAtIdxInSection(pf::TableView* table, KZIndexPath* path) = 0;
    virtual int numberOfCellsForSectionInTableView(pf::TableView* table, int section) = 0;
    // Usually a dequeued cell configured for the path.
    virtual pf::TableViewCell* tableCellAtIndexPath(pf::TableView* table, KZIndexPath* path) = 0;
    virtual int numberOfSectionsInTableView(pf::TableView*) { return 1; }
    // Titles (Strings) of the default section headers, or null.
    virtual pf::Array* sectionIndexTitlesForTableView(pf::TableView*) { return nullptr; }
    // A header node for the section, or null. A table is sectioned exactly
    // when section 0 has one. It may be asked several times per reload, so
    // return the same node or an autoreleased new one.
    virtual pf::Node* viewForSection(int) { return nullptr; }

    // The plain header: a red strip as wide as the table with the title centred.
    pf::Node* defaultSectionCell(KZTableView* table, const std::string& title);
};

} // namespace kz
