#pragma once
// Reading which rows of a table are built, for table view tests.

#include "pf/lists/TableView.h"

#include <vector>

namespace bimtest {

// Indices below 64 that have a visible cell, in order.
inline std::vector<unsigned int> visibleRows(pf::TableView* table)
{
    std::vector<unsigned int> rows;
    for (unsigned int i = 0; i < 64; ++i)
        if (table->cellAtIndex(i)) rows.push_back(i);
    return rows;
}

// first..last inclusive.
inline std::vector<unsigned int> rowRange(unsigned int first, unsigned int last)
{
    std::vector<unsigned int> rows;
    for (unsigned int i = first; i <= last; ++i)
        rows.push_back(i);
    return rows;
}

} // namespace bimtest
