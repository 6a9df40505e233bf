/*
 * Answers the engine's whole-table questions by asking the per-section methods about section 0,
 * and builds a plain titled header that is handed back autoreleased.
 */
#include "KZTableViewDataSource.h"

#include "KZIndexPath.h"
#include "KZTableView.h"
#include "KZTableViewSection.h"

namespace kz {

namespace {

constexpr float kDefaultSectionHeight = 30.0f;

} // namespace

pf::Size KZTableViewDataSource::cellSizeForTable(pf::TableView* table)
{
    KZIndexPath first(0, 0);
    return cellSizeForTableAtIdxInSection(table, &first);
}

unsigned int KZTableViewDataSource::numberOfCellsInTableView(pf::TableView* table)
{
    // A negative count would turn into a huge unsigned number, so it becomes 0.
    const int rows = numberOfCellsForSectionInTableView(table, 0);
    return rows > 0 ? static_cast<unsigned int>(rows) : 0u;
}

pf::Node* KZTableViewDataSource::defaultSectionCell(KZTableView* table, const std::string& title)
{
    auto* section = new KZTableViewSection();
    // Init fails for a null table; the section is not autoreleased yet, so it is deleted directly.
    if (!section->initWithParentWithTitleSectionAndHeight(table, title, kDefaultSectionHeight)) {
        delete section;
        return nullptr;
    }
    section->autorelease();
    return section;
}

} // namespace kz
