/*
 * Creates the table for the designer's layout reader and keeps its "container" property from
 * reaching the base loader, while other sub-file properties pass through unchanged. The compiled
 * name is worked out from the strings alone, without touching the disk.
 */
#include "KZTableViewLoader.h"

#include "KZTableView.h"

#include "pf/designer/LayoutReader.h"

namespace kz {

pf::Node* KZTableViewLoader::createNode(pf::Node*, pf::LayoutReader*)
{
    return KZTableView::create();
}

std::string KZTableViewLoader::compiledContainerName(const std::string& rootPath, const std::string& fileName)
{
    if (fileName.empty()) return std::string();
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of('/');
    // A dot counts only after the last slash: "ui/list.x" has the stem "ui/list", while
    // "v1.2/list" keeps its whole name because its dot belongs to the folder.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? fileName.substr(0, dot) : fileName;
    return rootPath + stem + pf::LayoutReader::kCompiledExtension;
}

pf::Node* KZTableViewLoader::parsePropTypeSubFile(pf::Node*, pf::Node*, const std::string& fileName,
                                                  pf::LayoutReader* reader)
{
    // The name is taken, the file is not read: its node would be thrown away.
    compiledContainerName(reader ? reader->getRootPath() : std::string(), fileName);
    return nullptr;
}

void KZTableViewLoader::onHandlePropTypeSubFile(pf::Node* node, pf::Node* parent, const std::string& name,
                                                pf::Node* fileNode, pf::LayoutReader* reader)
{
    if (name == "container") return;
    pf::ScrollViewLoader::onHandlePropTypeSubFile(node, parent, name, fileNode, reader);
}

} // namespace kz
