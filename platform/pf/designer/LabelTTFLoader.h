/*
 * Declares the loader that adds text properties to NodeLoader. The overrides are divided by value
 * type, not by property, so both alignments share one handler and are told apart by name.
 */
#pragma once
// Loader of the LabelTTF kind: text, font, size, dimensions, alignments.

#include "pf/designer/NodeLoader.h"

namespace pf {

class LabelTTFLoader : public NodeLoader {
public:
    PF_LOADER_FUNC(LabelTTFLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& value,
                                 LayoutReader* reader) override;
    void onHandlePropTypeFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                    LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    // Takes "hAlign" and "vAlign"; the same number means different things for the two, such as 0
    // for left or for top.
    void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                        LayoutReader* reader) override;
};

} // namespace pf
