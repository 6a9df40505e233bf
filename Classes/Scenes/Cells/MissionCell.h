#pragma once
// One row of the missions view: the mission's text and progress, and the
// success star that pops up on it once the mission is done. Built from
// "MissionCell.ccbi".

#include "pf/designer/MemberAssigner.h"
#include "pf/lists/TableViewCell.h"

class BimMission;
class MissionsView;

namespace pf {
class LabelTTF;
class LayerColor;
class Sprite;
} // namespace pf

class MissionCell : public pf::TableViewCell, public pf::MemberAssigner {
public:
    static constexpr const char* kDesignerFile = "MissionCell.ccbi";
    static constexpr const char* kDesignerClass = "MissionCell";

    static MissionCell* create();

    MissionCell() = default;
    ~MissionCell() override;

    virtual bool getStarIsAppear() const { return starIsAppear; }
    virtual void setStarIsAppear(bool appeared) { starIsAppear = appeared; }
    virtual pf::LabelTTF* getNameLbl() const { return nameLbl; }
    virtual void setNameLbl(pf::LabelTTF* label);
    virtual pf::Sprite* getImgStar() const { return imgStar; }
    virtual void setImgStar(pf::Sprite* sprite);
    virtual MissionsView* getDelegate() const { return delegate; }
    virtual void setDelegate(MissionsView* view) { delegate = view; }
    virtual pf::LayerColor* getBg() const { return bg; }
    virtual void setBg(pf::LayerColor* layer);
    virtual pf::LabelTTF* getCurrentState() const { return currentState; }
    virtual void setCurrentState(pf::LabelTTF* label);
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    void onEnter() override;

    void setMission(BimMission* mission);
    BimMission* getMission() const { return mission; }
    // 1 is white, anything else light turquoise.
    void setBackgroundColor(int parity);
    // Pops the success star, then tells the view.
    void animSuccess();
    pf::Sprite* getImgSuccess() const { return imgSuccess; }

private:
    void animStarAppearDone();

    bool starIsAppear = false;
    pf::LabelTTF* nameLbl = nullptr;
    pf::Sprite* imgStar = nullptr;
    // The view owns the row through its table; not retained.
    MissionsView* delegate = nullptr;
    pf::Sprite* imgSuccess = nullptr;
    pf::LayerColor* bg = nullptr;
    pf::LabelTTF* currentState = nullptr;
    // Owned by the mission manager's data source.
    BimMission* mission = nullptr;
};
