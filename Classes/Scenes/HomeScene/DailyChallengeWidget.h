#pragma once
// The home overlay's daily-challenge widget. An empty node until the home screens.

#include "pf/scene/Node.h"

class DailyChallengeWidget : public pf::Node {
public:
    static DailyChallengeWidget* create();
};
