#pragma once
// Loader of the Sprite kind: the image ("frame" or "file") and flips.

#include "pf/designer/NodeLoader.h"

namespace pf {

class SpriteLoader : public NodeLoader {
public:
    PF_LOADER_FUNC(SpriteLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

} // namespace pf
