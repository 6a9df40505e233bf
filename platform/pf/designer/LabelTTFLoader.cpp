/*
 * Builds TTF labels and maps text, font, size, dimension and alignment properties to their
 * setters. Each handler first checks that the node is a LabelTTF and that the name is its own;
 * otherwise the call goes to NodeLoader.
 */
#include "pf/designer/LabelTTFLoader.h"

#include "pf/nodes/LabelTTF.h"

namespace pf {

Node* LabelTTFLoader::createNode(Node*, LayoutReader*)
{
    return LabelTTF::create();
}

void LabelTTFLoader::onHandlePropTypeString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                            LayoutReader* reader)
{
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "string")
        label->setString(value);
    else
        NodeLoader::onHandlePropTypeString(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name,
                                             const std::string& value, LayoutReader* reader)
{
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "fontName")
        label->setFontName(value);
    else
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                                LayoutReader* reader)
{
    // The value arrives with any resolution scaling already applied by the reader, so it is set as
    // it is.
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "fontSize")
        label->setFontSize(value);
    else
        NodeLoader::onHandlePropTypeFloatScale(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                          LayoutReader* reader)
{
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "dimensions")
        label->setDimensions(value);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                                    LayoutReader* reader)
{
    // The reader has already turned a label into a number, for example "center" into 1, and the
    // number is cast without a range check. The reader's label table and both alignment enums
    // therefore have to agree on their values.
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "hAlign")
        label->setHorizontalAlignment(static_cast<TextAlignment>(value));
    else if (label && name == "vAlign")
        label->setVerticalAlignment(static_cast<VerticalTextAlignment>(value));
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

} // namespace pf
