#pragma once
// Loader of the Menu kind: a layer of menu items, with an enabled switch.

#include "pf/designer/LayerLoader.h"

namespace pf {

class MenuLoader : public LayerLoader {
public:
    PF_LOADER_FUNC(MenuLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

} // namespace pf
