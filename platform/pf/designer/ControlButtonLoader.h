/*
 * Declares the loader that extends LayerLoader with button properties. Each override takes one
 * value type, acts on the names it knows and hands the others to the base class, so a new button
 * property needs a branch in the override of its type.
 */
#pragma once
// Loader of the ControlButton kind. Per-state properties arrive named
// "<property>|<state>" (state normal, highlighted, disabled or selected).

#include "pf/designer/LayerLoader.h"

namespace pf {

class ControlButtonLoader : public LayerLoader {
public:
    PF_LOADER_FUNC(ControlButtonLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    // Serves the title text; the state is part of the name, as in "title|normal".
    void onHandlePropTypeString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& value,
                                 LayoutReader* reader) override;
    void onHandlePropTypeFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                    LayoutReader* reader) override;
    void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name, const Color3B& value,
                                LayoutReader* reader) override;
    // The frame is wrapped in a Scale9Sprite before it becomes a state's background.
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

} // namespace pf
