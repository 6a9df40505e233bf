/*
 * Supplies the base behaviour for node properties: each handler compares the property name with
 * the few it knows, calls the matching setter, and otherwise logs the name with its value type.
 * Derived loaders try their own names first and call these handlers last, so a name that reaches
 * the log was refused along the whole chain. Handlers keep no state between calls; everything they
 * need comes in as arguments.
 */
#include "pf/designer/NodeLoader.h"

#include "pf/base/Log.h"
#include "pf/designer/LayoutReader.h"
#include "pf/scene/Node.h"
#include "pf/scene/RGBAProtocol.h"

namespace pf {

// The instance is autoreleased, so a caller that wants to keep it must retain it, as the library
// does on registration.
NodeLoader* NodeLoader::loader()
{
    auto* instance = new NodeLoader();
    instance->autorelease();
    return instance;
}

Node* NodeLoader::createNode(Node*, LayoutReader*)
{
    return Node::create();
}

// Only logs, so loading carries on after an unknown property. A null node is accepted here, while
// the handlers that call setters need a real one.
void NodeLoader::unexpectedProperty(Node* node, const std::string& name, const char* type) const
{
    log("pf: layout: property '%s' (%s) ignored on %s", name.c_str(), type,
        node ? node->description().c_str() : "no node");
}

void NodeLoader::onHandlePropTypePosition(Node* node, Node*, const std::string& name, const Point& value, LayoutReader*)
{
    if (name == "position")
        node->setPosition(value);
    else
        unexpectedProperty(node, name, "position");
}

void NodeLoader::onHandlePropTypePoint(Node* node, Node*, const std::string& name, const Point& value, LayoutReader*)
{
    if (name == "anchorPoint")
        node->setAnchorPoint(value);
    else
        unexpectedProperty(node, name, "point");
}

void NodeLoader::onHandlePropTypeSize(Node* node, Node*, const std::string& name, const Size& value, LayoutReader*)
{
    if (name == "contentSize")
        node->setContentSize(value);
    else
        unexpectedProperty(node, name, "size");
}

void NodeLoader::onHandlePropTypeScaleLock(Node* node, Node*, const std::string& name, const Point& value,
                                           LayoutReader*)
{
    // The point carries two factors rather than a place: (2, 0.5) doubles the width and halves the
    // height.
    if (name == "scale") {
        node->setScaleX(value.x);
        node->setScaleY(value.y);
    } else {
        unexpectedProperty(node, name, "scale");
    }
}

void NodeLoader::onHandlePropTypeDegrees(Node* node, Node*, const std::string& name, float value, LayoutReader*)
{
    if (name == "rotation")
        node->setRotation(value);
    else
        unexpectedProperty(node, name, "degrees");
}

// The base node takes no float property, so a call that gets here is one that no derived loader
// handled.
void NodeLoader::onHandlePropTypeFloat(Node* node, Node*, const std::string& name, float, LayoutReader*)
{
    unexpectedProperty(node, name, "float");
}

void NodeLoader::onHandlePropTypeFloatScale(Node* node, Node*, const std::string& name, float, LayoutReader*)
{
    unexpectedProperty(node, name, "scaled float");
}

void NodeLoader::onHandlePropTypeInteger(Node* node, Node*, const std::string& name, int value, LayoutReader*)
{
    if (name == "tag")
        node->setTag(value);
    else if (name == "z")
        node->setZOrder(value);
    else
        unexpectedProperty(node, name, "integer");
}

void NodeLoader::onHandlePropTypeIntegerLabeled(Node* node, Node*, const std::string& name, int, LayoutReader*)
{
    unexpectedProperty(node, name, "choice");
}

void NodeLoader::onHandlePropTypeCheck(Node* node, Node*, const std::string& name, bool value, LayoutReader*)
{
    // Null for a node without the colour interface; the two cascade names then fall through to the
    // log instead of being applied.
    auto* rgba = dynamic_cast<RGBAProtocol*>(node);
    if (name == "visible")
        node->setVisible(value);
    else if (name == "ignoreAnchorPointForPosition")
        node->ignoreAnchorPointForPosition(value);
    else if (name == "cascadeOpacity" && rgba)
        rgba->setCascadeOpacityEnabled(value);
    else if (name == "cascadeColor" && rgba)
        rgba->setCascadeColorEnabled(value);
    else
        unexpectedProperty(node, name, "check");
}

void NodeLoader::onHandlePropTypeByte(Node* node, Node*, const std::string& name, unsigned char value, LayoutReader*)
{
    // Opacity depends on the interface, not on a node class, so a node of any kind that implements
    // it is served here.
    auto* rgba = dynamic_cast<RGBAProtocol*>(node);
    if (name == "opacity" && rgba)
        rgba->setOpacity(value);
    else
        unexpectedProperty(node, name, "byte");
}

void NodeLoader::onHandlePropTypeColor3(Node* node, Node*, const std::string& name, const Color3B& value, LayoutReader*)
{
    auto* rgba = dynamic_cast<RGBAProtocol*>(node);
    if (name == "color" && rgba)
        rgba->setColor(value);
    else
        unexpectedProperty(node, name, "colour");
}

void NodeLoader::onHandlePropTypeSpriteFrame(Node* node, Node*, const std::string& name, SpriteFrame*, LayoutReader*)
{
    unexpectedProperty(node, name, "image");
}

void NodeLoader::onHandlePropTypeString(Node* node, Node*, const std::string& name, const std::string&, LayoutReader*)
{
    unexpectedProperty(node, name, "string");
}

void NodeLoader::onHandlePropTypeFontTTF(Node* node, Node*, const std::string& name, const std::string&, LayoutReader*)
{
    unexpectedProperty(node, name, "font");
}

void NodeLoader::onHandlePropTypeFntFile(Node* node, Node*, const std::string& name, const std::string&, LayoutReader*)
{
    unexpectedProperty(node, name, "bitmap font");
}

// The content size passed on is the one the node has at this moment, so a size property must be
// applied before this one to count.
Node* NodeLoader::parsePropTypeSubFile(Node* node, Node*, const std::string& fileName, LayoutReader* reader)
{
    // An empty name means no sub-file: the reader is not called, and the handler that gets the
    // result must accept null.
    if (fileName.empty()) return nullptr;
    // The two parts are joined without a separator, so the root path has to end in its own: "ui/"
    // and "list" give "ui/list".
    return reader->readNodeGraphFromFile(reader->getRootPath() + fileName, reader->getOwner(), node->getContentSize());
}

// Does not attach the loaded node; a loader that wants it must override this and take it.
void NodeLoader::onHandlePropTypeSubFile(Node* node, Node*, const std::string& name, Node*, LayoutReader*)
{
    unexpectedProperty(node, name, "sub-file");
}

} // namespace pf
