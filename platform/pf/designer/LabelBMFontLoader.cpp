/*
 * Builds bitmap-font labels and applies their text, font file and alignment. The label starts
 * empty and is set up again when the font file arrives, keeping what it already holds; other names
 * go to NodeLoader.
 */
#include "pf/designer/LabelBMFontLoader.h"

#include "pf/base/Log.h"
#include "pf/nodes/LabelBMFont.h"

namespace pf {

Node* LabelBMFontLoader::createNode(Node*, LayoutReader*)
{
    // The font file is a property, so the label starts without metrics.
    auto* label = new LabelBMFont();
    // Hands the reference from new to the autorelease pool, so the caller gets a label it does not
    // have to release.
    label->autorelease();
    return label;
}

void LabelBMFontLoader::onHandlePropTypeString(Node* node, Node* parent, const std::string& name,
                                               const std::string& value, LayoutReader* reader)
{
    auto* label = dynamic_cast<LabelBMFont*>(node);
    if (label && name == "string")
        label->setString(value);
    else
        NodeLoader::onHandlePropTypeString(node, parent, name, value, reader);
}

void LabelBMFontLoader::onHandlePropTypeFntFile(Node* node, Node* parent, const std::string& name,
                                                const std::string& value, LayoutReader* reader)
{
    auto* label = dynamic_cast<LabelBMFont*>(node);
    if (!label || name != "fntFile") {
        NodeLoader::onHandlePropTypeFntFile(node, parent, name, value, reader);
        return;
    }
    // A copy, so the text passed in does not refer to the label's own string while the label is
    // being set up again. Width and alignment are carried over in the same way.
    const std::string text = label->getString();
    if (!label->initWithString(text, value, label->getWidth(), label->getAlignment()))
        log("pf: layout: bitmap font '%s' could not be read", value.c_str());
}

void LabelBMFontLoader::onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                                       LayoutReader* reader)
{
    auto* label = dynamic_cast<LabelBMFont*>(node);
    if (label && name == "hAlign")
        label->setAlignment(static_cast<TextAlignment>(value));
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

} // namespace pf
