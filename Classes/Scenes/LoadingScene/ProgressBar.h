#pragma once
// The loading scene's bar: a frame and a fill centred on the node, filling
// from the left edge, easing towards its target and never moving back.

#include "pf/scene/Node.h"

namespace pf {
class LayerColor;
}

class ProgressBar : public pf::Node {
public:
    static ProgressBar* create();
    virtual bool initWithSize(const pf::Size& size, float border);
    void setProgress(float fraction);
    float getFillScale() const;

private:
    pf::LayerColor* m_fill = nullptr;
};
