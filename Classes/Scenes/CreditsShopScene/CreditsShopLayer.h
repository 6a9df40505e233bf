/*
 * Declares the shop layer, which is at once a popup, the table's data source and delegate, and the
 * listener for its own success popup. Layout nodes arrive through onAssignMember, while the table
 * pulls its rows through the data source methods. The selected tab, the filtered pack list and the
 * row size are the state these callbacks share. They must be valid before the table reloads.
 */
#pragma once
// The currency shop: one tab of store packs of coins and bones, one of five
// ways to earn free coins. Shows the success popup when a store purchase
// comes through while it is open.

#include "KZPopup.h"
#include "KZPopupProtocol.h"

#include "pf/lists/TableView.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/lists/TableViewDelegate.h"
#include "pf/base/Array.h"
#include "pf/nodes/Control.h"
#include "pf/nodes/ControlButton.h"
#include "pf/platform/Texture2D.h"

namespace pf {
class Menu;
class MenuItemImage;
class NodeLoaderLibrary;
} // namespace pf

// The value decides which row class and which row count the table callbacks use.
enum ShopTableView {
    kShopTableViewPacks = 0,
    kShopTableViewFreeCredits = 1,
};

class CreditsShopLayer : public kz::KZPopup,
                         public pf::TableViewDataSource,
                         public pf::TableViewDelegate,
                         public kz::KZPopupProtocol {
public:
    static constexpr const char* kDesignerFile = "CreditsShopLayerv2.ccbi";
    static constexpr const char* kDesignerClass = "CreditsShopLayer";

    PF_CREATE_FUNC(CreditsShopLayer)
    // Not shown; null when the layout gives no shop.
    static CreditsShopLayer* createCreditsShopLayer();

    // Leaves the members at their defaults; the observer and the loader library are set up in
    // init, which has to succeed before the layer is used.
    CreditsShopLayer();
    ~CreditsShopLayer() override;
    bool init() override;

    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    virtual pf::Node* getViewSucces() const { return m_viewSuccess; }
    virtual void setViewSucces(pf::Node* node) { setRetained(m_viewSuccess, node); }
    virtual pf::Node* getViewFailed() const { return m_viewFailed; }
    virtual void setViewFailed(pf::Node* node) { setRetained(m_viewFailed, node); }
    virtual pf::Node* getViewNoConnection() const { return m_viewNoConnection; }
    virtual void setViewNoConnection(pf::Node* node) { setRetained(m_viewNoConnection, node); }
    virtual pf::Array* getInAppVisibleList() const { return m_inAppVisibleList; }
    // Keeps its own reference to the list, so an autoreleased array may be passed in.
    virtual void setInAppVisibleList(pf::Array* list) { setRetained(m_inAppVisibleList, list); }
    virtual pf::Size getSizeCell() const { return m_sizeCell; }
    virtual void setSizeCell(pf::Size size) { m_sizeCell = size; }
    virtual pf::ControlButton* getBtRetrievePurchase() const { return btRetrievePurchase; }
    virtual void setBtRetrievePurchase(pf::ControlButton* button) { setRetained(btRetrievePurchase, button); }
    virtual pf::Texture2D* getRenderTexture() const { return m_renderTexture; }
    virtual void setRenderTexture(pf::Texture2D* texture) { setRetained(m_renderTexture, texture); }
    void tableCellTouched(pf::TableView* table, pf::TableViewCell* cell) override;
    pf::Size cellSizeForTable(pf::TableView* table) override;
    unsigned int numberOfCellsInTableView(pf::TableView* table) override;
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override;
    void scrollViewDidScroll(pf::ScrollView* view) override;
    void scrollViewDidZoom(pf::ScrollView* view) override;
    // Called by a popup opened over the shop, which makes the shop visible again; the using line
    // below keeps the inherited overloads callable beside it.
    void closePopup(kz::KZPopup* popup) override;
    using kz::KZPopup::closePopup;

    // Rebuilds the list and the table on each entry and starts on the packs tab.
    void onEnter() override;

    // Takes a snapshot of the packs visible at that moment; later changes appear after the next
    // call.
    void buildVisibleIAPList();
    // Updates the tab buttons in any case, but rebuilds the table only when the tab differs.
    void switchShopView(ShopTableView tab);
    void resetTableView();
    void productPurchased(pf::Ref* product);
    void onSwitch(pf::Ref* sender);
    void retrievePurchase(pf::Ref* sender, pf::ControlEvent event);

    ShopTableView getCurrentTab() const { return m_currentTab; }
    pf::TableView* getTableView() const { return m_tableView; }
    pf::MenuItemImage* getPacksTab() const { return btShopCredit; }
    pf::MenuItemImage* getFreeCreditsTab() const { return btShopFreeCredit; }

private:
    // Swaps a retained pointer. An equal value is skipped, so setting a member to itself leaves
    // its reference count alone.
    template <class T> static void setRetained(T*& member, T* value)
    {
        if (member != value) pf::assignRetained(member, value);
    }
    void drawStrip();
    // Needs a container that is not null.
    pf::TableView* makeTable();

    pf::Node* m_viewSuccess = nullptr;
    pf::Node* m_viewFailed = nullptr;
    pf::Node* m_viewNoConnection = nullptr;
    pf::Array* m_inAppVisibleList = nullptr;
    // Retained in init for the reading of rows.
    pf::NodeLoaderLibrary* m_library = nullptr;
    // Empty until onEnter derives it from the container.
    pf::Size m_sizeCell;
    pf::ControlButton* btRetrievePurchase = nullptr;
    // Pre-drawn strip that newly made pack rows share.
    pf::Texture2D* m_renderTexture = nullptr;
    pf::Menu* btClose = nullptr;
    pf::Menu* btToogleShop = nullptr;
    pf::MenuItemImage* btShopCredit = nullptr;
    pf::MenuItemImage* btShopFreeCredit = nullptr;
    ShopTableView m_currentTab = kShopTableViewPacks;
    // Retained parent of the table; without it no table is built.
    pf::Node* tableViewContainer = nullptr;
    // Borrowed: the container owns the table as its child, so the destructor detaches it and does
    // not release it.
    pf::TableView* m_tableView = nullptr;
};
