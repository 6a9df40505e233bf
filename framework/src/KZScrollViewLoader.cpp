/*
 * Creates the paged scroll view for the designer and keeps sub-files out of it: parsing one yields
 * no node, and a "container" property stops here.
 */
#include "KZScrollViewLoader.h"

#include "KZScrollView.h"
#include "KZTableViewLoader.h"

#include "pf/designer/LayoutReader.h"

namespace kz {

pf::Node* KZScrollViewLoader::createNode(pf::Node*, pf::LayoutReader*)
{
    return KZScrollView::create();
}

pf::Node* KZScrollViewLoader::parsePropTypeSubFile(pf::Node*, pf::Node*, const std::string& fileName,
                                                   pf::LayoutReader* reader)
{
    KZTableViewLoader::compiledContainerName(reader ? reader->getRootPath() : std::string(), fileName);
    return nullptr;
}

void KZScrollViewLoader::onHandlePropTypeSubFile(pf::Node* node, pf::Node* parent, const std::string& name,
                                                 pf::Node* fileNode, pf::LayoutReader* reader)
{
    // Passing this on would let the base loader replace the view's container; other names still go
    // to it.
    if (name == "container") return;
    pf::ScrollViewLoader::onHandlePropTypeSubFile(node, parent, name, fileNode, reader);
}

} // namespace kz
