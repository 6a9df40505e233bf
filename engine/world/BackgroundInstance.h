#pragma once
// A background layer built in the world: its description, how far it has
// been filled and the node that shows it.

namespace pf {
class Node;
}

namespace vantelo_mzk {

class Background;

class BackgroundInstance {
public:
    BackgroundInstance(Background* background, int index);
    ~BackgroundInstance();

    BackgroundInstance(const BackgroundInstance&) = delete;
    BackgroundInstance& operator=(const BackgroundInstance&) = delete;

    Background* getBackground() const { return m_background; }
    pf::Node* getNode() const { return m_node; }
    // Retained.
    void setNode(pf::Node* node);

    // Length already filled from the layer's origin, in the layer's unscaled units.
    float total = 0.0f;

private:
    Background* m_background = nullptr;
    pf::Node* m_node = nullptr;
};

} // namespace vantelo_mzk
