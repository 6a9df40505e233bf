/*
 * Creates a menu and applies its enabled switch. Other check properties go on to LayerLoader, so
 * this override must not swallow names it does not know.
 */
#include "pf/designer/MenuLoader.h"

#include "pf/nodes/Menu.h"

namespace pf {

Node* MenuLoader::createNode(Node*, LayoutReader*)
{
    return Menu::create();
}

void MenuLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                       LayoutReader* reader)
{
    auto* menu = dynamic_cast<Menu*>(node);
    if (menu && name == "enabled")
        menu->setEnabled(value);
    else
        LayerLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

} // namespace pf
