#pragma once
// Designer loader of the paged scroll view. Like the table's loader it
// keeps the view's own container: a "container" sub-file is not applied.

#include "pf/designer/ScrollViewLoader.h"

namespace kz {

class KZScrollViewLoader : public pf::ScrollViewLoader {
public:
    PF_LOADER_FUNC(KZScrollViewLoader)
    pf::Node* createNode(pf::Node* parent, pf::LayoutReader* reader) override;

    pf::Node* parsePropTypeSubFile(pf::Node* node, pf::Node* parent, const std::string& fileName,
                                   pf::LayoutReader* reader) override;
    void onHandlePropTypeSubFile(pf::Node* node, pf::Node* parent, const std::string& name, pf::Node* fileNode,
                                 pf::LayoutReader* reader) override;
};

} // namespace kz
