/*
 * Declares the shop popup with the state its handlers share. The layout fills the node pointers,
 * init sets the row size and the loader library, and onEnter builds the table and the preview from
 * them. After that currentIndex and currentSuit say what the panel shows, while isMoving and
 * isTouching decide whether a scroll may snap the carousel. The shop holds references to its
 * costumes, its bound nodes and the preview, and to the table only when it came through
 * setTableView.
 */
#pragma once
// The costume shop: a carousel of Bim's costumes that always comes to rest
// on one, a detail panel for that costume (price, equip, unlock hint, the
// progress of the two costumes won in the run) and a live preview of Bim
// running in it.

#include "Social/InviteFriendsManager.h"
#include "KZPopup.h"
#include "imagedownloader/KZImageDownloaderDelegate.h"

#include "pf/base/Geometry.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/lists/TableViewDelegate.h"

#include <string>
#include <vector>

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
class NodeLoaderLibrary;
class Sprite;
} // namespace pf
namespace skeletal {
class Armature;
}

class Suit;
class TableViewWithOffset;

// The shop is data source and delegate of its own table and a listener of the friends manager.
// These hold plain pointers to it, so the destructor has to detach it from them.
class SuitShopLayer : public kz::KZPopup,
                      public pf::TableViewDataSource,
                      public pf::TableViewDelegate,
                      public kz::KZImageDownloaderDelegate,
                      public InviteFriendsManager::Listener {
public:
    static constexpr const char* kDesignerFile = "SuitShopLayer.ccbi";
    static constexpr const char* kDesignerClass = "SuitShopLayer";
    static constexpr const char* kSheet = "items_shop.plist";
    // Carousel geometry in design points, times the game scale.
    static constexpr float kRowWidth = 80.0f;
    static constexpr float kRowHeight = 60.0f;
    static constexpr float kOffset = 130.0f;
    // Seconds for one row. Arrow taps and the opening jump take exactly this long, while moveTo
    // multiplies it by the number of rows travelled.
    static constexpr float kArrowMoveDuration = 0.3f;
    // Marks the shrink action of a puzzle piece, so that a refresh of the panel finds it and does
    // not start it twice.
    static constexpr int kPieceActionTag = 10;
    // This and kMusketeerObjects are only the totals shown after the slash; whether a costume is
    // unlocked is asked of the costume itself.
    static constexpr int kSharkPieces = 12;
    static constexpr int kMusketeerObjects = 5;

    PF_CREATE_FUNC(SuitShopLayer)
    // Not shown; null when the layout gives no shop.
    static SuitShopLayer* createSuitShopLayer();

    SuitShopLayer();
    ~SuitShopLayer() override;
    bool init() override;

    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    unsigned int numberOfCellsInTableView(pf::TableView* table) override;
    pf::Size cellSizeForTable(pf::TableView* table) override;
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override;
    void tableCellTouched(pf::TableView* table, pf::TableViewCell* cell) override;
    void scrollViewDidScroll(pf::ScrollView* view) override;
    void scrollViewDidZoom(pf::ScrollView* view) override;

    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;
    // Retain and release are sent to the popup base, so references taken through another base
    // class count on the same object.
    void retain() override { kz::KZPopup::retain(); }
    void release() override { kz::KZPopup::release(); }
    void InviteFriendsManager_onNbFriendsUpdated() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;
    void touchCancelled(pf::Touch* touch) override;

    void onBuy(pf::Ref* sender, pf::ControlEvent event);
    void onEquip(pf::Ref* sender, pf::ControlEvent event);
    void onScrollLeft(pf::Ref* sender, pf::ControlEvent event);
    void onScrollRight(pf::Ref* sender, pf::ControlEvent event);
    void onConnectionFacebook(pf::Ref* sender, pf::ControlEvent event);
    void onDemander(pf::Ref* sender, pf::ControlEvent event);

    void updateCurrentItemDetail();
    void findLastSuitUnlock();
    void onScrollLastUnlock(int index);
    // The last step of each carousel action. A move that is stopped early does not reach it, so
    // whoever stops one must clear the flag or start a new move.
    void setMoveFalse() { isMoving = false; }
    // The translated unlock hint of a locked costume; " " for a costume
    // that has none.
    std::string getText(std::string suitName);

    // The getters hand out the shop's own pointers without a reference for the caller. Those to
    // layout nodes are null when the layout has no such node, and the table is null until onEnter
    // or setTableView.
    TableViewWithOffset* getTableView() const { return tableView; }
    void setTableView(TableViewWithOffset* view);
    const std::vector<Suit*>& getSuits() const { return suits; }
    int getCurrentIndex() const { return currentIndex; }
    Suit* getCurrentSuit() const { return currentSuit; }
    bool getIsMoving() const { return isMoving; }
    bool getIsTouching() const { return isTouching; }
    skeletal::Armature* getPreviewArmature() const { return previewArmature; }

    pf::LabelTTF* getShopTitle() const { return shopTitle; }
    pf::LabelTTF* getSuitTitle() const { return suitTitle; }
    pf::LabelTTF* getSuitDescription() const { return suitDescription; }
    pf::Sprite* getSuitHasEffectImg() const { return suitHasEffectImg; }
    pf::ControlButton* getBtBuyCredit1() const { return btBuyCredit1; }
    pf::ControlButton* getBtBuyCredit2() const { return btBuyCredit2; }
    pf::ControlButton* getBtEquip() const { return btEquip; }
    pf::ControlButton* getBtScrollLeft() const { return btScrollLeft; }
    pf::ControlButton* getBtScrollRight() const { return btScrollRight; }
    pf::ControlButton* getBtFacebook() const { return btFacebook; }
    pf::ControlButton* getBtDemander() const { return btDemander; }
    pf::Node* getSuitPopup() const { return suitPopup; }
    pf::LabelTTF* getSuitConditions() const { return suitConditions; }
    pf::Sprite* getSuitDiscount() const { return suitDiscount; }
    pf::LabelTTF* getSuitDiscountLbl() const { return suitDiscountLbl; }
    pf::Sprite* getMusketeerObjects() const { return musketeerObjects; }
    pf::LabelTTF* getMusketeerObjectsLbl() const { return musketeerObjectsLbl; }
    pf::Node* getPuzzle() const { return puzzle; }
    pf::LabelTTF* getSharkPuzzleLbl() const { return sharkPuzzleLbl; }
    pf::Sprite* getSharkPuzzle() const { return sharkPuzzle; }

private:
    // Already scaled, since init stores the cell size times the game scale.
    float rowWidth() const { return cellSize.width; }
    float maxOffset() const;
    // Shows the costume at the index in the panel and moves the carousel to
    // rest on it, from wherever the container is.
    void moveTo(int index);
    void selectIndex(int index);
    void hideArrowAtEnd(int index);
    void runPieceAnimation();
    void showEquipButton();
    bool isWorn(const Suit* suit) const;
    void buyWith(bool coins);

    // The shared library, retained in init for as long as the shop lives, because each new row is
    // read through it.
    pf::NodeLoaderLibrary* loaderLibrary = nullptr;
    pf::Size cellSize;
    TableViewWithOffset* tableView = nullptr;
    // True only for a table given through setTableView. The shop's own table belongs to
    // tableViewContainer and must not be released here.
    bool tableViewRetained = false;
    // Retained, and registered with the world clock from onEnter until the destructor. While it is
    // null the detail panel is not updated.
    skeletal::Armature* previewArmature = nullptr;
    // Index into suits of the costume on the panel. It is changed together with currentSuit.
    int currentIndex = 0;
    // True while an action moves the carousel. Arrow taps and scroll snaps are ignored during that
    // time.
    bool isMoving = false;
    Suit* currentSuit = nullptr;
    // One reference for each entry, taken in the constructor. The list does not change afterwards,
    // so row numbers stay valid for the shop's lifetime.
    std::vector<Suit*> suits;
    // True while a finger is down, and also from the building of the table until the first touch
    // ends, so that the reload does not cause a snap.
    bool isTouching = false;

    pf::Menu* btClose = nullptr;
    pf::LabelTTF* shopTitle = nullptr;
    pf::LabelTTF* suitTitle = nullptr;
    pf::LabelTTF* suitDescription = nullptr;
    pf::Sprite* suitHasEffectImg = nullptr;
    // Shows the price in coins; btBuyCredit2 shows the one in bones. At most one of the two is
    // visible.
    pf::ControlButton* btBuyCredit1 = nullptr;
    pf::ControlButton* btBuyCredit2 = nullptr;
    pf::ControlButton* btEquip = nullptr;
    pf::ControlButton* btScrollRight = nullptr;
    pf::ControlButton* btScrollLeft = nullptr;
    pf::Node* suitPopup = nullptr;
    pf::LabelTTF* suitConditions = nullptr;
    pf::Node* tableViewContainer = nullptr;
    pf::Sprite* suitDiscount = nullptr;
    pf::LabelTTF* suitDiscountLbl = nullptr;
    pf::ControlButton* btFacebook = nullptr;
    pf::ControlButton* btDemander = nullptr;
    pf::Sprite* musketeerObjects = nullptr;
    pf::LabelTTF* musketeerObjectsLbl = nullptr;
    // Parent of the puzzle pieces, whose tags must equal the piece numbers the game manager
    // reports.
    pf::Node* puzzle = nullptr;
    pf::LabelTTF* sharkPuzzleLbl = nullptr;
    pf::Sprite* sharkPuzzle = nullptr;
};
