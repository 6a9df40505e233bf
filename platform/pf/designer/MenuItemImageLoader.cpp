/*
 * Creates a bare image menu item; the inherited sprite item handlers apply its properties.
 */
#include "pf/designer/MenuItemImageLoader.h"

#include "pf/nodes/MenuItemImage.h"

namespace pf {

Node* MenuItemImageLoader::createNode(Node*, LayoutReader*)
{
    auto* item = new MenuItemImage();
    item->init();
    item->autorelease();
    return item;
}

} // namespace pf
