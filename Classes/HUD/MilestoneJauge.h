/*
 * Holds the gauge's child nodes and the two distances its filled share is worked out from. The
 * class is a node, which gives it update(), and a listener of the milestones manager, whose
 * callback moves it on to the next milestone. An owner that sets itself as the Delegate is told
 * when none is left. The node pointers are set in init() and not retained; the child list keeps
 * them alive.
 */
#pragma once
// The small bar of the permanent HUD that fills towards the next distance
// milestone, with that milestone's sign at its right end.

#include "Progression/MilestonesManagerListener.h"
#include "pf/scene/Node.h"

namespace pf {
class LabelTTF;
class ProgressTimer;
class Sprite;
} // namespace pf

class MilestoneJauge : public pf::Node, public MilestonesManagerListener {
public:
    class Delegate {
    public:
        // True when the owner had the gauge and took it away.
        virtual bool MilestoneJauge_noMoreMilestones() = 0;

    protected:
        // Protected and not virtual, so an owner cannot be deleted through a Delegate pointer.
        ~Delegate() = default;
    };

    // None when no milestone is left.
    static MilestoneJauge* create();

    MilestoneJauge();
    ~MilestoneJauge() override;
    // Fails when no milestone is left or when one of the six frames named below is not in the
    // sprite frame cache.
    bool init() override;

    virtual Delegate* getDelegate() const { return delegate; }
    virtual void setDelegate(Delegate* owner) { delegate = owner; }
    void milestonesManagerMilestonePassCallback(Milestone* milestone, vantelo_mzk::Object* sign) override;

    void setVisibleFalseNodeBorneFake();
    void update(float dt) override;

    // Read-only views for the status line and the tests.
    pf::ProgressTimer* getFillBar() const { return fillBar; }
    pf::Node* getSignNode() const { return signNode; }
    pf::Node* getPassedSignNode() const { return passedSignNode; }
    pf::LabelTTF* getSignLabel() const { return signLabel; }
    pf::LabelTTF* getPassedSignLabel() const { return passedSignLabel; }
    pf::Sprite* getFx1Sprite() const { return fx1Sprite; }
    pf::Sprite* getContainerWithSignSprite() const { return containerWithSignSprite; }
    pf::Sprite* getEmptyingBar() const { return emptyingBar; }
    bool isSignShaking() const { return signShaking; }

    static constexpr const char* kFrameContainer = "HUD-permanent-borne-container.png";
    static constexpr const char* kFrameContainerWithSign = "HUD-permanent-borne-containerWithBorne.png";
    static constexpr const char* kFrameBar = "HUD-permanent-borne-jauge.png";
    static constexpr const char* kFrameSign = "HUD-permanent-borne.png";
    static constexpr const char* kFrameFx1 = "HUD-permanent-borne-fx1.png";
    static constexpr const char* kFrameFx2 = "HUD-permanent-borne-fx2.png";

private:
    void buildSign(pf::Node* node, pf::LabelTTF** label, int distance);

    pf::Sprite* containerSprite = nullptr;
    pf::Sprite* containerWithSignSprite = nullptr;
    pf::ProgressTimer* fillBar = nullptr;
    pf::Node* signNode = nullptr;
    pf::Sprite* signSprite = nullptr;
    pf::LabelTTF* signLabel = nullptr;
    pf::Node* passedSignNode = nullptr;
    pf::Sprite* passedSignSprite = nullptr;
    pf::LabelTTF* passedSignLabel = nullptr;
    pf::Sprite* fx1Sprite = nullptr;
    pf::Sprite* fx2Sprite = nullptr;
    pf::Sprite* emptyingBar = nullptr;
    // Start of the current stretch: 0 at first, then the distance of the milestone passed last.
    int previousDistance = 0;
    bool signShaking = false;
    float nextDistance = 0.0f;
    // Not retained, so the owner has to clear it or outlive the gauge; null means nobody is told.
    Delegate* delegate = nullptr;
};
