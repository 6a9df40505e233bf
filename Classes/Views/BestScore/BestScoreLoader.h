/*
 * Lets a layout reader build BestScore nodes once registered under their designer class name.
 */
#pragma once
// Designer loader of "BestScore".

#include "Views/BestScore/BestScore.h"

#include "pf/designer/NodeLoader.h"

class BestScoreLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(BestScoreLoader)
    PF_LOADER_CREATE_NODE(BestScore)
};
