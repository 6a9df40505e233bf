#pragma once
// The end-of-run screen. An empty scene until the results screens come.

#include "pf/scene/Scene.h"

class ResultsScene : public pf::Scene {
public:
    static ResultsScene* create();
};
