#pragma once
// One of the world's nine layer nodes; remembers the offset the plane
// transitions shift it by to hold it still on screen.

#include "pf/scene/Node.h"

namespace vantelo_mzk {

class Layer : public pf::Node {
public:
    static Layer* create();

    virtual pf::Point getOffset() const { return m_offset; }
    void addOffset(const pf::Point& offset);

private:
    pf::Point m_offset;
};

} // namespace vantelo_mzk
