#pragma once
// Root of a displayed tree, window sized. The director runs one at a time.

#include "pf/scene/Node.h"

namespace pf {

class Scene : public Node {
public:
    static Scene* create();

    Scene();
    bool init() override;

    // Transitions hold the outgoing and incoming scenes themselves.
    virtual bool isTransition() const { return false; }
};

} // namespace pf
