/*
 * Runs the costume shop around one chosen costume. Arrow taps, row touches, scrolling and the
 * opening jump all pass through selectIndex, which stores the index and the costume and has
 * updateCurrentItemDetail redraw the panel and the preview from them. A carousel move is an action
 * that sets isMoving first and clears it in a closing callback; with isTouching, that flag keeps
 * scroll reports from starting a second move. Buying and equipping act on the chosen costume, then
 * redraw panel and rows. The table and the preview are built in onEnter, because they need nodes
 * bound from the layout.
 */
#include "Scenes/SuitShopScene/SuitShopLayer.h"

#include "App/BGameManager.h"
#include "Run/BPlayerAnimation.h"
#include "Run/BPlayerArmature.h"
#include "App/BSoundManager.h"
#include "Social/FacebookManager.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "Scenes/Cells/SuitCell.h"
#include "Scenes/Cells/SuitCellLoader.h"
#include "Scenes/FriendsScene/FriendsHelpLayer.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "Scenes/SuitShopScene/SuitShopLayerLoader.h"
#include "Economy/Suit.h"
#include "TableViewWithOffset.h"
#include "Social/UsersManager.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "networkstatus/KZNetworkManager.h"
#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/WorldClock.h"
#include "skeletal/factorys/BaseFactory.h"

#include "pf/actions/CallFunc.h"
#include "pf/actions/DelayTime.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/ScaleTo.h"
#include "pf/actions/Sequence.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
constexpr const char* kWhere = "SuitShopLayer";
// The same value shopui::raiseTouchPriority gives the buttons, so the carousel too gets its
// touches ahead of the popup's own swallowing registration.
constexpr int kControlPriority = INT_MIN + 1;

// Layout nodes are bound by name and stay null when the layout lacks them; this helper and the
// next two then do nothing, so callers need no checks of their own.
void show(pf::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

// Unlike their namesakes in shopui, this and setText set the text even when it has not changed.
void setTitle(pf::ControlButton* button, const std::string& text)
{
    if (button) button->setTitleForState(text, pf::kControlStateNormal);
}

void setText(pf::LabelTTF* label, const std::string& text)
{
    if (label) label->setString(text);
}

void click()
{
    if (BSoundManager* sound = BSoundManager::sharedSoundManager()) sound->onClick();
}

// Without a game manager the design points are used unscaled.
float gameScale()
{
    BGameManager* rules = BGameManager::sharedBManager();
    return rules ? rules->getScale() : 1.0f;
}

void addEvent(const kz::KZInsightsEvent& event)
{
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector()) connector->addEvent(event);
}
} // namespace

// Reads the shop from its layout with a library of its own, in which the shop's class is
// registered before reading; without that entry the reader could not make a SuitShopLayer for the
// root.
SuitShopLayer* SuitShopLayer::createSuitShopLayer()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, SuitShopLayerLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    // The cast gives null both when nothing was read and when the root is of another class, so one
    // check covers the two failures.
    auto* shop = dynamic_cast<SuitShopLayer*>(root);
    if (!shop) kz::log("%s: %s gave no costume shop", kWhere, kDesignerFile);
    return shop;
}

SuitShopLayer::SuitShopLayer()
{
    // The national costumes are never won: the shop offers them from its
    // first opening. The catalogue's next save records them as unlocked.
    if (ItemsManager* items = ItemsManager::sharedItemsManager()) {
        // The carousel keeps the order of the catalogue's list. Skipped costumes take no place, so
        // an index into suits is a row number, not a costume identifier.
        for (const auto& [identifier, suit] : items->getSuitList()) {
            // A costume whose prices could not be read is not sold.
            if (!suit || suit->hasInvalidRecord()) continue;
            // One reference for each entry of suits, given back in the destructor's loop.
            suit->retain();
            // The test is a range over identifiers with both ends included, so an identifier added
            // between these two would be unlocked here as well.
            if (suit->getIsLock() && identifier >= Suit::kSuitBrazil && identifier <= Suit::kSuitArgentina)
                suit->unlock();
            suits.push_back(suit);
        }
    }
    // Friend updates can arrive from here on, before onEnter has chosen a costume;
    // updateCurrentItemDetail then returns without touching the panel.
    InviteFriendsManager::addListener(this);
}

// Gives back what the constructor, init, the layout binding and onEnter took. The shop must leave
// the notification centre, the table, the world clock and the friends manager, since each of them
// can outlive it and holds a pointer to it or to its preview.
SuitShopLayer::~SuitShopLayer()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // The table may live on in its container or with another owner, so its pointers back to the
    // shop are cleared whether or not the shop holds a reference.
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
        if (tableViewRetained) tableView->release();
    }
    pf::safeRelease(btClose);
    pf::safeRelease(shopTitle);
    pf::safeRelease(suitTitle);
    pf::safeRelease(suitDescription);
    pf::safeRelease(suitHasEffectImg);
    pf::safeRelease(btBuyCredit1);
    pf::safeRelease(btBuyCredit2);
    pf::safeRelease(btEquip);
    pf::safeRelease(btScrollRight);
    pf::safeRelease(btScrollLeft);
    pf::safeRelease(suitPopup);
    pf::safeRelease(suitConditions);
    pf::safeRelease(tableViewContainer);
    pf::safeRelease(suitDiscount);
    pf::safeRelease(suitDiscountLbl);
    pf::safeRelease(btFacebook);
    pf::safeRelease(btDemander);
    pf::safeRelease(musketeerObjects);
    pf::safeRelease(musketeerObjectsLbl);
    pf::safeRelease(puzzle);
    pf::safeRelease(sharkPuzzleLbl);
    pf::safeRelease(sharkPuzzle);
    pf::safeRelease(currentSuit);
    if (previewArmature) {
        // The clock advances the armature, so it is taken off before the shop's reference goes.
        skeletal::WorldClock::clock().remove(previewArmature);
        previewArmature->release();
    }
    for (Suit* suit : suits)
        suit->release();
    InviteFriendsManager::removeListener(this);
    pf::safeRelease(loaderLibrary);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
}

// Prepares what rows need before a table exists: the loader for the row class, the scaled row size
// and the sprite sheet. A missing sheet is only logged, while a failing popup base makes the whole
// init fail.
bool SuitShopLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    isMoving = false;
    loaderLibrary = pf::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    loaderLibrary->retain();
    loaderLibrary->registerNodeLoader(SuitCell::kDesignerClass, SuitCellLoader::loader());
    const float s = gameScale();
    cellSize = pf::Size(kRowWidth * s, kRowHeight * s);
    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet))
        kz::log("%s: %s not loaded, rows keep their designer pictures", kWhere, kSheet);
    if (UsersManager* users = UsersManager::sharedManager()) users->refreshFriends(true);
    return true;
}

// The strings must equal the selector names set in the layout. Names the shop does not know go on
// to the popup base.
pf::SEL_ControlHandler SuitShopLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "onBuy", SuitShopLayer::onBuy)
    PF_BIND_CONTROL_SELECTOR(this, "onEquip", SuitShopLayer::onEquip)
    PF_BIND_CONTROL_SELECTOR(this, "onScrollLeft", SuitShopLayer::onScrollLeft)
    PF_BIND_CONTROL_SELECTOR(this, "onScrollRight", SuitShopLayer::onScrollRight)
    PF_BIND_CONTROL_SELECTOR(this, "onConnectionFacebook", SuitShopLayer::onConnectionFacebook)
    PF_BIND_CONTROL_SELECTOR(this, "onDemander", SuitShopLayer::onDemander)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

// Binds layout nodes to fields by name. The destructor releases each field listed here, so a new
// binding also needs its release there.
bool SuitShopLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "shopTitle", pf::LabelTTF, shopTitle)
    PF_BIND_MEMBER(this, "suitTitle", pf::LabelTTF, suitTitle)
    PF_BIND_MEMBER(this, "suitDescription", pf::LabelTTF, suitDescription)
    PF_BIND_MEMBER(this, "suitHasEffectImg", pf::Sprite, suitHasEffectImg)
    PF_BIND_MEMBER(this, "btBuyCredit1", pf::ControlButton, btBuyCredit1)
    PF_BIND_MEMBER(this, "btBuyCredit2", pf::ControlButton, btBuyCredit2)
    PF_BIND_MEMBER(this, "btEquip", pf::ControlButton, btEquip)
    PF_BIND_MEMBER(this, "btScrollRight", pf::ControlButton, btScrollRight)
    PF_BIND_MEMBER(this, "btScrollLeft", pf::ControlButton, btScrollLeft)
    PF_BIND_MEMBER(this, "suitPopup", pf::Node, suitPopup)
    PF_BIND_MEMBER(this, "suitConditions", pf::LabelTTF, suitConditions)
    PF_BIND_MEMBER(this, "tableViewContainer", pf::Node, tableViewContainer)
    PF_BIND_MEMBER(this, "suitDiscount", pf::Sprite, suitDiscount)
    PF_BIND_MEMBER(this, "suitDiscountLbl", pf::LabelTTF, suitDiscountLbl)
    PF_BIND_MEMBER(this, "btFacebook", pf::ControlButton, btFacebook)
    PF_BIND_MEMBER(this, "btDemander", pf::ControlButton, btDemander)
    PF_BIND_MEMBER(this, "musketeerObjects", pf::Sprite, musketeerObjects)
    PF_BIND_MEMBER(this, "musketeerObjectsLbl", pf::LabelTTF, musketeerObjectsLbl)
    PF_BIND_MEMBER(this, "puzzle", pf::Node, puzzle)
    PF_BIND_MEMBER(this, "sharkPuzzleLbl", pf::LabelTTF, sharkPuzzleLbl)
    PF_BIND_MEMBER(this, "sharkPuzzle", pf::Sprite, sharkPuzzle)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

// Takes over a table from outside and holds a reference to it. A table set before onEnter makes
// onEnter skip building its own, and with it the delegate, data source and offsets set there. Null
// leaves the shop without a table, and the next onEnter builds one.
void SuitShopLayer::setTableView(TableViewWithOffset* view)
{
    if (view == tableView) return;
    // The new view is retained before the old one is released, in case the old one holds the last
    // reference to it.
    if (view) view->retain();
    // The carousel the shop made itself belongs to its container, not to the shop.
    if (tableView && tableViewRetained) tableView->release();
    tableView = view;
    tableViewRetained = view != nullptr;
}

unsigned int SuitShopLayer::numberOfCellsInTableView(pf::TableView*)
{
    return static_cast<unsigned int>(suits.size());
}

pf::Size SuitShopLayer::cellSizeForTable(pf::TableView*)
{
    return cellSize;
}

// Builds the row from its layout, with the shop as owner and the row size as the parent size. If
// the layout gives no SuitCell, a plain one stands in, so the table still gets a row.
pf::TableViewCell* SuitShopLayer::tableCellAtIndex(pf::TableView*, unsigned int idx)
{
    // A fresh row every time: rows are cheap and never follow their costume.
    auto* reader = new pf::LayoutReader(loaderLibrary);
    auto* row = dynamic_cast<SuitCell*>(reader->readNodeGraphFromFile(SuitCell::kDesignerFile, this, cellSize));
    reader->release();
    if (!row) {
        kz::log("%s: %s gave no row", kWhere, SuitCell::kDesignerFile);
        row = SuitCell::create();
    }
    // An index past the list shows an empty row instead of reading beyond the vector.
    row->displayCell(idx < suits.size() ? suits[idx] : nullptr);
    return row;
}

// The container's x when row 0 is at rest. Row i rests at this value less i row widths: at scale
// 1, row 0 at 130, row 1 at 50 and row 2 at -30.
float SuitShopLayer::maxOffset() const
{
    return kOffset * gameScale();
}

// Only hides. Callers must show both arrows first, or an arrow hidden at one end would stay hidden
// after a jump to the middle.
void SuitShopLayer::hideArrowAtEnd(int index)
{
    if (index == 0)
        show(btScrollLeft, false);
    else if (index == static_cast<int>(suits.size()) - 1)
        show(btScrollRight, false);
}

// Keeps currentIndex, currentSuit and the panel in step. The index is not checked here: callers
// must pass one inside the list. The costume gets a reference of its own, apart from the one held
// by suits.
void SuitShopLayer::selectIndex(int index)
{
    currentIndex = index;
    pf::assignRetained(currentSuit, suits[static_cast<std::size_t>(index)]);
    updateCurrentItemDetail();
}

// Used by row touches and by the snap after a scroll. Without a container it returns before
// changing anything, so the panel does not move on without the carousel.
void SuitShopLayer::moveTo(int index)
{
    pf::Node* container = tableView ? tableView->getContainer() : nullptr;
    if (!container) return;
    const float x = container->getPositionX();
    // The target is computed from the index and not from the current position, so a drag that
    // stopped between two rows still ends exactly on one.
    const int target = static_cast<int>(maxOffset() - static_cast<float>(index) * rowWidth());
    show(btScrollLeft, true);
    show(btScrollRight, true);
    selectIndex(index);
    hideArrowAtEnd(index);
    isMoving = true;
    // The speed is constant, one row in kArrowMoveDuration. At scale 1, going from x 130 to row 2
    // at -30 covers 160 points and takes 160 * 0.3 / 80 = 0.6 seconds.
    const float duration =
        static_cast<float>(std::abs(static_cast<int>(x - static_cast<float>(target)))) * kArrowMoveDuration /
        rowWidth();
    // The callback closes the sequence, so isMoving stays true until the container has arrived.
    // The container keeps its own y.
    container->runAction(pf::Sequence::create(
        pf::MoveTo::create(duration, pf::Point(static_cast<float>(target), container->getPositionY())),
        pf::CallFunc::create(this, callfunc_selector(SuitShopLayer::setMoveFalse)), nullptr));
}

void SuitShopLayer::tableCellTouched(pf::TableView*, pf::TableViewCell* cell)
{
    if (!cell || suits.empty()) return;
    const int index = static_cast<int>(cell->getIdx());
    if (index < 0 || index >= static_cast<int>(suits.size())) return;
    click();
    moveTo(index);
}

// Snaps the carousel to the nearest row once no finger and no action is moving it. Since moveTo
// sets isMoving, the reports caused by the snap itself return at the first line.
void SuitShopLayer::scrollViewDidScroll(pf::ScrollView*)
{
    if (isTouching || isMoving || suits.empty() || !tableView) return;
    pf::Node* container = tableView->getContainer();
    if (!container) return;
    const float x = container->getPositionX();
    const float w = rowWidth();
    // Half a row is added so that the floor below rounds to the nearest row. At scale 1, x 95
    // gives d = -75 and 75 / 80 floors to row 0, while x 85 gives d = -85 and 85 / 80 floors to
    // row 1.
    const int d = static_cast<int>(x - maxOffset() - w / 2.0f);
    int index = static_cast<int>(std::floor(static_cast<float>(-d) / w));
    // A view narrower than the carousel's margins could give an index past
    // either end; the panel can only show a costume of the list.
    const int last = static_cast<int>(suits.size()) - 1;
    if (index < 0) index = 0;
    if (index > last) index = last;
    moveTo(index);
}

void SuitShopLayer::scrollViewDidZoom(pf::ScrollView*) {}

void SuitShopLayer::pictureDownloaded(kz::KZImageDownloader*, pf::Image*)
{
    // The shop starts no downloads; a picture handed to it is not kept.
}

void SuitShopLayer::InviteFriendsManager_onNbFriendsUpdated()
{
    updateCurrentItemDetail();
}

// Builds the table and the preview on the first entry and keeps them for later ones. The order
// matters: updateCurrentItemDetail does nothing without the preview, and findLastSuitUnlock needs
// the table's container to scroll.
void SuitShopLayer::onEnter()
{
    kz::KZPopup::onEnter();
    const float s = gameScale();

    if (tableViewContainer && !tableView) {
        tableView = TableViewWithOffset::create(this, tableViewContainer->getContentSize(), nullptr);
        // The container node will own the table, so the shop must not release it.
        tableViewRetained = false;
        tableView->setDirection(pf::kScrollViewDirectionHorizontal);
        tableView->setTouchEnabled(true);
        tableView->setBounceable(false);
        tableView->setTouchPriority(kControlPriority);
        tableView->setDelegate(this);
        tableView->setDataSource(this);
        // Counted as touching before the reload: its scroll report must not
        // snap the carousel away from the costume the panel is about to show.
        isTouching = true;
        tableView->reloadData();
        // Both offsets are the resting place of row 0, the same value maxOffset returns, on which
        // the targets and the snap are based.
        tableView->setMaxOffset(pf::Point(kOffset * s, 0));
        tableView->setMinOffset(pf::Point(kOffset * s, 0));
        // The first costume starts at its resting place.
        tableView->getContainer()->setPosition(pf::Point(kOffset * s, 0));
        tableViewContainer->addChild(tableView);
    }

    // A failed build leaves the pointer null, so the next entry tries again.
    if (!previewArmature && suitPopup) {
        skeletal::BaseFactory* factory = BPlayerArmature::getFactory();
        previewArmature =
            factory ? factory->buildArmature(BPlayerArmature::kPlayerArmatureName, nullptr, nullptr, nullptr, nullptr)
                    : nullptr;
        if (!previewArmature) {
            kz::log("%s: no hero armature \"%s\", the shop shows no preview", kWhere,
                    BPlayerArmature::kPlayerArmatureName);
        } else {
            previewArmature->retain();
            BPlayerAnimation* tables = BPlayerAnimation::instance();
            // Items and costumes share one skeleton, so all their bones are switched off first.
            // updateCurrentItemDetail then shows those of the chosen costume.
            for (const auto& entry : tables->getItems())
                skeletal::setMultipleBonesVisibilityOnArmature(previewArmature, entry.second, false);
            for (const auto& entry : tables->getSuits())
                skeletal::setMultipleBonesVisibilityOnArmature(previewArmature, entry.second, false);
            if (pf::Node* display = previewArmature->getDisplay()) {
                // With the anchor respected and set to the bottom centre, the position below names
                // the point the hero stands on, and scaling grows him upwards from it.
                display->ignoreAnchorPointForPosition(false);
                display->setAnchorPoint(pf::Point(0.5f, 0.0f));
                display->setScale(s);
                display->setPosition(pf::Point(-115 * s, -30 * s));
                suitPopup->addChild(display, 2, 2);
            }
            skeletal::Animation* animation = previewArmature->getAnimation();
            animation->play();
            animation->gotoAndPlay(BPlayerAnimation::kBPlayerAnimationStateRun, -1.0f, -1.0f, std::nullopt, 0, "",
                                   skeletal::Animation::SAME_LAYER_AND_GROUP, true, true, true);
            // Without the clock nothing here would advance the animation. The destructor takes the
            // armature off again.
            skeletal::WorldClock::clock().add(previewArmature);
        }
    }

    if (shopTitle) {
        shopTitle->setFontName(shopui::kFont);
        shopTitle->setString(shopui::translate("OUTFITSHOP_TITLE"));
    }
    if (suitTitle) suitTitle->setFontName(shopui::kFont);
    for (pf::ControlButton* button : {btEquip, btFacebook, btDemander})
        if (button) button->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    shopui::raiseTouchPriority(btClose);
    for (pf::ControlButton* button :
         {btBuyCredit1, btBuyCredit2, btEquip, btScrollLeft, btScrollRight, btFacebook, btDemander})
        shopui::raiseTouchPriority(button);

    // Each entry starts on the first costume, with the left arrow hidden. findLastSuitUnlock comes
    // after that, because it may choose another costume and show the arrow again.
    currentIndex = 0;
    if (!suits.empty()) pf::assignRetained(currentSuit, suits.front());
    updateCurrentItemDetail();
    show(btScrollLeft, false);
    findLastSuitUnlock();
    scheduleUpdate();
}

void SuitShopLayer::onExit()
{
    unscheduleUpdate();
    kz::KZPopup::onExit();
}

void SuitShopLayer::update(float)
{
    // Rows coming into view during a move made by an action need the
    // table's own layout; its snap call returns at once while moving.
    if (isMoving && tableView) tableView->scrollViewDidScroll(tableView);
}

// The flag is set before the base class decides about the touch, so no snap starts while a finger
// is down.
bool SuitShopLayer::touchBegan(pf::Touch* touch)
{
    isTouching = true;
    return kz::KZPopup::touchBegan(touch);
}

// Ending and cancelling must both clear the flag, or the carousel would stop snapping. The first
// of them also ends the touching state onEnter sets for the reload.
void SuitShopLayer::touchEnded(pf::Touch*)
{
    isTouching = false;
}

void SuitShopLayer::touchCancelled(pf::Touch*)
{
    isTouching = false;
}

// No costume or no game manager counts as not worn, which makes showEquipButton offer to select.
bool SuitShopLayer::isWorn(const Suit* suit) const
{
    BGameManager* rules = BGameManager::sharedBManager();
    return suit && rules && rules->getCurrentSuit() == suit->getSuitIdentifier();
}

void SuitShopLayer::showEquipButton()
{
    show(btEquip, true);
    setTitle(btEquip, shopui::translate(isWorn(currentSuit) ? "OUTFITSHOP_BUTTON_REMOVE" : "OUTFITSHOP_BUTTON_SELECT"));
}

// Shrinks away the puzzle children whose tags match the shark pieces the player owns, one after
// the other.
void SuitShopLayer::runPieceAnimation()
{
    BGameManager* rules = BGameManager::sharedBManager();
    if (!rules || !puzzle) return;
    float delay = 0.0f;
    for (int piece : rules->getNbPiecesShark()) {
        pf::Node* child = puzzle->getChildByTag(piece);
        if (!child) continue;
        // Pieces already shrunk or shrinking keep their pace: a refresh
        // never restarts the animation.
        if (child->getScale() == 0.0f || child->getActionByTag(kPieceActionTag)) continue;
        // The delay grows only for pieces that start now. Three new pieces begin at 0, 0.5 and 1
        // second and take a quarter of a second each.
        pf::Action* shrink =
            pf::Sequence::create(pf::DelayTime::create(delay), pf::ScaleTo::create(0.25f, 0.0f), nullptr);
        // The tag is what the check above finds while the piece is still waiting or shrinking.
        shrink->setTag(kPieceActionTag);
        child->runAction(shrink);
        delay += 0.5f;
    }
}

// Redraws the panel from the chosen costume's present state, so it can be called again after any
// change. It first hides whatever depends on that state, then one branch shows what applies; a new
// node of that kind must join the hidden list, or it would stay visible for the next costume.
void SuitShopLayer::updateCurrentItemDetail()
{
    if (!currentSuit || !previewArmature) return;
    Suit* suit = currentSuit;
    BGameManager* rules = BGameManager::sharedBManager();

    show(suitTitle, true);
    show(suitDescription, true);
    for (pf::Node* node : std::initializer_list<pf::Node*>{btBuyCredit1, btBuyCredit2, btEquip, suitConditions,
                                                           suitDiscount, suitDiscountLbl, musketeerObjects,
                                                           musketeerObjectsLbl, sharkPuzzle, sharkPuzzleLbl, puzzle})
        show(node, false);
    // A discount of 20 reads "-20%"; zero leaves the badge hidden.
    if (suit->getDiscount() != 0) {
        show(suitDiscount, true);
        show(suitDiscountLbl, true);
        setText(suitDiscountLbl, kz::createWithFormat("-%d%%", suit->getDiscount()));
    }
    show(btFacebook, false);
    show(btDemander, false);

    setText(suitTitle, suit->getTitle());
    setText(suitDescription, suit->getDescription());
    show(suitHasEffectImg, suit->hasSpecialGameEffect());

    // Goes through the bones of all costumes, so those of the one shown before are switched off in
    // the same pass.
    for (const auto& [identifier, bones] : BPlayerAnimation::instance()->getSuits())
        skeletal::setMultipleBonesVisibilityOnArmature(previewArmature, bones,
                                                       identifier == suit->getSuitIdentifier());

    const bool bought = suit->getIsBought();
    const bool locked = suit->getIsLock();
    const std::string& name = suit->getName();
    // The shark and the musketeer are matched by name before the general cases, because while
    // locked they show progress, such as "3/12" or "2/5", instead of a hint. Once unlocked or
    // bought they go straight to the equip button, without a price.
    if (name == Suit::kItemSuitShark) {
        if (bought || !locked) {
            setText(suitDescription, suit->getDescription());
            showEquipButton();
        } else {
            const std::size_t owned = rules ? rules->getNbPiecesShark().size() : 0;
            show(sharkPuzzle, true);
            show(sharkPuzzleLbl, true);
            setText(sharkPuzzleLbl, kz::createWithFormat("%lu/%d", static_cast<unsigned long>(owned), kSharkPieces));
            show(puzzle, true);
            runPieceAnimation();
        }
    } else if (name == Suit::kItemSuitMusketeer) {
        if (bought || !locked) {
            setText(suitDescription, shopui::translate("FBCOSTUME_UNLOCK_SHOP_CONNECTED_DESCRIPTION"));
            showEquipButton();
        } else {
            setText(suitDescription, shopui::translate("FBCOSTUME_UNLOCK_SHOP_DISCONNECTED_DESCRIPTION"));
            show(musketeerObjects, true);
            show(musketeerObjectsLbl, true);
            setText(musketeerObjectsLbl,
                    kz::createWithFormat("%d/%d", rules ? rules->getmusketeerObjects() : 0, kMusketeerObjects));
        }
    } else if (!bought && !locked) {
        // An unlocked costume not yet bought shows one price button: the first for coins, the
        // second for bones. onBuy asks isBuyingWithCredits again, so the charge follows the same
        // choice.
        ItemState* state = suit->getCurrentState();
        if (suit->isBuyingWithCredits()) {
            show(btBuyCredit1, true);
            setTitle(btBuyCredit1, kz::createWithFormat("%d", state ? state->getCreditsRequired() : 0));
        } else {
            show(btBuyCredit2, true);
            setTitle(btBuyCredit2, kz::createWithFormat("%d", state ? state->getBonesRequired() : 0));
        }
    } else if (bought) {
        showEquipButton();
    } else {
        show(suitConditions, true);
        setText(suitConditions, getText(name));
    }
}

std::string SuitShopLayer::getText(std::string suitName)
{
    // Names are compared exactly, case included. A locked costume that should explain itself needs
    // its row here.
    static const std::pair<const char*, const char*> kHints[] = {
        {"viking", "OUTFITSHOP_UNLOCK_VIIKING"},
        {"pirate", "OUTFITSHOP_UNLOCK_PIRATE"},
        {"bunny", "OUTFITSHOP_UNLOCK_BUNNY"},
        {"madhat", "OUTFITSHOP_UNLOCK_MADHAT"},
        {"knight", "OUTFITSHOP_UNLOCK_KNIGHT"},
        {"mexican", "OUTFITSHOP_UNLOCK_MEXICAN"},
        {"quarterbim", "OUTFITSHOP_UNLOCK_QUARTERBIM"},
        {"rhinobim", "OUTFITSHOP_UNLOCK_RHINOBIM"},
        {"easterChicken", "OUTFITSHOP_UNLOCK_EASTERCHICKEN"},
        {"musketeer", "OUTFITSHOP_UNLOCK_MUSKETEER"},
        {"herobim", "OUTFITSHOP_UNLOCK_HEROBIM"},
    };
    for (const auto& [name, key] : kHints)
        if (suitName == name) return shopui::translate(key);
    return " ";
}

// Chooses the costume to open on. The loop stops at the first locked costume, passing over the
// musketeer even when he is locked. If the costume before the stop is not bought, the shop scrolls
// to it: with 0 and 1 bought, 2 unlocked and 3 locked, it stops at 3 and opens on 2.
void SuitShopLayer::findLastSuitUnlock()
{
    if (suits.empty()) return;
    std::size_t i = 0;
    bool musketeerUnlocked = false;
    int lastNotBought = 0;
    for (; i < suits.size(); ++i) {
        Suit* suit = suits[i];
        const bool musketeer = Suit::getIdentifierByName(suit->getName()) == Suit::kSuitMusketeer;
        if (musketeer) musketeerUnlocked = !suit->getIsLock();
        if (suit->getIsLock() && !musketeer) break;
        if (!suit->getIsBought() && !musketeer) lastNotBought = static_cast<int>(i);
    }
    // The first costume locked and not the musketeer: nothing to scroll to.
    if (i == 0) return;
    Suit* before = suits[i - 1];
    // When the costume before the stop is already bought, the shop scrolls only if the loop met
    // the musketeer unlocked. It then goes to the last unbought costume passed, or to index 0 if
    // there was none.
    if (before->getIsBought()) {
        if (musketeerUnlocked) onScrollLastUnlock(lastNotBought);
    } else {
        onScrollLastUnlock(static_cast<int>(i) - 1);
    }
}

// The opening jump. Unlike moveTo it takes kArrowMoveDuration whatever the distance, and the panel
// changes even when there is no container to move.
void SuitShopLayer::onScrollLastUnlock(int index)
{
    if (index < 0 || index >= static_cast<int>(suits.size())) return;
    show(btScrollLeft, true);
    currentIndex = index;
    isMoving = true;
    // Two separate tests, so a list of one costume hides both arrows.
    if (index == 0) show(btScrollLeft, false);
    if (index == static_cast<int>(suits.size()) - 1) show(btScrollRight, false);
    selectIndex(index);
    pf::Node* container = tableView ? tableView->getContainer() : nullptr;
    if (!container) {
        // No action will run to clear the flag, and left set it would block the arrows and the
        // snap.
        isMoving = false;
        return;
    }
    const int target = static_cast<int>(maxOffset() - static_cast<float>(index) * rowWidth());
    // Stopping an earlier move also drops its closing callback; the new sequence brings its own.
    container->stopAllActions();
    container->runAction(pf::Sequence::create(
        pf::MoveTo::create(kArrowMoveDuration, pf::Point(static_cast<float>(target), container->getPositionY())),
        pf::CallFunc::create(this, callfunc_selector(SuitShopLayer::setMoveFalse)), nullptr));
}

// The move is relative, so it must start from a row at rest. Taps during a move are ignored, or
// the steps would overlap and the carousel would end beside its row.
void SuitShopLayer::onScrollLeft(pf::Ref*, pf::ControlEvent)
{
    if (isMoving || currentIndex <= 0 || !tableView) return;
    click();
    isMoving = true;
    show(btScrollRight, true);
    selectIndex(currentIndex - 1);
    // selectIndex has already lowered currentIndex, so this tests the new position.
    if (currentIndex == 0) show(btScrollLeft, false);
    tableView->getContainer()->runAction(
        pf::Sequence::create(pf::MoveBy::create(kArrowMoveDuration, pf::Point(rowWidth(), 0)),
                             pf::CallFunc::create(this, callfunc_selector(SuitShopLayer::setMoveFalse)), nullptr));
}

void SuitShopLayer::onScrollRight(pf::Ref*, pf::ControlEvent)
{
    // For an empty list last is -1, and the check below returns because currentIndex is 0.
    const int last = static_cast<int>(suits.size()) - 1;
    if (isMoving || currentIndex >= last || !tableView) return;
    click();
    isMoving = true;
    show(btScrollLeft, true);
    selectIndex(currentIndex + 1);
    if (currentIndex == last) show(btScrollRight, false);
    tableView->getContainer()->runAction(
        pf::Sequence::create(pf::MoveBy::create(kArrowMoveDuration, pf::Point(-rowWidth(), 0)),
                             pf::CallFunc::create(this, callfunc_selector(SuitShopLayer::setMoveFalse)), nullptr));
}

// Buys the chosen costume with coins or bones, or offers a currency pack when the balance is too
// low. currentSuit must not be null; onBuy checks that. A balance equal to the price is enough.
void SuitShopLayer::buyWith(bool coins)
{
    Suit* suit = currentSuit;
    BGameManager* rules = BGameManager::sharedBManager();
    ItemState* state = suit->getCurrentState();
    const int price = state ? (coins ? state->getCreditsRequired() : state->getBonesRequired()) : 0;
    const int balance = rules ? (coins ? rules->getCoinCount() : rules->getBoneCount()) : 0;
    const CreditsShopType type = coins ? kCreditsShopTypeCoins : kCreditsShopTypeBones;
    if (price <= balance) {
        // When buy refuses, nothing is saved or reported and no pack is offered.
        if (suit->buy(type)) {
            // Charge and bought mark reach the file together.
            if (rules) rules->save();
            const int index = suit->getIndex();
            // The sign is tested before the cast, since a negative index would turn into a huge
            // unsigned one.
            if (index >= 0 && static_cast<unsigned int>(index) < kz::KZInsightsEventFactory::kIndexLimit)
                addEvent(kz::KZInsightsEventFactory::createBuyEvent(static_cast<unsigned int>(index)));
        }
        return;
    }
    if (CreditsPushPopup* popup = shopui::offerNearestPack(price, type))
        popup->appearInView(pf::Director::shared()->getRunningScene());
}

void SuitShopLayer::onBuy(pf::Ref*, pf::ControlEvent)
{
    click();
    if (!currentSuit) return;
    retain(); // the nearest-pack popup or a reload may run code that drops the shop
    buyWith(currentSuit->isBuyingWithCredits());
    // Whether or not the purchase went through, panel and rows are read afresh; after a success
    // the price button gives way to the equip button.
    updateCurrentItemDetail();
    if (tableView) tableView->reloadData();
    release();
}

void SuitShopLayer::onEquip(pf::Ref*, pf::ControlEvent)
{
    click();
    BGameManager* rules = BGameManager::sharedBManager();
    if (!currentSuit || !rules) return;
    // The same button puts a costume on and takes it off: pressing it on the worn one sets
    // kSuitNone.
    rules->changeCurrentSuit(isWorn(currentSuit) ? Suit::kSuitNone : currentSuit->getSuitIdentifier());
    updateCurrentItemDetail();
    if (tableView) tableView->reloadData();
}

// Without a network the player gets an alert, with the same text as title and message, and no
// login is tried.
void SuitShopLayer::onConnectionFacebook(pf::Ref*, pf::ControlEvent)
{
    if (!kz::KZNetworkManager::getIsConnectedToNetwork()) {
        const std::string text = shopui::translate("ERROR_NETWORK");
        kz::showAlert(text, text, "OK");
        return;
    }
    click();
    if (FacebookManager* social = FacebookManager::sharedFacebookManager()) social->login();
}

// Opens the friends help in the running scene and closes the shop, which also closes when the help
// could not be made. The extra reference keeps the shop alive until closePopup has returned.
void SuitShopLayer::onDemander(pf::Ref*, pf::ControlEvent)
{
    retain();
    if (kz::KZPopup* help = FriendsHelpLayer::createFriendsHelpLayer())
        help->appearInView(pf::Director::shared()->getRunningScene());
    closePopup();
    release();
}
