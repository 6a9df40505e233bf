#pragma once
// A plain colour-and-opacity group node for the designer files: its opacity
// (and any fade of it) reaches its children.

#include "pf/scene/NodeRGBA.h"

class BNodeRGBA : public pf::NodeRGBA {
public:
    static constexpr const char* kDesignerClass = "BNodeRGBA";

    static BNodeRGBA* create();
    bool init() override;
};
