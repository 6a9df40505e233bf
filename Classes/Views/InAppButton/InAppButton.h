#pragma once
// The currency button of the home overlay. An empty node until the home screens.

#include "pf/scene/Node.h"

class InAppButton : public pf::Node {
public:
    static InAppButton* create();
};
