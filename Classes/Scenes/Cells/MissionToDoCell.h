#pragma once
// One row of the missions banners: a current mission before a run, or the
// in-run notice of a completed mission or of the daily challenge's progress.
// Built from "MissionToDoCell.ccbi".

#include "pf/designer/MemberAssigner.h"
#include "pf/lists/TableViewCell.h"

#include <string>

class BimMission;

namespace pf {
class LabelTTF;
class LayerColor;
class Sprite;
class String;
} // namespace pf

class MissionToDoCell : public pf::TableViewCell, public pf::MemberAssigner {
public:
    static constexpr const char* kDesignerFile = "MissionToDoCell.ccbi";
    static constexpr const char* kDesignerClass = "MissionToDoCell";

    static MissionToDoCell* create();

    MissionToDoCell() = default;
    ~MissionToDoCell() override;

    void setMission(BimMission* mission);
    BimMission* getMission() const { return m_mission; }
    // A completed mission (success) shows the star, the tick and the empty
    // star slot; otherwise today's challenge icon with the tick (done) or the
    // progress text.
    void setNotification(bool success, bool done, const std::string& title, const std::string& progress);
    // Null texts count as empty.
    void setNotification(bool success, bool done, pf::String* title, pf::String* progress);

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    pf::LayerColor* getBg() const { return bg; }
    pf::LabelTTF* getNameLbl() const { return nameLbl; }
    pf::LabelTTF* getCurrentState() const { return currentState; }
    pf::Sprite* getStarSucc() const { return starSucc; }
    pf::Sprite* getCocheSucc() const { return cocheSucc; }
    pf::Sprite* getStarEmpty() const { return starEmpty; }
    pf::Sprite* getImgDaily() const { return imgDaily; }

private:
    pf::LayerColor* bg = nullptr;
    pf::LabelTTF* nameLbl = nullptr;
    pf::LabelTTF* currentState = nullptr;
    pf::Sprite* starSucc = nullptr;
    pf::Sprite* cocheSucc = nullptr;
    pf::Sprite* starEmpty = nullptr;
    pf::Sprite* imgDaily = nullptr;
    // Owned by the mission manager's data source.
    BimMission* m_mission = nullptr;
};
