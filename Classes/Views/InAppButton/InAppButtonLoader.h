#pragma once
// Designer loader of the currency button (class name "InAppButton").

#include "Views/InAppButton/InAppButton.h"

#include "pf/designer/NodeLoader.h"

class InAppButtonLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(InAppButtonLoader)
    PF_LOADER_CREATE_NODE(InAppButton)
};
