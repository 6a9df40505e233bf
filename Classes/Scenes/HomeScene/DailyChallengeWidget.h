#pragma once
// The daily-challenge button of the home overlay: today's icon and progress.
// Touched, it opens the daily popup, or the reward event once today's
// challenge is completed and not yet paid.

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/scene/Node.h"

namespace pf {
class LabelTTF;
class MenuItemSprite;
class Sprite;
} // namespace pf

class DailyChallengeWidget : public pf::Node, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    static constexpr const char* kDesignerFile = "DailyChallengeWidget.ccbi";
    static constexpr const char* kDesignerClass = "DailyChallengeWidget";

    static DailyChallengeWidget* create();
    // Read from its own layout (the home overlay carries its copy inline).
    static DailyChallengeWidget* createDailyChallengeWidget();

    DailyChallengeWidget() = default;
    ~DailyChallengeWidget() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    void refreshDailyChalenge(pf::Ref* sender = nullptr);
    // The menu item's handler ("showDailyChalenge").
    void displayDailyChalenge(pf::Ref* sender);

    pf::Sprite* getImgDailyChallenge() const { return imgDailyChallenge; }
    pf::LabelTTF* getLablDailyChallenge() const { return lablDailyChallenge; }
    pf::Node* getNodeDailyChallenge() const { return nodeDailyChallenge; }
    pf::MenuItemSprite* getImgBtDailyChallenge() const { return imgBtDailyChallenge; }

private:
    pf::Sprite* imgDailyChallenge = nullptr;
    pf::LabelTTF* lablDailyChallenge = nullptr;
    pf::Node* nodeDailyChallenge = nullptr;
    pf::MenuItemSprite* imgBtDailyChallenge = nullptr;
};
