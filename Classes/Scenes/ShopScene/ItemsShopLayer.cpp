/*
 * Shows the shop as one flat table built from five sections, and moves between that table and the
 * popups opened over it. init() loads the sections and counts the rows, and onEnter() creates the
 * table once the layout has supplied its container. Rows report back through the cell delegate,
 * which can open a credits popup while the shop hides. A purchase notification closes that popup
 * and may put a success popup in its place; closePopup() makes the shop visible again.
 */
#include "Scenes/ShopScene/ItemsShopLayer.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Progression/BimMissionManager.h"
#include "Progression/BimMission.h"
#include "KZFormat.h"
#include "Scenes/Cells/ItemsCellLoader.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/ShopScene/ItemsShopLayerLoader.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "Views/InAppButton/InAppButtonLoader.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "pf/base/Dictionary.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/Menu.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

ItemsShopLayer* ItemsShopLayer::createItemsShopLayer()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, ItemsShopLayerLoader::loader());
    library->registerNodeLoader(InAppButton::kDesignerClass, InAppButtonLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* shop = dynamic_cast<ItemsShopLayer*>(root);
    if (!shop) kz::log("ItemsShopLayer: %s gave no shop", kDesignerFile);
    return shop;
}

ItemsShopLayer::ItemsShopLayer() = default;

ItemsShopLayer::~ItemsShopLayer()
{
    // A nearest-pack popup still open must not call back into this shop.
    if (m_creditsPushPopup) m_creditsPushPopup->setDelegate(nullptr);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
    // m_tableView is not retained here: it lives as a child of tableViewContainer. It must
    // therefore be detached before the container is released below.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    pf::safeRelease(m_library);
    pf::safeRelease(btRetrievePurchase);
    pf::safeRelease(btClose);
    pf::safeRelease(tableViewContainer);
}

bool ItemsShopLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    m_library = pf::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    m_library->retain();
    m_library->registerNodeLoader(ItemsCell::kDesignerClass, ItemsCellLoader::loader());
    // Section ids start at 1, and their order here is the order of the rows on screen.
    for (int id = 1; id <= 5; ++id)
        m_sections.emplace_back(id);
    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet))
        kz::log("ItemsShopLayer: %s not loaded, rows keep their designer pictures", kSheet);
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(ItemsShopLayer::productPurchased),
                                                  InAppManager::kProductPurchaseSucceededNotification);
    setTouchEnabled(true);
    // Every section but the first adds a title row, even when it has no items. With 1, 3, 2, 4 and
    // 3 items the sum is 1 + 4 + 3 + 5 + 4 = 17 rows. tableCellAtIndex() must walk the sections by
    // the same rule, or indexes and rows drift apart.
    for (const ShopSection& section : m_sections)
        m_rowCount += (section.getSection() != 1 ? 1u : 0u) + static_cast<unsigned int>(section.getItems().size());
    return true;
}

pf::SEL_ControlHandler ItemsShopLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "retrievePurchase", ItemsShopLayer::retrievePurchase)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

bool ItemsShopLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btRetrievePurchase", pf::ControlButton, btRetrievePurchase)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "tableViewContainer", pf::Node, tableViewContainer)
    return false;
}

void ItemsShopLayer::tableCellTouched(pf::TableView*, pf::TableViewCell*) {}

pf::Size ItemsShopLayer::cellSizeForTable(pf::TableView*)
{
    return m_rowSize;
}

unsigned int ItemsShopLayer::numberOfCellsInTableView(pf::TableView*)
{
    return m_rowCount;
}

pf::TableViewCell* ItemsShopLayer::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    auto* row = dynamic_cast<ItemsCell*>(table->dequeueCell());
    if (!row) {
        pf::LayoutReader* reader = new pf::LayoutReader(m_library);
        row = dynamic_cast<ItemsCell*>(reader->readNodeGraphFromFile(ItemsCell::kDesignerFile, this, m_rowSize));
        reader->release();
        if (!row) {
            // The table needs a row for every index; an empty one keeps it going.
            kz::log("ItemsShopLayer: %s gave no row", ItemsCell::kDesignerFile);
            return ItemsCell::create();
        }
        // Needed for new rows only; a recycled row has been through this already.
        row->setDelegate(this);
        row->loadCell();
    }
    row->setBackgroundColor(static_cast<int>(idx & 1u));
    // r is the table index of the row being passed. With 1 item in section 1 and 3 in section 2,
    // index 0 is the first item, index 1 the title of section 2, and indexes 2 to 4 its items.
    unsigned int r = 0;
    BimMissionManager* missions = BimMissionManager::getInstance();
    for (const ShopSection& section : m_sections) {
        if (section.getSection() != 1) {
            if (idx == r) {
                row->displayCellWithTitle(section.getTitle());
                return row;
            }
            ++r;
        }
        const std::vector<ItemData*>& items = section.getItems();
        for (std::size_t k = 0; k < items.size(); ++k, ++r) {
            if (idx != r) continue;
            // The k-th entry of section 5 stands for the k-th current mission. The mission list is
            // read afresh here while the section keeps its size, so an entry past the end of the
            // list gets a null mission.
            if (section.getSection() == 5) {
                auto& current = missions->getCurrentMissions();
                if (k < current.size())
                    row->setMissionData(dynamic_cast<BimMission*>(current[k]), static_cast<int>(k));
                else
                    row->setMissionData(nullptr, 0);
            }
            row->displayCell(items[k], false);
            return row;
        }
    }
    return row;
}

void ItemsShopLayer::scrollViewDidScroll(pf::ScrollView*) {}

void ItemsShopLayer::scrollViewDidZoom(pf::ScrollView*) {}

void ItemsShopLayer::onEnter()
{
    kz::KZPopup::onEnter();
    BGameManager* rules = BGameManager::sharedBManager();
    const float s = rules ? rules->getScale() : 1.0f;
    if (tableViewContainer && !m_tableView) {
        const pf::Size area = tableViewContainer->getContentSize();
        // Leaves a margin of 3 units on each side, scaled by s. With s = 2, a container of 400 by
        // 500 gives a table of 388 by 488 placed at (6, 6), with rows of 388 by 120. m_rowSize is
        // set before the table exists because the table asks this object for it.
        const pf::Size size(area.width - 6 * s, area.height - 6 * s);
        m_rowSize = pf::Size(size.width, 60 * s);
        m_tableView = pf::TableView::create(this, size);
        m_tableView->setPosition(pf::Point(3 * s, 3 * s));
        m_tableView->setDirection(pf::kScrollViewDirectionVertical);
        m_tableView->setBounceable(false);
        m_tableView->setVerticalFillOrder(pf::kTableViewFillTopDown);
        m_tableView->setDelegate(this);
        m_tableView->setDataSource(this);
        tableViewContainer->addChild(m_tableView);
        m_tableView->setTouchEnabled(true);
        m_tableView->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
        m_tableView->reloadData();
    }
    if (btClose) btClose->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    if (btRetrievePurchase) {
        btRetrievePurchase->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
        btRetrievePurchase->setVisible(false);
    }
}

void ItemsShopLayer::retrievePurchase(pf::Ref*, pf::ControlEvent)
{
    kz::KZBillingManager::sharedManager()->restore();
}

void ItemsShopLayer::buyCreditsPack(ItemData* item, CreditsShopType type)
{
    // The price is that of the next state, or of state 0 when there is no next one. A null item,
    // or one without either state, is priced at 0.
    ItemState* next = item ? item->getNextState() : nullptr;
    if (!next) next = item ? item->getState(0) : nullptr;
    const int price =
        next ? (type == kCreditsShopTypeCoins ? next->getCreditsRequired() : next->getBonesRequired()) : 0;
    CreditsPushPopup* popup = shopui::offerNearestPack(price, type);
    if (!popup) return;
    // The popup is held as a plain pointer, so closePopup() must clear it when the popup goes. The
    // shop hides only after a popup was really made; otherwise it stays in view.
    m_creditsPushPopup = popup;
    popup->setDelegate(this);
    setVisible(false);
    popup->appearInView(pf::Director::shared()->getRunningScene());
}

void ItemsShopLayer::reloaddatatable()
{
    // Refreshes the contents of the rows only: m_rowCount and the sections keep the values set in
    // init(). Before the first onEnter() there is no table to reload.
    if (m_tableView) m_tableView->reloadData();
}

void ItemsShopLayer::productPurchased(pf::Ref* object)
{
    auto* product = dynamic_cast<kz::KZBillingProduct*>(object);
    if (!product) return;
    // Holds the shop until the end of the method, since closing and opening popups can drop other
    // references to it.
    retain();
    if (m_creditsPushPopup) closePopup(m_creditsPushPopup);
    auto* data =
        dynamic_cast<InAppData*>(InAppManager::sharedManager()->getInAppDict()->objectForKey(product->getProductId()));
    BGameManager* rules = BGameManager::sharedBManager();
    // data is null when the catalogue has no entry for the product id. In that case, or when the
    // coins doubler popup has already been displayed, no success popup opens and the shop stays
    // visible.
    if (data && rules && !rules->getPopupCoinsDoublerHasDisplayed()) {
        if (InAppSuccessPopup* success = shopui::showSuccessPopup(data, this)) {
            (void)success;
            setVisible(false);
        }
    }
    release();
}

void ItemsShopLayer::closePopup(kz::KZPopup* popup)
{
    setVisible(true);
    if (popup) {
        // Removal from the parent can drop the last reference, so the popup is held until the
        // pointer has been compared and cleared. A success popup arrives here too and leaves
        // m_creditsPushPopup alone.
        popup->retain();
        popup->removeFromParentAndCleanup(true);
        if (popup == m_creditsPushPopup) m_creditsPushPopup = nullptr;
        popup->release();
    }
    shopui::addNavigationEvent(54);
}
