/*
 * Declares the gradient loader on top of LayerColorLoader. Besides colours and opacities it takes
 * the gradient's vector, and each override passes names it does not know to the base class.
 */
#pragma once
// Loader of the LayerGradient kind: start and end colours and opacities.

#include "pf/designer/LayerColorLoader.h"

namespace pf {

class LayerGradientLoader : public LayerColorLoader {
public:
    PF_LOADER_FUNC(LayerGradientLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name, const Color3B& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                              LayoutReader* reader) override;
    void onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                               LayoutReader* reader) override;
};

} // namespace pf
