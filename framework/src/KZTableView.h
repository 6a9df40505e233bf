#pragma once
// The list widget of the designer-built screens: a table view whose rows
// each have their own size, asked per index path, optionally grouped in
// sections with header cells. It reports touched rows by index path, tells
// its delegate when a drag begins and when a flick has slowed down, and
// keeps a scroll bar beside itself. Rows keep a flat identifier (the row
// plus the rows of the earlier sections) for the engine's cell machinery.

#include "KZIndexPath.h"

#include "pf/lists/TableView.h"

#include <vector>

namespace pf {
class Array;
class Dictionary;
} // namespace pf

namespace kz {

class KZScrollBar;
class KZTableViewDataSource;
class KZTableViewDelegate;

class KZTableView : public pf::TableView {
public:
    // Height of a section header when section 0 gives no header node to measure.
    static constexpr float kDefaultSectionHeaderHeight = 30.0f;

    static KZTableView* create();

    KZTableView() = default;
    ~KZTableView() override;

    bool initWithViewSize(const pf::Size& viewSize, pf::Node* container = nullptr) override;

    virtual KZScrollBar* getScrollBar() const { return m_scrollBar; }
    // Retains the new bar and releases the old one.
    virtual void setScrollBar(KZScrollBar* scrollBar);
    // The row at a container point, unclamped: a point beyond the content
    // gives the last row (or (0, 0) in a sectioned table).
    virtual KZIndexPath __kzIndexFromOffset(const pf::Point& point);
    // The same, with the row clamped to the rows of its section.
    virtual KZIndexPath _kzIndexFromOffset(const pf::Point& point);
    // A row's distance from the start of the content.
    virtual pf::Point __kzoffsetFromIndex(const KZIndexPath& path);
    // A row's bottom-left corner in the container.
    virtual pf::Point _kzoffsetFromIndex(const KZIndexPath& path);
    // The shown cell of a row, or null.
    virtual pf::TableViewCell* _kzcellWithIndex(const KZIndexPath& path);

    // The one shared index path of (row, section), owned by the table.
    KZIndexPath* retrieveIndexPath(int row, int section);
    // The shared path of a flat identifier, or null when no section has it.
    KZIndexPath* getIndexPathWithIdentifier(unsigned int identifier);
    unsigned int getIdenfierAtIndexPath(const KZIndexPath& path);
    int sectionFromOffset(const pf::Point& point);
    void drawSections();
    void kzUpdateCellAtIndex(unsigned int identifier);
    void _setIndexForCell(unsigned int identifier, pf::TableViewCell* cell);
    // Recycles the cell shown for the path, if any, and shows `cell` there instead.
    void replaceCellAtIndexWithCell(KZIndexPath* path, pf::TableViewCell* cell);
    // Drops every row, cell and shared index path until the next reload.
    void resetTableView();

    bool isSectioned() const { return m_sectioned; }
    float getSectionHeaderHeight() const { return m_sectionHeaderHeight; }
    int getSectionCount() const { return m_sectionCount; }
    int getTotalRows() const { return m_totalRows; }
    const std::vector<int>& getRowsPerSection() const { return m_rowsPerSection; }
    pf::Array* getSectionHeaders() const { return m_sectionHeaders; }

    void updateContentSize() override;
    void scrollViewDidScroll(pf::ScrollView* view) override;
    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;
    void decelerationStep(float dt) override;

private:
    KZTableViewDataSource* kzDataSource() const;
    KZTableViewDelegate* kzDelegate() const;
    // Rows the table shows: all sections' when sectioned, else section 0's.
    unsigned int rowCount();
    pf::Size rowSize(int row, int section);
    int rowsInSection(int section) const;

    bool m_sectioned = false;
    float m_sectionHeaderHeight = 0.0f;
    int m_sectionCount = 0;
    int m_totalRows = 0;
    std::vector<int> m_rowsPerSection;
    // Section number -> (row number -> shared KZIndexPath).
    pf::Dictionary* m_indexPaths = nullptr;
    pf::Array* m_sectionHeaders = nullptr;
    pf::Size m_lastContentSize;
    KZScrollBar* m_scrollBar = nullptr;
    pf::ScrollViewDirection m_lastDirection = pf::kScrollViewDirectionNone;
};

} // namespace kz
