#pragma once
// The home overlay's menu bar. An empty node until the home screens.

#include "pf/scene/Node.h"

class MenuNode : public pf::Node {
public:
    static MenuNode* create();
};
