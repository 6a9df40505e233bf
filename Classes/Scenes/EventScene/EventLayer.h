#pragma once
// The content of one event scene, read from "EventLayer.ccbi": the level-up
// with its reward lottery, the beaten friend, the new best distance, the
// missions of the run, the daily challenge won and the milestone rewards.
// Continue leads on through the chain; Share posts the event first.

#include "Progression/Milestone.h"
#include "Run/Mushroom.h"
#include "Scenes/NamedMembers.h"
#include "Economy/Suit.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/nodes/Control.h"
#include "pf/scene/Layer.h"

#include <string>

namespace pf {
class ControlButton;
class LabelTTF;
class Sprite;
} // namespace pf

class BackgroundShare;

// The event shown (0 level up, 1 friend beaten, 2 first in ranking, 3 new
// best distance, 4 missions, 5 daily challenge, 6 milestone rewards).
using EventLayerType = int;
// Who opened the scene (0 missions view, 1 nobody, 2 mission manager, 3 daily
// widget, 4 the results screen and the chain itself).
using EventFrom = int;

class EventLayer : public pf::Layer, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    // A reward text and its amount, handed to setTextValue by the timelines.
    class EventLayerObject : public pf::Ref {
    public:
        static EventLayerObject* create(const std::string& text, int value);
        const std::string& getText() const { return m_text; }
        int getValue() const { return m_value; }

    private:
        std::string m_text;
        int m_value = 0;
    };

    static constexpr const char* kDesignerFile = "EventLayer.ccbi";
    static constexpr const char* kDesignerClass = "EventLayer";
    static constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";
    static constexpr const char* kSignFont = "data/fonts/impact.ttf";
    static constexpr const char* kShareLoadId = "ShareLoad";
    static constexpr int kShareFallbackTag = 500;
    static constexpr float kShareFallbackSeconds = 10.0f;
    static constexpr int kSmokeTag = 114;
    static constexpr int kChestTag = 555;

    static EventLayer* create();

    EventLayer();
    ~EventLayer() override;

    bool init() override;
    bool initWithType(EventLayerType type);

    virtual EventLayerType getTypeEvent() const { return m_type; }
    virtual void setTypeEvent(EventLayerType type) { m_type = type; }
    virtual EventFrom getEventFrom() const { return m_from; }
    virtual void setEventFrom(EventFrom from) { m_from = from; }
    virtual pf::ControlButton* getBtShare() const { return btShare; }
    virtual void setBtShare(pf::ControlButton* button);
    virtual pf::ControlButton* getBtPlay() const { return btPlay; }
    virtual void setBtPlay(pf::ControlButton* button);
    virtual pf::Node* getLvlUpContainer() const { return lvlUpContainer; }
    virtual void setLvlUpContainer(pf::Node* node);
    virtual pf::Node* getFriendBeatenContainer() const { return friendBeatenContainer; }
    virtual void setFriendBeatenContainer(pf::Node* node);
    virtual pf::Node* getFirstRankingContainer() const { return firstRankingContainer; }
    virtual void setFirstRankingContainer(pf::Node* node);
    virtual pf::Node* getBestScoreContainer() const { return bestScoreContainer; }
    virtual void setBestScoreContainer(pf::Node* node);
    virtual pf::Node* getChallengeCompletedContainer() const { return challengeCompletedContainer; }
    virtual void setChallengeCompletedContainer(pf::Node* node);
    virtual pf::Sprite* getImgHalo() const { return imgHalo; }
    virtual void setImgHalo(pf::Sprite* sprite);
    virtual pf::Node* getContainerTitle() const { return containerTitle; }
    virtual void setContainerTitle(pf::Node* node);
    virtual pf::LabelTTF* getFirstTitleLbl() const { return firstTitleLbl; }
    virtual void setFirstTitleLbl(pf::LabelTTF* label);
    virtual pf::LabelTTF* getLegendLbl() const { return legendLbl; }
    virtual void setLegendLbl(pf::LabelTTF* label);
    virtual pf::ControlButton* getBtCloseNext() const { return btCloseNext; }
    virtual void setBtCloseNext(pf::ControlButton* button);
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    void refreshEvent();
    void closeEventAction();
    void closeEventFromButton(pf::Ref* sender, pf::ControlEvent event);
    void shareAndContinue(pf::Ref* sender, pf::ControlEvent event);
    void shareSucceeded(pf::Ref* text);
    bool isLeaving() const { return m_leaving; }
    BackgroundShare* getVeil() const { return m_veil; }
    float getRewardDelay() const { return m_rewardDelay; }

    // Friend beaten and daily challenge (each part starts from the end of the previous one).
    void loadFriendPicture();
    void showMissions();
    void launchFirstPartFriendBeatenAnimation();
    void launchSecondPartFriendBeatenAnimation();
    void launchThirdPartFriendBeatenAnimation();
    void launchFirstPartChallengeCompletedAnimation();
    void launchSecondPartChallengeCompletedAnimation();
    void launchThirdPartChallengeCompletedAnimation();

    // Level up.
    void launchPartMissionCompleted();
    void animMissionBones(float delay, int amount);
    void animMissionCoins(float delay, int amount);
    void animMissionMushroom(float delay, int quantity, Mushroom::MushroomType type);
    void animLevelUpPuzzleShark(float delay);
    void setVisibleTrueGiftMission();
    void setVisibleFalseGiftMission();
    void setTextValue(pf::Ref* object);

    // Milestone rewards.
    void setTextDistanceMilestone(pf::Ref* text);
    void animSuit(float delay, Suit::SuitIdentifier suit);
    void animMilestone(float delay);
    void animMilestoneCoins(float delay, int amount);
    void animMilestoneBones(float delay, int amount);
    void animMilestoneMushroom(float delay, int quantity, Mushroom::MushroomType type);
    void animMilestonePuzzleShark(float delay);
    void setVisibleTrueGift();
    void setVisibleFalseGift();
    void setOpacityBim1();
    void setSwapCadenas();
    void displayNewBorne();

    // The reward the lottery gives for a draw r (0..99) at a level with
    // `pieces` shark pieces owned; ten-day draws are the caller's.
    enum LotteryReward { kRewardBones, kRewardCoins4000, kRewardCoins2000, kRewardMushroom, kRewardPiece };
    struct LotteryOutcome {
        LotteryReward reward;
        int mushroomType; // for kRewardMushroom, 1 to 3
    };
    static LotteryOutcome drawReward(int level, int r, int pieces);
    static int tenDayValue(int level);

    pf::LabelTTF* label(const std::string& memberName) const;
    pf::Sprite* sprite(const std::string& memberName) const;
    pf::Node* node(const std::string& memberName) const;

private:
    void refreshFriendBeaten();
    void refreshBestScore();
    void refreshMissions();
    void refreshDailyChallenge();
    void refreshLevelUp();
    void refreshMilestones();
    void restoreAfterRefusedShare();
    // The share button with its two captions.
    void showShareButtons(bool visible);
    void removeVeil();
    void runShareFallback();
    pf::Sprite* addSmoke(pf::Node* container, pf::Node* at, bool scaled);
    void rewardText(pf::LabelTTF* text, float delay, const std::string& caption, int value, float hold);
    void flyToSlot(pf::Sprite* icon, float delay, const pf::Point& slot);
    void addChest(int day);
    void bob(pf::Node* target, float amplitude, float seconds);

    EventLayerType m_type = 3;
    EventFrom m_from = 0;
    float m_gameScale = 1.0f;
    float m_rewardDelay = 0.0f;
    float m_titleHomeX = 0.0f;
    float m_legendHomeX = 0.0f;
    bool m_leaving = false;
    bool m_refreshed = false;
    BackgroundShare* m_veil = nullptr;

    pf::LabelTTF* firstTitleLbl = nullptr;
    pf::LabelTTF* legendLbl = nullptr;
    pf::Node* containerTitle = nullptr;
    pf::Sprite* imgHalo = nullptr;
    pf::ControlButton* btShare = nullptr;
    pf::ControlButton* btCloseNext = nullptr;
    pf::ControlButton* btPlay = nullptr;
    pf::Node* lvlUpContainer = nullptr;
    pf::Node* friendBeatenContainer = nullptr;
    pf::Node* firstRankingContainer = nullptr;
    pf::Node* bestScoreContainer = nullptr;
    pf::Node* challengeCompletedContainer = nullptr;
    // The other members, by name: labels, sprites and plain nodes.
    using Bound = NamedMembers::Entry;
    static constexpr int kBoundCount = 46;
    Bound m_bound[kBoundCount];
};
