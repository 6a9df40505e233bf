#pragma once
// Common base of the player and the level objects: a node that knows the
// world layer it lives on.

#include "pf/scene/Node.h"

namespace vantelo_mzk {

class Layer;

class Entity : public pf::Node {
public:
    virtual Layer* getLayer() const { return m_layer; }
    virtual void setLayer(Layer* layer) { m_layer = layer; }
    bool isMovable() const { return m_movable; }
    void setMovable(bool movable) { m_movable = movable; }

private:
    Layer* m_layer = nullptr;
    bool m_movable = false;
};

} // namespace vantelo_mzk
