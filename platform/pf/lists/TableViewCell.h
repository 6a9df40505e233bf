#pragma once
// One row of a table view: a plain node that remembers which index it shows.
// Cells scrolled out of sight go to the table's freed pool for reuse.

#include "pf/scene/Node.h"

namespace pf {

class TableViewCell : public Node {
public:
    // The index of a cell that shows no row.
    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;

    static TableViewCell* create();

    unsigned int getIdx() const { return m_idx; }
    void setIdx(unsigned int idx) { m_idx = idx; }
    // Called when the cell leaves sight; subclasses clear per-row state here.
    virtual void reset();

private:
    unsigned int m_idx = kInvalidIndex;
};

} // namespace pf
