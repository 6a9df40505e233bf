/*
 * Runs the currency shop as a popup with one table that serves two tabs. createCreditsShopLayer
 * reads the layout, init prepares the row loaders and a background strip, and onEnter filters the
 * packs and builds the first table. The table then calls back for row count, size and content, and
 * the answers depend on m_currentTab, so a tab change replaces the table. A purchase notification
 * opens a success popup and hides the shop until closePopup brings it back.
 */
#include "Scenes/CreditsShopScene/CreditsShopLayer.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/CreditsCellLoader.h"
#include "Scenes/Cells/FreeCreditsCellLoader.h"
#include "Scenes/CreditsShopScene/CreditsShopLayerLoader.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "TableViewFactory.h"
#include "Views/InAppButton/InAppButtonLoader.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/RenderTexture.h"
#include "pf/platform/TextureCache.h"

namespace {
// Falls back to a scale of 1 when there is no game manager.
float gameScale()
{
    BGameManager* rules = BGameManager::sharedBManager();
    return rules ? rules->getScale() : 1.0f;
}
} // namespace

CreditsShopLayer* CreditsShopLayer::createCreditsShopLayer()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // Both loaders must be registered before the file is read, because the reader creates custom
    // classes by their registered names.
    library->registerNodeLoader(kDesignerClass, CreditsShopLayerLoader::loader());
    library->registerNodeLoader(InAppButton::kDesignerClass, InAppButtonLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    // The cast gives null both for a failed read and for a root of another class, so one test
    // covers the two cases.
    auto* shop = dynamic_cast<CreditsShopLayer*>(root);
    if (!shop) kz::log("CreditsShopLayer: %s gave no shop", kDesignerFile);
    return shop;
}

CreditsShopLayer::CreditsShopLayer() = default;

CreditsShopLayer::~CreditsShopLayer()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // The table is held without a reference and calls back into this object, so its links are cut
    // before the members go.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    pf::safeRelease(m_viewSuccess);
    pf::safeRelease(m_viewFailed);
    pf::safeRelease(m_viewNoConnection);
    pf::safeRelease(m_inAppVisibleList);
    pf::safeRelease(m_library);
    pf::safeRelease(btRetrievePurchase);
    pf::safeRelease(m_renderTexture);
    pf::safeRelease(btClose);
    pf::safeRelease(btToogleShop);
    pf::safeRelease(btShopCredit);
    pf::safeRelease(btShopFreeCredit);
    pf::safeRelease(tableViewContainer);
}

bool CreditsShopLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(CreditsShopLayer::productPurchased),
                                                  InAppManager::kProductPurchaseSucceededNotification);
    // The shared library is retained because tableCellAtIndex reads row layouts with it long after
    // init; the destructor releases it.
    m_library = pf::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    m_library->retain();
    m_library->registerNodeLoader(CreditsCell::kDesignerClass, CreditsCellLoader::loader());
    m_library->registerNodeLoader(FreeCreditsCell::kDesignerClass, FreeCreditsCellLoader::loader());
    // The strip has to exist before the first row is made, since rows receive it on creation.
    drawStrip();
    return true;
}

// Paints the better-offer background once into a texture by laying 16 slices side by side. At a
// resolution scale of 2 the target is 160 by 46 and each slice advances 10, so 16 slices fill the
// 160 exactly.
void CreditsShopLayer::drawStrip()
{
    const float rs = pf::LayoutReader::getResolutionScale();
    pf::RenderTexture* target = pf::RenderTexture::create(static_cast<int>(80 * rs), static_cast<int>(23 * rs));
    if (!target) return;
    // Clears to transparent white, so uncovered pixels stay invisible.
    target->beginWithClear(255, 255, 255, 0);
    pf::Texture2D* slice = pf::TextureCache::shared()->addImage("bg-better-offer-center.png");
    // A slice that failed to load skips the loop, yet end() below still closes the render pass.
    for (int i = 0; slice && i < 16; ++i) {
        pf::Sprite* sprite = pf::Sprite::createWithTexture(slice);
        if (!sprite) continue;
        sprite->setScale(rs);
        sprite->setContentSize(pf::Size(5 * rs, 23 * rs));
        sprite->setAnchorPoint(pf::Point(0, 0));
        sprite->setPosition(pf::Point(i * 5 * rs, 0));
        sprite->visit();
    }
    target->end();
    // The setter retains the texture, which therefore outlives the local render target.
    if (target->getSprite()) setRenderTexture(target->getSprite()->getTexture());
}

pf::SEL_MenuHandler CreditsShopLayer::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "onSwitch", CreditsShopLayer::onSwitch)
    return kz::KZPopup::onResolveMenuSelector(target, selectorName);
}

pf::SEL_ControlHandler CreditsShopLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "retrievePurchase", CreditsShopLayer::retrievePurchase)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

bool CreditsShopLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "m_viewSuccess", pf::Node, m_viewSuccess)
    PF_BIND_MEMBER(this, "m_viewFailed", pf::Node, m_viewFailed)
    PF_BIND_MEMBER(this, "m_viewNoConnection", pf::Node, m_viewNoConnection)
    PF_BIND_MEMBER(this, "tableViewContainer", pf::Node, tableViewContainer)
    PF_BIND_MEMBER(this, "btRetrievePurchase", pf::ControlButton, btRetrievePurchase)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "btToogleShop", pf::Menu, btToogleShop)
    PF_BIND_MEMBER(this, "btShopCredit", pf::MenuItemImage, btShopCredit)
    PF_BIND_MEMBER(this, "btShopFreeCredit", pf::MenuItemImage, btShopFreeCredit)
    return false;
}

void CreditsShopLayer::tableCellTouched(pf::TableView*, pf::TableViewCell*) {}

pf::Size CreditsShopLayer::cellSizeForTable(pf::TableView*)
{
    return m_sizeCell;
}

unsigned int CreditsShopLayer::numberOfCellsInTableView(pf::TableView*)
{
    // Before the list is built the packs tab counts as empty.
    if (m_currentTab == kShopTableViewPacks) return m_inAppVisibleList ? m_inAppVisibleList->count() : 0u;
    if (m_currentTab == kShopTableViewFreeCredits) return FreeCreditsCell::kKindCount;
    return 0;
}

pf::TableViewCell* CreditsShopLayer::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    // Null when the table has no spare row; only then is a layout read.
    pf::TableViewCell* reused = table->dequeueCell();
    const bool packs = m_currentTab == kShopTableViewPacks;
    if (!reused) {
        pf::LayoutReader* reader = new pf::LayoutReader(m_library);
        // The layout is read at m_sizeCell, so onEnter must have computed that size first.
        reused = dynamic_cast<pf::TableViewCell*>(reader->readNodeGraphFromFile(
            packs ? CreditsCell::kDesignerFile : FreeCreditsCell::kDesignerFile, this, m_sizeCell));
        reader->release();
        if (!reused) {
            kz::log("CreditsShopLayer: no row from %s",
                    packs ? CreditsCell::kDesignerFile : FreeCreditsCell::kDesignerFile);
            // A bare cell is returned when the layout fails, so the table still gets a row object.
            return packs ? static_cast<pf::TableViewCell*>(CreditsCell::create()) : FreeCreditsCell::create();
        }
        // Only new pack rows need the strip; a reused row already carries it.
        if (auto* row = dynamic_cast<CreditsCell*>(reused)) row->setBgBetterOffer(m_renderTexture);
    }
    if (auto* row = dynamic_cast<CreditsCell*>(reused)) {
        // The lowest bit of the index alternates the colours: rows 0, 2, 4 pass 0 and rows 1, 3, 5
        // pass 1.
        row->setBackgroundColor(static_cast<int>(idx & 1u));
        // The index is checked against the list, so a row beyond its end keeps its old content
        // instead of reading out of range.
        if (m_inAppVisibleList && idx < m_inAppVisibleList->count())
            row->displayCell(static_cast<InAppData*>(m_inAppVisibleList->objectAtIndex(idx)));
    } else if (auto* row = dynamic_cast<FreeCreditsCell*>(reused)) {
        row->setBackgroundColor(static_cast<int>(idx & 1u));
        // The row index itself is the kind of free credit, so the enum order decides the display
        // order.
        row->displayCell(static_cast<FreeCreditCell>(idx));
    }
    return reused;
}

void CreditsShopLayer::scrollViewDidScroll(pf::ScrollView*) {}

void CreditsShopLayer::scrollViewDidZoom(pf::ScrollView*) {}

void CreditsShopLayer::onEnter()
{
    kz::KZPopup::onEnter();
    // The list comes before the table, whose data source counts and reads it.
    buildVisibleIAPList();
    const float s = gameScale();
    if (tableViewContainer) {
        const pf::Size area = tableViewContainer->getContentSize();
        // Leaves a margin of 3 scaled units on each side. With an area of 300 by 200 and a scale
        // of 2, the table is 288 by 188 and a row is 288 by 92.
        const pf::Size size(area.width - 6 * s, area.height - 6 * s);
        m_sizeCell = pf::Size(size.width, 46 * s);
        // The layer can enter more than once; the old table is taken out so that two never lie on
        // top of each other.
        if (m_tableView) m_tableView->removeFromParentAndCleanup(true);
        m_currentTab = kShopTableViewPacks;
        m_tableView = kz::TableViewFactory::createVertical(this, size, pf::kTableViewFillTopDown);
        m_tableView->setPosition(pf::Point(3 * s, 3 * s));
        m_tableView->setDirection(pf::kScrollViewDirectionVertical);
        tableViewContainer->addChild(m_tableView);
        m_tableView->setTouchEnabled(true);
        m_tableView->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
        m_tableView->setDelegate(this);
        m_tableView->setDataSource(this);
    }
    if (btToogleShop) btToogleShop->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    if (btClose) btClose->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    if (btRetrievePurchase) {
        btRetrievePurchase->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
        // The restore button starts hidden on each entry.
        btRetrievePurchase->setVisible(false);
    }
    // The packs tab is already current here, so this call only sets the look of the two tab
    // buttons and builds no second table.
    switchShopView(kShopTableViewPacks);
}

void CreditsShopLayer::buildVisibleIAPList()
{
    // The full list stays untouched; packs marked as hidden are left out of the copy that the
    // table shows. With no list at all the shop shows zero rows.
    pf::Array* visible = pf::Array::createWithCapacity(10);
    if (pf::Array* list = InAppManager::sharedManager()->getInAppList()) {
        pf::Ref* object = nullptr;
        PF_ARRAY_FOREACH(list, object)
        {
            auto* pack = static_cast<InAppData*>(object);
            if (pack->getIsVisibleInShop()) visible->addObject(pack);
        }
    }
    setInAppVisibleList(visible);
}

void CreditsShopLayer::switchShopView(ShopTableView tab)
{
    // The button looks are set before the early return, so a tap on the current tab leaves it
    // highlighted.
    if (btShopCredit) tab == kShopTableViewPacks ? btShopCredit->selected() : btShopCredit->unselected();
    if (btShopFreeCredit)
        tab == kShopTableViewFreeCredits ? btShopFreeCredit->selected() : btShopFreeCredit->unselected();
    if (tab == m_currentTab) return;
    // The tab must change before the reset, because the new table asks for its rows during
    // reloadData.
    m_currentTab = tab;
    resetTableView();
}

pf::TableView* CreditsShopLayer::makeTable()
{
    // Uses the same margins as onEnter, so the table keeps its place across tab changes. The
    // container must not be null; resetTableView checks that.
    const float s = gameScale();
    const pf::Size area = tableViewContainer->getContentSize();
    pf::TableView* table = pf::TableView::create(this, pf::Size(area.width - 6 * s, area.height - 6 * s));
    table->setPosition(pf::Point(3 * s, 3 * s));
    table->setDirection(pf::kScrollViewDirectionVertical);
    tableViewContainer->addChild(table);
    table->setTouchEnabled(true);
    table->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    // Fill order, delegate and data source are set before reloadData, which needs them to lay out
    // the rows.
    table->setVerticalFillOrder(pf::kTableViewFillTopDown);
    table->setDelegate(this);
    table->setDataSource(this);
    table->reloadData();
    return table;
}

void CreditsShopLayer::resetTableView()
{
    if (!tableViewContainer) return;
    // A fresh table, so rows of one tab are never reused by the other.
    if (m_tableView) m_tableView->removeFromParentAndCleanup(true);
    m_tableView = makeTable();
}

void CreditsShopLayer::onSwitch(pf::Ref* sender)
{
    if (auto* node = dynamic_cast<pf::Node*>(sender)) {
        // The layout tags the tab items 1 for packs and 2 for free credits; another tag changes
        // nothing.
        if (node->getTag() == 1) switchShopView(kShopTableViewPacks);
        if (node->getTag() == 2) switchShopView(kShopTableViewFreeCredits);
    }
    shopui::addNavigationEvent(5);
}

void CreditsShopLayer::retrievePurchase(pf::Ref*, pf::ControlEvent)
{
    kz::KZBillingManager::sharedManager()->restore();
}

void CreditsShopLayer::productPurchased(pf::Ref* object)
{
    auto* product = dynamic_cast<kz::KZBillingProduct*>(object);
    if (!product) return;
    // Maps the store's product id to the shop's own record; an unknown product gives null and ends
    // the method below.
    auto* data =
        dynamic_cast<InAppData*>(InAppManager::sharedManager()->getInAppDict()->objectForKey(product->getProductId()));
    BGameManager* rules = BGameManager::sharedBManager();
    // The success popup is also skipped when the coins-doubler popup has already been displayed.
    if (!data || !rules || rules->getPopupCoinsDoublerHasDisplayed()) return;
    // The shop hides only if the popup really opened, otherwise the player would face an empty
    // screen.
    if (shopui::showSuccessPopup(data, this)) setVisible(false);
}

void CreditsShopLayer::closePopup(kz::KZPopup* popup)
{
    // Undoes the hiding in productPurchased before the popup is removed.
    setVisible(true);
    if (popup) popup->removeFromParentAndCleanup(true);
    shopui::addNavigationEvent(54);
}
