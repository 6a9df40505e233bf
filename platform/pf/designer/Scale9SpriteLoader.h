#pragma once
// Loader of the NineSlice kind: the image and the size it stretches to.

#include "pf/designer/NodeLoader.h"

namespace pf {

class Scale9SpriteLoader : public NodeLoader {
public:
    PF_LOADER_FUNC(Scale9SpriteLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
};

} // namespace pf
