#pragma once
// Designer loader of the sectioned table view (class name "KZTableView").
// The table keeps the container it made itself: a "container" sub-file is
// named but never loaded or applied.

#include "pf/designer/ScrollViewLoader.h"

#include <string>

namespace kz {

class KZTableViewLoader : public pf::ScrollViewLoader {
public:
    PF_LOADER_FUNC(KZTableViewLoader)
    pf::Node* createNode(pf::Node* parent, pf::LayoutReader* reader) override;

    pf::Node* parsePropTypeSubFile(pf::Node* node, pf::Node* parent, const std::string& fileName,
                                   pf::LayoutReader* reader) override;
    void onHandlePropTypeSubFile(pf::Node* node, pf::Node* parent, const std::string& name, pf::Node* fileNode,
                                 pf::LayoutReader* reader) override;

    // Root path + name with its extension replaced by the compiled one;
    // "" for an empty name.
    static std::string compiledContainerName(const std::string& rootPath, const std::string& fileName);
};

} // namespace kz
