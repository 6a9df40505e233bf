/*
 * Creates a vertical table and configures it before loading: data source, direction and fill order
 * are set first, so that reloadData() works with all three. Failed initialisation deletes the
 * table and returns null.
 */
#include "TableViewFactory.h"

namespace kz {

pf::TableView* TableViewFactory::createVertical(pf::TableViewDataSource* dataSource, const pf::Size& viewSize,
                                                pf::TableViewVerticalFillOrder fillOrder)
{
    auto* table = new pf::TableView();
    if (!table->initWithViewSize(viewSize, nullptr)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->setDirection(pf::kScrollViewDirectionVertical);
    table->setVerticalFillOrder(fillOrder);
    table->reloadData();
    return table;
}

} // namespace kz
