#pragma once
// The celebration shown over the run when a distance milestone is passed;
// when it ends it gives the run back (track clearing, distance, truck).

#include "HUD/HUD.h"

class Milestone;
namespace pf {
class LabelBMFont;
class LabelTTF;
class ParticleSystem;
} // namespace pf
namespace vantelo_mzk {
class Object;
class ParticleModel;
} // namespace vantelo_mzk

class HUDMileStone : public HUD {
public:
    static constexpr const char* kSheet = "HUD_milestone.plist";

    static HUDMileStone* create(Milestone* milestone, vantelo_mzk::Object* sign);

    ~HUDMileStone() override;
    using HUD::init;
    bool init(Milestone* passed);

    void start() override {}
    void stop() override {}
    void update(float dt) override;

    // Read-only views for the status line and the tests.
    int getPhase() const { return phase; }
    pf::LabelBMFont* getCongratsLabel() const { return congratsLabel; }
    pf::LabelBMFont* getNextMilestoneLabel() const { return nextMilestoneLabel; }
    pf::Node* getMilestoneNode() const { return milestoneNode; }

private:
    void runStep();
    void animateAccelerator();
    void buildSign(const char* text);
    void addGiftAndHat();
    pf::LabelTTF* makeLabel(const char* text) const;

    float stepDelay = 0.0f;
    float stepElapsed = 0.0f;
    float scale = 1.0f;
    int phase = 1;
    pf::LabelBMFont* congratsLabel = nullptr;
    pf::LabelTTF* acceleratorLabel = nullptr;
    pf::LabelBMFont* nextMilestoneLabel = nullptr;
    Milestone* milestone = nullptr;
    pf::ParticleSystem* lastParticle = nullptr;
    pf::Node* milestoneNode = nullptr;
    vantelo_mzk::ParticleModel* starModel = nullptr;
};
