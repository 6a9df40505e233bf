#pragma once
// The best-distance badge: the best distance ever run, " %im", beside two
// word labels. On the home overlay and in the in-run HUD when the run ends.

#include "pf/designer/MemberAssigner.h"
#include "pf/scene/Node.h"

namespace pf {
class LabelTTF;
}

class BestScore : public pf::Node, public pf::MemberAssigner {
public:
    static constexpr const char* kDesignerFile = "BestScore.ccbi";
    static constexpr const char* kDesignerClass = "BestScore";

    static BestScore* create();
    // Read from its layout for a 150 x 50 area times the game scale; not on
    // the stage yet. Null (logged) when the layout gives none.
    static BestScore* createBestScoreNode();

    BestScore() = default;
    ~BestScore() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    void onEnter() override;

    void refreshBestScore(pf::Ref* sender = nullptr);
    // Every type shows white labels.
    void setDisplayType(int type);
    int getDisplayType() const { return m_displayType; }

    pf::LabelTTF* getBestWordLbl() const { return bestWordLbl; }
    pf::LabelTTF* getScoreWordLbl() const { return scoreWordLbl; }
    pf::LabelTTF* getBestScoreLbl() const { return bestScoreLbl; }

private:
    int m_displayType = 0;
    pf::LabelTTF* bestWordLbl = nullptr;
    pf::LabelTTF* scoreWordLbl = nullptr;
    pf::LabelTTF* bestScoreLbl = nullptr;
};
