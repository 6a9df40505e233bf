#pragma once
// The daily challenge popup: today's goal, the five day blocks of the streak
// with their coin rewards, today's progress and the countdown to the end of
// the challenge, ticking every second while it is open.

#include "KZPopup.h"
#include "KZPopupProtocol.h"

#include "pf/base/Geometry.h"

namespace pf {
class LabelTTF;
class Menu;
class Sprite;
} // namespace pf

class DailyChallengePopup : public kz::KZPopup, public kz::KZPopupProtocol {
public:
    static constexpr const char* kDesignerFile = "DailyChallengePopup.ccbi";
    static constexpr const char* kDesignerClass = "DailyChallengePopup";
    static constexpr int kDays = 5;

    PF_CREATE_FUNC(DailyChallengePopup)
    // Not shown; null (logged) when the layout gives no popup.
    static DailyChallengePopup* createDailyChallengePopup();

    DailyChallengePopup() = default;
    ~DailyChallengePopup() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    void onEnter() override;
    void closePopup(kz::KZPopup* popup) override;
    using kz::KZPopup::closePopup;

    void refreshPopup(pf::Ref* sender = nullptr);
    void tick(float dt = 0.0f);

    pf::LabelTTF* getTitleLbl() const { return titleLbl; }
    pf::LabelTTF* getCollectItems() const { return collectItems; }
    pf::LabelTTF* getTimer() const { return timer; }
    pf::Sprite* getHeaderImg() const { return headerImg; }
    pf::Sprite* getArrowImg() const { return arrowImg; }
    pf::Node* getRewardC1() const { return rewardC1; }
    pf::Node* getDayContainer(int day) const;

private:
    void refreshDayBlock(pf::Node* block, int number, int day);

    pf::Menu* btClose = nullptr;
    pf::LabelTTF* titleLbl = nullptr;
    pf::LabelTTF* collectItems = nullptr;
    pf::LabelTTF* timer = nullptr;
    pf::Sprite* headerImg = nullptr;
    pf::Sprite* arrowImg = nullptr;
    pf::Sprite* gradientIconImg = nullptr;
    pf::Node* rewardC1 = nullptr;
    pf::Node* containerPopup = nullptr;
    pf::Node* dayContainers[kDays] = {};
    pf::Color3B nameColor;
    pf::Color3B currentColor;
    pf::Color3B otherColor;
};
