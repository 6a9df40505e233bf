/*
 * Stands in for a real display bridge so that a test can look at what a slot pushed to it. The
 * last transform, colour and container are kept for comparison, and counters tell how often the
 * matching calls came. Nothing is drawn and no node is attached anywhere.
 */
#pragma once
// A display bridge that only records what the slot asks of it.

#include "skeletal/display/IDisplayBridge.h"
#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Ref.h"
#include "pf/scene/Node.h"

namespace skeltest {

class FakeDisplayBridge : public skeletal::IDisplayBridge, public pf::Ref {
public:
    ~FakeDisplayBridge() override { dispose(); }

    bool getVisible() override { return visible; }
    void setVisible(bool v) override { visible = v; }
    pf::Node* getDisplay() override { return display; }
    void setDisplay(pf::Ref* object) override
    {
        auto* node = dynamic_cast<pf::Node*>(object);
        // The new node is retained before the old one is released, so setting the same node twice
        // cannot free it in between. An object that is not a node casts to null, which clears the
        // display.
        if (node) node->retain();
        pf::safeRelease(display);
        display = node;
    }
    void dispose() override { pf::safeRelease(display); }
    void updateTransform(const pf::AffineTransform& m, const skeletal::SkelTransform&) override
    {
        matrix = m;
        ++transformUpdates;
    }
    void updateColor(float aO, float rO, float gO, float bO, float aM, float rM, float gM, float bM) override
    {
        const float values[8] = {aO, rO, gO, bO, aM, rM, gM, bM};
        for (int i = 0; i < 8; ++i) color[i] = values[i];
        ++colorUpdates;
    }
    void addDisplay(pf::Node* c, int) override
    {
        // Held without a retain and left set by removeDisplay, so it shows the last container
        // given, not whether the display is still attached.
        container = c;
        ++adds;
    }
    void removeDisplay() override { ++removes; }

    bool visible = true;
    pf::Node* display = nullptr;
    pf::AffineTransform matrix;
    // Same order as the arguments of updateColor: four offsets, then four multipliers. The start
    // values change nothing: add 0, multiply by 1.
    float color[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    pf::Node* container = nullptr;
    int transformUpdates = 0;
    int colorUpdates = 0;
    int adds = 0;
    int removes = 0;
};

} // namespace skeltest
