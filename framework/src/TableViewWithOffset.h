#pragma once
// A plain table view whose scroll range is widened at both ends by two
// stored margins, so the first and last rows can be scrolled further in
// (the costume carousel).

#include "pf/lists/TableView.h"

class TableViewWithOffset : public pf::TableView {
public:
    // Sets the data source and runs the content-size update; the caller
    // sets direction, delegate and bounce, then reloads.
    static TableViewWithOffset* create(pf::TableViewDataSource* dataSource, const pf::Size& viewSize,
                                       pf::Node* container = nullptr);

    TableViewWithOffset() = default;
    ~TableViewWithOffset() override;

    // Subtracted from the engine's minimum container offset.
    void setMinOffset(const pf::Point& offset) { m_minOffset = offset; }
    const pf::Point& getMinOffset() const { return m_minOffset; }
    // Added to the engine's maximum container offset.
    void setMaxOffset(const pf::Point& offset) { m_maxOffset = offset; }
    const pf::Point& getMaxOffset() const { return m_maxOffset; }

    pf::Point minContainerOffset() override;
    pf::Point maxContainerOffset() override;

private:
    pf::Point m_minOffset;
    pf::Point m_maxOffset;
};
