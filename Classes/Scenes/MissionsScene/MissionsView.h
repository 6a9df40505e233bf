#pragma once
// The current missions as a small table above a bar of five level stars.
// Once on screen it rewards one completed mission at a time (the row's star
// pops, its stars fly into the bar, then a level-up or the row turns over to
// the replacement); whatever is left is settled at once when it leaves the
// stage. In the pause menu it only shows the rows and their stars.

#include "KZTableViewDataSource.h"
#include "KZTableViewDelegate.h"
#include "KZTransitionAnimationProtocol.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/scene/Node.h"

class MissionCell;
class MissionsViewProtocol;

namespace kz {
class KZMission;
class KZTableView;
} // namespace kz

namespace pf {
class Array;
class LabelTTF;
class LayerColor;
class NodeLoaderLibrary;
class Sprite;
} // namespace pf

class MissionsView : public pf::Node,
                     public kz::KZTableViewDataSource,
                     public kz::KZTableViewDelegate,
                     public pf::MemberAssigner,
                     public kz::KZTransitionAnimationProtocol {
public:
    static constexpr const char* kDesignerFile = "MissionsView.ccbi";
    static constexpr const char* kDesignerClass = "MissionsView";
    static constexpr const char* kFlipName = "flipCellMissions";
    static constexpr const char* kStarOn = "img-star.png";
    static constexpr const char* kStarOff = "img-star-off.png";
    static constexpr int kStars = 5;

    static MissionsView* create();

    MissionsView() = default;
    ~MissionsView() override;
    bool init() override;

    virtual const pf::Size& getSizeCell() const { return sizeCell; }
    virtual void setSizeCell(const pf::Size& size) { sizeCell = size; }
    virtual bool getIsPauseMenu() const { return isPauseMenu; }
    virtual void setIsPauseMenu(bool pauseMenu);
    virtual kz::KZTableView* getTableMissions() const { return tableMissions; }
    virtual void setTableMissions(kz::KZTableView* table);
    virtual pf::Node* getviewGainCredits() const { return viewGainCredits; }
    virtual void setviewGainCredits(pf::Node* node);
    virtual pf::Array* getImgStars() const { return imgStars; }
    virtual void setImgStars(pf::Array* stars);
    virtual MissionCell* getTempCell() const { return tempCell; }
    virtual void setTempCell(MissionCell* cell);
    virtual pf::Node* getContainerStars() const { return containerStars; }
    virtual void setContainerStars(pf::Node* node);
    virtual pf::LabelTTF* getLevelUpLbl() const { return levelUpLbl; }
    virtual void setLevelUpLbl(pf::LabelTTF* label);

    pf::Size cellSizeForTableAtIdxInSection(pf::TableView* table, kz::KZIndexPath* path) override;
    int numberOfCellsForSectionInTableView(pf::TableView* table, int section) override;
    pf::TableViewCell* tableCellAtIndexPath(pf::TableView* table, kz::KZIndexPath* path) override;
    void tableCellTouchedAtIndexPath(pf::TableView* table, pf::TableViewCell* cell, kz::KZIndexPath* path) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    void animationTransitionFinished(kz::KZTransitionAnimation* animation, pf::String* name) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // A row's star has popped: validate its mission and fly its stars.
    void animationStarAppearToMissionsDone();

    MissionsViewProtocol* getDelegate() const { return delegate; }
    void setDelegate(MissionsViewProtocol* listener) { delegate = listener; }
    int getShownStars() const { return shownStars; }
    pf::Sprite* getStarSuccess() const { return starSuccessMissions2; }
    pf::Sprite* getFlyingStar(unsigned int index) const;
    pf::LayerColor* getBackground() const { return background; }

private:
    void checkMissions();
    void playSoundAnnimationBegin();
    void moveStarAppear();
    void annimStarMove(pf::Sprite* star, const pf::Point& target);
    pf::Point getStarPointForProgress();
    void animStarAppearToProgressDone();
    void checkProgress();
    void animChangeSuccessMissions();
    void levelUp();
    void beforeQuit();
    void refreshStarsProgress();
    MissionCell* readCell();
    MissionCell* rowAt(unsigned int index);
    static bool isCurrent(kz::KZMission* mission);

    float ratioWidth = 1.0f;
    float ratioHeight = 1.0f;
    pf::Sprite* starSuccessMissions2 = nullptr;
    MissionsViewProtocol* delegate = nullptr;
    pf::Sprite* imgSuccess0 = nullptr;
    pf::Sprite* imgSuccess1 = nullptr;
    pf::Sprite* imgSuccess2 = nullptr;
    pf::Size sizeCell;
    bool isPauseMenu = false;
    kz::KZTableView* tableMissions = nullptr;
    pf::Node* viewGainCredits = nullptr;
    pf::Array* imgStars = nullptr;
    MissionCell* tempCell = nullptr;
    pf::Node* containerStars = nullptr;
    pf::LabelTTF* levelUpLbl = nullptr;
    pf::NodeLoaderLibrary* library = nullptr;
    // Owned by the mission manager's data source; null once validated.
    kz::KZMission* completedMission = nullptr;
    // What validating the rewarded mission drew in its place, if anything.
    kz::KZMission* replacement = nullptr;
    pf::LayerColor* background = nullptr;
    unsigned int completedIndex = 0;
    int shownStars = 0;
    // Set while the view is on the stage: late call-backs after the exit
    // settlement change nothing.
    bool onStage = false;
};
