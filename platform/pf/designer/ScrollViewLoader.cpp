/*
 * Creates a scroll view and maps its size, direction, bounce and container properties onto it,
 * passing the rest to LayerLoader. The container takes two steps: the parse method loads the file
 * against the view size, then the handler installs the result. The view size must therefore be
 * applied before the container file is read.
 */
#include "pf/designer/ScrollViewLoader.h"

#include "pf/designer/LayoutReader.h"
#include "pf/lists/ScrollView.h"

namespace pf {

Node* ScrollViewLoader::createNode(Node*, LayoutReader*)
{
    return ScrollView::create();
}

void ScrollViewLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                            LayoutReader* reader)
{
    // A scroll view's own content size is its container's, so the designer's
    // size of the node is the view size.
    auto* view = dynamic_cast<ScrollView*>(node);
    // Both names set the same value, so the later one wins. "contentSize" must be caught here, or
    // the base loader would set the node's content size instead.
    if (view && (name == "contentSize" || name == "viewSize"))
        view->setViewSize(value);
    else
        LayerLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                                      LayoutReader* reader)
{
    auto* view = dynamic_cast<ScrollView*>(node);
    // The number is cast without a range check, so it must already be a value of
    // ScrollViewDirection.
    if (view && name == "direction")
        view->setDirection(static_cast<ScrollViewDirection>(value));
    else
        LayerLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                             LayoutReader* reader)
{
    auto* view = dynamic_cast<ScrollView*>(node);
    if (view && name == "bounces")
        view->setBounceable(value);
    else
        LayerLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

Node* ScrollViewLoader::parsePropTypeSubFile(Node* node, Node* parent, const std::string& fileName,
                                             LayoutReader* reader)
{
    // The view's content size is its container's, still empty here: the
    // container file's percentages refer to the view size instead.
    auto* view = dynamic_cast<ScrollView*>(node);
    // An empty name goes to the base method too, which is expected to give null.
    if (!view || fileName.empty()) return LayerLoader::parsePropTypeSubFile(node, parent, fileName, reader);
    // With a view size of 300 by 200, a root node 50 percent wide in the container file comes out
    // 150 wide, whatever the view's content size is.
    return reader->readNodeGraphFromFile(reader->getRootPath() + fileName, reader->getOwner(), view->getViewSize());
}

void ScrollViewLoader::onHandlePropTypeSubFile(Node* node, Node* parent, const std::string& name, Node* fileNode,
                                               LayoutReader* reader)
{
    auto* view = dynamic_cast<ScrollView*>(node);
    if (view && name == "container") {
        // A null result keeps the container the view already has. The name still counts as
        // handled, so nothing is logged.
        if (fileNode) view->setContainer(fileNode);
    } else {
        LayerLoader::onHandlePropTypeSubFile(node, parent, name, fileNode, reader);
    }
}

} // namespace pf
