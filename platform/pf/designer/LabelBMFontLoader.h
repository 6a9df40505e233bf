#pragma once
// Loader of the LabelBMFont kind: text and bitmap-font file. The label is
// built empty and takes its font when "fntFile" is applied.

#include "pf/designer/NodeLoader.h"

namespace pf {

class LabelBMFontLoader : public NodeLoader {
public:
    PF_LOADER_FUNC(LabelBMFontLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeFntFile(Node* node, Node* parent, const std::string& name, const std::string& value,
                                 LayoutReader* reader) override;
    void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                        LayoutReader* reader) override;
};

} // namespace pf
