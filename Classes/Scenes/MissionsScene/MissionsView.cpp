/*
 * Shows the current missions in a table and plays out their completion one at a time.
 * checkMissions finds a completed row and starts its animation; animationStarAppearToMissionsDone
 * then settles the mission and sends a star to the progress bar. When the stars have landed,
 * checkProgress either levels up or turns the row over to the replacement, after which
 * checkMissions looks for the next. completedMission, completedIndex and replacement carry the
 * state between steps, and shownStars counts the stars sent to the bar. onStage stops late
 * callbacks, and beforeQuit settles what is left on exit.
 */
#include "MissionsView.h"

#include "App/BGameManager.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionManager.h"
#include "KZScrollBar.h"
#include "KZTableView.h"
#include "KZTransitionAnimation.h"
#include "KZFormat.h"
#include "Scenes/Cells/MissionCell.h"
#include "Scenes/Cells/MissionCellLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "core/GameManager.h"
#include "missions/KZMission.h"
#include "missions/KZMissionReward.h"

#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/base/String.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/LayerColor.h"

#include <algorithm>
#include <vector>

namespace {

using vantelo_mzk::GameManager;

// Where a star flies when the bar lacks the star it is heading for.
const pf::Point kFallbackTarget(318.0f, 38.0f);

float gameScale()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

int firstRewardStars(kz::KZMission* mission)
{
    std::vector<kz::KZMissionReward*>& rewards = mission->getRewards();
    // Only the first reward counts, and a mission without one is worth 0 stars.
    if (rewards.empty() || !rewards.front()) return 0;
    return static_cast<int>(rewards.front()->getReward());
}

void post(const char* name)
{
    pf::NotificationCenter::shared()->postNotification(name);
}

} // namespace

MissionsView* MissionsView::create()
{
    return pf::createAutoreleased<MissionsView>();
}

MissionsView::~MissionsView()
{
    if (tableMissions) {
        // The table and its rows can outlive the view if something else retains them, so their
        // pointers back to it are cleared first.
        tableMissions->setDataSource(nullptr);
        tableMissions->setDelegate(nullptr);
        if (pf::Node* rows = tableMissions->getContainer())
            for (pf::Node* child : rows->getChildren())
                if (auto* row = dynamic_cast<MissionCell*>(child)) row->setDelegate(nullptr);
    }
    if (tempCell) tempCell->setDelegate(nullptr);
    pf::safeRelease(starSuccessMissions2);
    pf::safeRelease(imgSuccess0);
    pf::safeRelease(imgSuccess1);
    pf::safeRelease(imgSuccess2);
    pf::safeRelease(tableMissions);
    pf::safeRelease(viewGainCredits);
    pf::safeRelease(imgStars);
    pf::safeRelease(tempCell);
    pf::safeRelease(containerStars);
    pf::safeRelease(levelUpLbl);
    pf::safeRelease(library);
    pf::safeRelease(background);
}

bool MissionsView::init()
{
    if (!pf::Node::init()) return false;
    isPauseMenu = false;
    // A library of the view's own rather than the process-wide one: the row
    // loader is then never left registered for screens that do not expect it.
    library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // readCell uses the library long after init, so the view holds a reference until its
    // destructor.
    library->retain();
    library->registerNodeLoader(MissionCell::kDesignerClass, MissionCellLoader::loader());
    imgStars = pf::Array::createWithCapacity(kStars);
    imgStars->retain();
    if (pf::GLView* view = pf::Director::shared()->getOpenGLView()) {
        const pf::Size frame = view->getFrameSize();
        // Sizes are designed for 480 by 320. A frame of 960 by 640 gives 2 for both ratios and
        // rows of 864 by 100.
        ratioWidth = frame.width / 480.0f;
        ratioHeight = frame.height / 320.0f;
    }
    sizeCell = pf::Size(432.0f * ratioWidth, 50.0f * ratioHeight);
    return true;
}

void MissionsView::setTableMissions(kz::KZTableView* table)
{
    pf::assignRetained(tableMissions, table);
}

void MissionsView::setviewGainCredits(pf::Node* node)
{
    pf::assignRetained(viewGainCredits, node);
}

void MissionsView::setImgStars(pf::Array* stars)
{
    pf::assignRetained(imgStars, stars);
}

void MissionsView::setTempCell(MissionCell* cell)
{
    pf::assignRetained(tempCell, cell);
}

void MissionsView::setContainerStars(pf::Node* node)
{
    pf::assignRetained(containerStars, node);
}

void MissionsView::setLevelUpLbl(pf::LabelTTF* label)
{
    pf::assignRetained(levelUpLbl, label);
}

pf::Sprite* MissionsView::getFlyingStar(unsigned int index) const
{
    switch (index) {
    case 0:
        return imgSuccess0;
    case 1:
        return imgSuccess1;
    case 2:
        return imgSuccess2;
    // There are flying stars for the first three rows only; for any other index moveStarAppear
    // gets null and does nothing.
    default:
        return nullptr;
    }
}

bool MissionsView::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "tableView", kz::KZTableView, tableMissions)
    PF_BIND_MEMBER(this, "viewGainCredits", pf::Node, viewGainCredits)
    PF_BIND_MEMBER(this, "containerStars", pf::Node, containerStars)
    PF_BIND_MEMBER(this, "starSuccessMissions2", pf::Sprite, starSuccessMissions2)
    PF_BIND_MEMBER(this, "levelUpLbl", pf::LabelTTF, levelUpLbl)
    PF_BIND_MEMBER(this, "background", pf::LayerColor, background)
    PF_BIND_MEMBER(this, "imgSuccess0", pf::Sprite, imgSuccess0)
    PF_BIND_MEMBER(this, "imgSuccess1", pf::Sprite, imgSuccess1)
    PF_BIND_MEMBER(this, "imgSuccess2", pf::Sprite, imgSuccess2)
    return false;
}

void MissionsView::setIsPauseMenu(bool pauseMenu)
{
    isPauseMenu = pauseMenu;
    if (containerStars) {
        if (pauseMenu) {
            // The pause menu has no star bar, so the view loses its height. With a bar of 40, a
            // view 300 high becomes 260, the table moves down 40 and the view up 20. The shifts
            // are relative to the present layout, so pass true once per view.
            containerStars->setVisible(false);
            const float height = containerStars->getContentSize().height;
            const pf::Size size = getContentSize();
            setContentSize(pf::Size(size.width, size.height - height));
            if (tableMissions)
                tableMissions->setPosition(tableMissions->getPositionX(), tableMissions->getPositionY() - height);
            setPosition(getPositionX(), getPositionY() + height / 2.0f);
        } else {
            containerStars->setVisible(true);
        }
    }
    // Done last, so that the background takes the size after any shrinking.
    if (background) background->setContentSize(getContentSize());
}

void MissionsView::onEnter()
{
    pf::Node::onEnter();
    onStage = true;
    BGameManager* game = BGameManager::sharedBManager();
    // The bar starts from the saved progression, so only stars won from here on are animated.
    shownStars = game ? game->getLevelProgression() : 0;
    imgStars->removeAllObjects();
    if (containerStars)
        for (int tag = 1; tag <= kStars; ++tag)
            if (pf::Node* star = containerStars->getChildByTag(tag)) imgStars->addObject(star);
    if (tableMissions) {
        tableMissions->setDelegate(this);
        tableMissions->setDataSource(this);
        tableMissions->setVerticalFillOrder(pf::kTableViewFillTopDown);
        tableMissions->setTouchEnabled(false);
        if (kz::KZScrollBar* bar = tableMissions->getScrollBar()) bar->setVisible(false);
        tableMissions->setBounceable(false);
    }
}

void MissionsView::onEnterTransitionDidFinish()
{
    pf::Node::onEnterTransitionDidFinish();
    refreshStarsProgress();
    if (starSuccessMissions2) starSuccessMissions2->setOpacity(0);
    // The rows must be loaded before checkMissions, which looks for completed missions among them.
    if (tableMissions) tableMissions->reloadData();
    checkMissions();
    if (levelUpLbl) {
        SocialUi::setFont(levelUpLbl);
        levelUpLbl->setString("= ");
    }
}

void MissionsView::onExit()
{
    // beforeQuit returns early when off stage, so it has to run before the flag is cleared.
    beforeQuit();
    onStage = false;
    pf::Node::onExit();
}

pf::Size MissionsView::cellSizeForTableAtIdxInSection(pf::TableView*, kz::KZIndexPath*)
{
    return sizeCell;
}

int MissionsView::numberOfCellsForSectionInTableView(pf::TableView*, int)
{
    return static_cast<int>(BimMissionManager::getInstance()->getCurrentMissions().size());
}

pf::TableViewCell* MissionsView::tableCellAtIndexPath(pf::TableView* table, kz::KZIndexPath* path)
{
    const int row = path ? path->getRow() : 0;
    // A recycled row is preferred, then a newly read one. If the layout can't be read an empty
    // cell stands in, so the table always gets something.
    auto* cell = dynamic_cast<MissionCell*>(table->dequeueCell());
    if (!cell) cell = readCell();
    if (!cell) return pf::TableViewCell::create();
    // Rows 0 and 2 get background 0, and row 1 gets 1.
    cell->setBackgroundColor(row % 2);
    std::vector<kz::KZMission*>& missions = BimMissionManager::getInstance()->getCurrentMissions();
    // The list is looked up afresh, so the index is checked against its present length.
    if (row >= 0 && static_cast<std::size_t>(row) < missions.size())
        cell->setMission(static_cast<BimMission*>(missions[static_cast<std::size_t>(row)]));
    return cell;
}

void MissionsView::tableCellTouchedAtIndexPath(pf::TableView*, pf::TableViewCell*, kz::KZIndexPath*) {}

MissionCell* MissionsView::readCell()
{
    auto* reader = new pf::LayoutReader(library);
    pf::Node* node = reader->readNodeGraphFromFile(MissionCell::kDesignerFile, this, sizeCell);
    reader->release();
    auto* cell = dynamic_cast<MissionCell*>(node);
    if (!cell) {
        kz::log("MissionsView: no mission row (%s)", MissionCell::kDesignerFile);
        return nullptr;
    }
    // The row reports back to this view; the destructor cuts the link for rows still in the table.
    cell->setDelegate(this);
    return cell;
}

MissionCell* MissionsView::rowAt(unsigned int index)
{
    if (!tableMissions) return nullptr;
    return dynamic_cast<MissionCell*>(tableMissions->_kzcellWithIndex(kz::KZIndexPath(static_cast<int>(index), 0)));
}

bool MissionsView::isCurrent(kz::KZMission* mission)
{
    std::vector<kz::KZMission*>& missions = BimMissionManager::getInstance()->getCurrentMissions();
    // Only pointers are compared, so a mission that has left the list can be asked about without
    // being read.
    return mission && std::find(missions.begin(), missions.end(), mission) != missions.end();
}

void MissionsView::checkMissions()
{
    // Called again at the end of each animation chain, which may be after the view has left the
    // stage.
    if (!onStage) return;
    BimMissionManager* manager = BimMissionManager::getInstance();
    manager->checkMissions();
    const std::vector<kz::KZMission*> missions = manager->getCurrentMissions();
    const unsigned int rows = static_cast<unsigned int>(missions.size());
    for (kz::KZMission* mission : missions) {
        if (!mission->isSuccessful()) continue;
        for (unsigned int index = 0; index < rows; ++index) {
            MissionCell* row = rowAt(index);
            // The row is matched by mission id and not by list position, since the table may still
            // show an earlier order.
            if (!row || !row->getMission() || row->getMission()->getId() != mission->getId()) continue;
            completedMission = mission;
            completedIndex = index;
            // A row whose star is already out is passed over, so the search moves on to the next
            // completed mission. The return starts just one animation per call.
            if (!row->getStarIsAppear()) {
                row->animSuccess();
                row->runAction(pf::Sequence::createWithTwoActions(
                    pf::DelayTime::create(0.5f),
                    pf::CallFunc::create(this, callfunc_selector(MissionsView::playSoundAnnimationBegin))));
                return;
            }
        }
    }
}

void MissionsView::playSoundAnnimationBegin()
{
    post(GameManager::kStarAnnimationBeginNotification);
}

void MissionsView::animationStarAppearToMissionsDone()
{
    if (!onStage) return;
    // In the pause menu completion is only shown: nothing is validated or paid, and the next
    // completed row follows.
    if (isPauseMenu) {
        checkMissions();
        return;
    }
    // Validated once: a mission the exit pass or an earlier star already
    // settled is no longer current.
    kz::KZMission* mission = completedMission;
    if (!isCurrent(mission) || !mission->isSuccessful()) return;
    BGameManager* game = BGameManager::sharedBManager();
    // The saved slot is freed before validate supplies the replacement that is to take it.
    clearSavedSlot(mission->getId());
    game->addLevelProgression(firstRewardStars(mission));
    BimMissionManager* manager = BimMissionManager::getInstance();
    // Kept for animChangeSuccessMissions, which turns the row over once the stars have landed.
    // Null means there is no further mission.
    replacement = manager->validate(mission);
    manager->addCompletedMission(static_cast<BimMission*>(mission));
    // With this cleared, a repeated callback fails the isCurrent check and can't pay twice.
    completedMission = nullptr;
    post(BGameManager::kRefreshGameScreensNotification);
    moveStarAppear();
}

void MissionsView::clearSavedSlot(int id)
{
    // Only the first slot holding the id; its replacement takes the slot.
    BGameManager* game = BGameManager::sharedBManager();
    if (game->getMissionOne() == id)
        game->setMissionOne(0);
    else if (game->getMissionTwo() == id)
        game->setMissionTwo(0);
    else if (game->getMissionThree() == id)
        game->setMissionThree(0);
    game->modifCurrentMission();
}

void MissionsView::moveStarAppear()
{
    pf::Sprite* star = getFlyingStar(completedIndex);
    if (!star) return;
    annimStarMove(star, getStarPointForProgress());
}

pf::Point MissionsView::getStarPointForProgress()
{
    pf::Point target;
    if (containerStars)
        if (pf::Node* star = containerStars->getChildByTag(shownStars + 1))
            target = star->getPosition() + containerStars->getPosition();
    // Counted up even when the fallback is used, so the next star heads for the following place.
    ++shownStars;
    // A target of exactly 0, 0 is taken to mean that no star was found.
    if (target.x == 0.0f && target.y == 0.0f) return kFallbackTarget;
    return target;
}

void MissionsView::annimStarMove(pf::Sprite* star, const pf::Point& target)
{
    const float scale = gameScale();
    // Read before any action runs, because the later pulse is worked out from the original scale.
    const float start = star->getScale();
    star->setVisible(true);
    star->runAction(pf::Sequence::createWithTwoActions(
        pf::EaseIn::create(pf::ScaleTo::create(0.6f, 1.2f * scale), 3.0f), pf::ScaleTo::create(0.2f, scale)));
    star->runAction(pf::RotateTo::create(0.7f, -720.0f));
    // Three actions run side by side. This one moves for 0.8 seconds, pulses twice for 0.3 and
    // then calls back, 1.4 seconds in all. From a start scale of 0.9 the pulse goes to 1.2 and
    // then 0.6.
    star->runAction(pf::Sequence::create(
        pf::MoveTo::create(0.8f, target), pf::ScaleTo::create(0.3f, start + start / 3.0f),
        pf::ScaleTo::create(0.3f, start - 0.3f),
        pf::CallFunc::create(this, callfunc_selector(MissionsView::animStarAppearToProgressDone)), nullptr));
}

void MissionsView::animStarAppearToProgressDone()
{
    if (!onStage) return;
    post(GameManager::kStarAnnimationEndNotification);
    refreshStarsProgress();
    if (starSuccessMissions2) starSuccessMissions2->setOpacity(0);
    BGameManager* game = BGameManager::sharedBManager();
    // A reward of several stars flies them one after another. From 1 shown with a progression of
    // 3, the first landing finds 2 below 3 and sends another; the second finds 3 and stops. No
    // flight starts once 5 are shown.
    if (shownStars < game->getLevelProgression() && shownStars <= 4) {
        moveStarAppear();
        return;
    }
    checkProgress();
}

void MissionsView::checkProgress()
{
    BGameManager* game = BGameManager::sharedBManager();
    if (game->getLevelProgression() < kStars) {
        animChangeSuccessMissions();
        return;
    }
    // Only one bar's worth is taken off, so surplus stars carry over to the next level.
    game->setLevelProgression(game->getLevelProgression() - kStars);
    refreshStarsProgress();
    levelUp();
}

void MissionsView::animChangeSuccessMissions()
{
    kz::KZMission* next = replacement;
    // Taken and cleared at once, so a replacement is used for one turn only.
    replacement = nullptr;
    MissionCell* oldRow = rowAt(completedIndex);
    MissionCell* newRow = next && oldRow && tableMissions ? readCell() : nullptr;
    if (!newRow) {
        // Nothing left to draw (or no row to turn): the table shows what is
        // current, without the completed row.
        if (tableMissions) tableMissions->reloadData();
        checkMissions();
        return;
    }
    setTempCell(newRow);
    newRow->setBackgroundColor(static_cast<int>(completedIndex % 2));
    newRow->setPosition(oldRow->getPosition());
    // One layer below the old row, so the new one stays hidden behind it until the flip.
    tableMissions->getContainer()->addChild(newRow, oldRow->getZOrder() - 1);
    // The mission is checked before the row displays it, so the row shows its up-to-date state.
    next->check();
    newRow->setMission(static_cast<BimMission*>(next));
    kz::KZTransitionAnimation* flip = kz::KZTransitionAnimation::create(this, 1.0f, oldRow->getBg(), newRow->getBg());
    flip->launchAnimation(pf::String::create(kFlipName));
}

void MissionsView::animationTransitionFinished(kz::KZTransitionAnimation*, pf::String* name)
{
    // Other transitions, a flip with no waiting row and one that ends off stage are ignored.
    if (!name || name->getString() != kFlipName || !tempCell || !onStage) return;
    MissionCell* cell = tempCell;
    // Clearing tempCell and leaving the parent each drop a reference; this one keeps the row alive
    // until the table has taken it.
    cell->retain();
    setTempCell(nullptr);
    cell->removeFromParentAndCleanup(true);
    tableMissions->replaceCellAtIndexWithCell(tableMissions->retrieveIndexPath(static_cast<int>(completedIndex), 0),
                                              cell);
    cell->release();
    checkMissions();
}

void MissionsView::levelUp()
{
    BGameManager::sharedBManager()->levelUp();
    // Replacing the scene takes this view off the stage, so the chain of animations ends here.
    pf::Director::shared()->replaceScene(EventScene::create(0, 0));
}

void MissionsView::beforeQuit()
{
    // The pause menu pays nothing, so its completed missions stay current for a later view to
    // settle.
    if (isPauseMenu || !onStage) return;
    BGameManager* game = BGameManager::sharedBManager();
    BimMissionManager* manager = BimMissionManager::getInstance();
    // A copy, because validate can change the current list during the loop.
    const std::vector<kz::KZMission*> missions = manager->getCurrentMissions();
    for (auto it = missions.rbegin(); it != missions.rend(); ++it) {
        kz::KZMission* mission = *it;
        if (!mission->isSuccessful()) continue;
        // A saved slot still naming a validated mission would bring it back
        // as current at the next launch, to be paid again.
        clearSavedSlot(mission->getId());
        game->addLevelProgression(firstRewardStars(mission));
        manager->validate(mission);
        manager->addCompletedMission(static_cast<BimMission*>(mission));
    }
    // Both are dropped so that a late animation step finds nothing left to settle or turn over.
    completedMission = nullptr;
    replacement = nullptr;
    // Rewards from several missions can fill the bar more than once, and each full bar brings its
    // own level.
    while (game->getLevelProgression() > 4) {
        game->setLevelProgression(game->getLevelProgression() - kStars);
        levelUp();
    }
    // Saved after the loop, so the stored state includes every mission validated in it.
    manager->save();
    post(BGameManager::kRefreshGameScreensNotification);
}

void MissionsView::refreshStarsProgress()
{
    for (pf::Ref* object : pf::Array::Snapshot(imgStars)) {
        auto* star = dynamic_cast<pf::Sprite*>(object);
        // With shownStars at 3, tags 1 to 3 are lit and higher ones are dark. The bar thus follows
        // the animation and not the saved progression.
        if (star) HomeUi::setPicture(star, star->getTag() <= shownStars ? kStarOn : kStarOff);
    }
}
