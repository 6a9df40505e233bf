#pragma once
// Builds one kind of node from a layout and applies its properties. Every
// property reaches a virtual handler of its type; a loader for a custom class
// derives from the loader of its base kind, overrides createNode and handles
// its own names before passing the rest on. Names nobody handles are logged.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <string>

namespace pf {

class LayoutReader;
class Node;
class SpriteFrame;

class NodeLoader : public Ref {
public:
    static NodeLoader* loader();

    NodeLoader() = default;

    // Builds the node before any of its properties or members is applied.
    virtual Node* createNode(Node* parent, LayoutReader* reader);

    // Values arrive resolved: units applied, images found, labels mapped.
    virtual void onHandlePropTypePosition(Node* node, Node* parent, const std::string& name, const Point& value,
                                          LayoutReader* reader);
    virtual void onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeScaleLock(Node* node, Node* parent, const std::string& name, const Point& value,
                                           LayoutReader* reader);
    virtual void onHandlePropTypeDegrees(Node* node, Node* parent, const std::string& name, float value,
                                         LayoutReader* reader);
    virtual void onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                                       LayoutReader* reader);
    // A number already multiplied by the resolution scale when the file asked for it.
    virtual void onHandlePropTypeFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                            LayoutReader* reader);
    virtual void onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                         LayoutReader* reader);
    // A named choice (alignment, direction) turned into its number.
    virtual void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                                LayoutReader* reader);
    virtual void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name, const Color3B& value,
                                        LayoutReader* reader);
    // Images named by sheet frame or by file; a file comes as a frame over the
    // whole texture, named after the file.
    virtual void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                             LayoutReader* reader);
    virtual void onHandlePropTypeString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                        LayoutReader* reader);
    virtual void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& value,
                                         LayoutReader* reader);
    virtual void onHandlePropTypeFntFile(Node* node, Node* parent, const std::string& name, const std::string& value,
                                         LayoutReader* reader);

    // A property naming another layout. parse reads it (the default loads it
    // with the same owner, relative to the reader's root path) and handle
    // applies the result, which may be null.
    virtual Node* parsePropTypeSubFile(Node* node, Node* parent, const std::string& fileName, LayoutReader* reader);
    virtual void onHandlePropTypeSubFile(Node* node, Node* parent, const std::string& name, Node* fileNode,
                                         LayoutReader* reader);

protected:
    // The one log line for a property no loader in the chain handles.
    void unexpectedProperty(Node* node, const std::string& name, const char* type) const;
};

} // namespace pf

// The static `loader()` of a loader class: a new, autoreleased instance.
#define PF_LOADER_FUNC(Type)                                                                                           \
    static Type* loader()                                                                                              \
    {                                                                                                                  \
        Type* instance = new Type();                                                                                   \
        instance->autorelease();                                                                                       \
        return instance;                                                                                               \
    }

// createNode through the class's own create().
#define PF_LOADER_CREATE_NODE(Type)                                                                                    \
    ::pf::Node* createNode(::pf::Node*, ::pf::LayoutReader*) override                                                  \
    {                                                                                                                  \
        return Type::create();                                                                                         \
    }
