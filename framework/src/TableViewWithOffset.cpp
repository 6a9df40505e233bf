/*
 * Extends a table view's scroll limits by two margins. If the engine's vertical range is -300 to
 * 0, a minimum margin of 100 and a maximum margin of 50 make it -400 to 50; zero margins leave it
 * unchanged.
 */
#include "TableViewWithOffset.h"

TableViewWithOffset* TableViewWithOffset::create(pf::TableViewDataSource* dataSource, const pf::Size& viewSize,
                                                 pf::Node* container)
{
    auto* table = new TableViewWithOffset();
    if (!table->initWithViewSize(viewSize, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateContentSize();
    return table;
}

TableViewWithOffset::~TableViewWithOffset() = default;

pf::Point TableViewWithOffset::minContainerOffset()
{
    return pf::TableView::minContainerOffset() - m_minOffset;
}

pf::Point TableViewWithOffset::maxContainerOffset()
{
    return pf::TableView::maxContainerOffset() + m_maxOffset;
}
