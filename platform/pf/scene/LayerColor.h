#pragma once
// A solid rectangle of colour, its lower-left corner at its position. Its
// opacity is the colour's alpha.

#include "pf/scene/Layer.h"
#include "pf/scene/RGBANode.h"

namespace pf {

class LayerColor : public RGBANode<Layer> {
public:
    // Transparent black, window sized.
    static LayerColor* create();
    // Window sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    std::string description() const override;
};

} // namespace pf
