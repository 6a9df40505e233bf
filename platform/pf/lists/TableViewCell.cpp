/*
 * Creates cells without an index and clears a recycled cell's index.
 */
#include "pf/lists/TableViewCell.h"

namespace pf {

TableViewCell* TableViewCell::create()
{
    return createAutoreleased<TableViewCell>();
}

void TableViewCell::reset()
{
    m_idx = kInvalidIndex;
}

} // namespace pf
