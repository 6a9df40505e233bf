#pragma once
// The best-distance badge. An empty node until the home screens draw it.

#include "pf/scene/Node.h"

class BestScore : public pf::Node {
public:
    static BestScore* create();
    static BestScore* createBestScoreNode();

    void setDisplayType(int type) { m_displayType = type; }
    int getDisplayType() const { return m_displayType; }

private:
    int m_displayType = 0;
};
