#pragma once
// Loader of the ScrollView kind: the view size (its "contentSize" or
// "viewSize"), direction, bounce, and "container", a sub-file read against
// the view size that becomes the container. Table and paged views derive
// from it and may read "container" differently by overriding the sub-file
// handlers.

#include "pf/designer/LayerLoader.h"

namespace pf {

class ScrollViewLoader : public LayerLoader {
public:
    PF_LOADER_FUNC(ScrollViewLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                        LayoutReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
    // "container" is read against the view size.
    Node* parsePropTypeSubFile(Node* node, Node* parent, const std::string& fileName, LayoutReader* reader) override;
    void onHandlePropTypeSubFile(Node* node, Node* parent, const std::string& name, Node* fileNode,
                                 LayoutReader* reader) override;
};

} // namespace pf
