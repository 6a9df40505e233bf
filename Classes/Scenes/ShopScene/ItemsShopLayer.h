#pragma once
// The items shop: one list of rows in five sections (coin doubler, items,
// bonuses, consumables, mission skips) bought with coins or bones. Hides
// behind the nearest-pack popup when a row cannot be paid and shows the
// success popup when a store purchase comes through.

#include "KZPopup.h"
#include "KZPopupProtocol.h"
#include "Scenes/Cells/ItemsCell.h"
#include "Scenes/ShopScene/ShopSection.h"

#include "pf/lists/TableView.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/lists/TableViewDelegate.h"

#include <vector>

namespace pf {
class ControlButton;
class Menu;
class NodeLoaderLibrary;
} // namespace pf
namespace kz {
class KZBillingProduct;
}

class ItemsShopLayer : public kz::KZPopup,
                       public pf::TableViewDataSource,
                       public pf::TableViewDelegate,
                       public kz::KZPopupProtocol,
                       public ItemsCell::Delegate {
public:
    static constexpr const char* kDesignerFile = "ItemsShopLayer.ccbi";
    static constexpr const char* kDesignerClass = "ItemsShopLayer";
    static constexpr const char* kSheet = "items_shop.plist";

    PF_CREATE_FUNC(ItemsShopLayer)
    // Not shown; null when the layout gives no shop.
    static ItemsShopLayer* createItemsShopLayer();

    ItemsShopLayer();
    ~ItemsShopLayer() override;
    bool init() override;

    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    void tableCellTouched(pf::TableView* table, pf::TableViewCell* cell) override;
    pf::Size cellSizeForTable(pf::TableView* table) override;
    unsigned int numberOfCellsInTableView(pf::TableView* table) override;
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override;
    void scrollViewDidScroll(pf::ScrollView* view) override;
    void scrollViewDidZoom(pf::ScrollView* view) override;
    void closePopup(kz::KZPopup* popup) override;
    using kz::KZPopup::closePopup;

    void onEnter() override;

    void retrievePurchase(pf::Ref* sender, pf::ControlEvent event);
    void buyCreditsPack(ItemData* item, CreditsShopType type) override;
    void reloaddatatable() override;
    void productPurchased(pf::Ref* product);

    const std::vector<ShopSection>& getSections() const { return m_sections; }
    unsigned int getRowCount() const { return m_rowCount; }
    pf::TableView* getTableView() const { return m_tableView; }
    kz::KZPopup* getCreditsPushPopup() const { return m_creditsPushPopup; }

private:
    unsigned int m_rowCount = 0;
    kz::KZPopup* m_creditsPushPopup = nullptr;
    pf::NodeLoaderLibrary* m_library = nullptr;
    pf::Size m_rowSize;
    std::vector<ShopSection> m_sections;
    pf::TableView* m_tableView = nullptr;
    pf::ControlButton* btRetrievePurchase = nullptr;
    pf::Menu* btClose = nullptr;
    pf::Node* tableViewContainer = nullptr;
};
