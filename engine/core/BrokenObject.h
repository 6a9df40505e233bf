#pragma once
// A centred node of a given size, kept for content that shows broken pieces.

#include "pf/scene/Node.h"

namespace pf {
class Texture2D;
}

namespace vantelo_mzk {

class BrokenObject : public pf::Node {
public:
    // The texture is accepted for the callers' sake but not drawn.
    static BrokenObject* create(pf::Texture2D* texture, const pf::Size& size);
    using pf::Node::init;
    bool init(pf::Texture2D* texture, const pf::Size& size);
};

} // namespace vantelo_mzk
