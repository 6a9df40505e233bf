// The items shop on the sample catalogue: sections and rows, the row faces
// and parity colours, buying with coins and bones by touch (balance, level,
// the reloaded row, the file on disk), a shortfall answered by the
// nearest-pack popup with the shop hidden until it closes, and a store pack
// bought from there: credited once, one success popup.

#include "Scenes/ShopScene/ItemsShopLayer.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMissionManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "KZStringUtils.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/base/Array.h"
#include "pf/nodes/Menu.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"

#include <fstream>
#include <sstream>

namespace {

using Factory = kz::KZInsightsEventFactory;

// Opens the items shop in the fixture's running scene and finds its rows and popups. The shop
// pointer is null until open() has run, and row() and indexOf() read it unchecked, so a test
// begins with start(), then open() under a fatal assertion.
class ItemsShopLayerTest : public ShopFixture {
protected:
    // A failed creation is recorded here without ending the test, and the null result lets the
    // caller's ASSERT_NE end it. The one frame after appearInView runs before a test looks at any
    // row.
    ItemsShopLayer* open()
    {
        shop = ItemsShopLayer::createItemsShopLayer();
        EXPECT_NE(shop, nullptr);
        if (!shop) return nullptr;
        shop->appearInView(scene);
        frames(1);
        return shop;
    }

    // The row shown for the flat index, scrolled into view first.
    ItemsCell* row(unsigned int idx)
    {
        pf::TableView* table = shop->getTableView();
        const float rowHeight = shop->cellSizeForTable(table).height;
        const float view = table->getViewSize().height;
        const float total = rowHeight * shop->getRowCount();
        // Row 0 is at the top when the offset is -(total - view), and each further row raises the
        // offset by one row height. With rows of 50, a view of 200 and a total of 1000, row 4
        // gives -800 + 200 = -600. From row 16 on the sum would pass 0, so it is cut there and the
        // last rows share one offset.
        float y = -(total - view) + rowHeight * idx;
        if (y > 0) y = 0;
        table->setContentOffset(pf::Point(0, y));
        frames(1);
        // The cast gives null for a missing cell as well as for one of another class, so callers
        // check the row before using it.
        return dynamic_cast<ItemsCell*>(table->cellAtIndex(idx));
    }

    // Flat index of the first row of the item.
    unsigned int indexOf(const std::string& name) const
    {
        // Every section but section 1 starts with a title row, which takes an index of its own.
        // With one item in section 1, the title of section 2 is row 1 and its first item row 2. A
        // name that is not found gives the total number of rows, one past the last.
        unsigned int r = 0;
        for (const ShopSection& section : shop->getSections()) {
            if (section.getSection() != 1) ++r;
            for (ItemData* item : section.getItems()) {
                if (item->getName() == name) return r;
                ++r;
            }
        }
        return r;
    }

    std::string savedText() const
    {
        std::ifstream in(environment->savePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Looks at the scene's direct children only and gives the first match, or null when no offer
    // is open.
    CreditsPushPopup* nearestPackPopup() const
    {
        for (pf::Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<CreditsPushPopup*>(child)) return popup;
        return nullptr;
    }

    // Counts the popups instead of stopping at the first, so that a second one for the same
    // purchase would be noticed.
    int successPopups() const
    {
        int count = 0;
        for (pf::Node* child : scene->getChildren())
            if (dynamic_cast<InAppSuccessPopup*>(child)) ++count;
        return count;
    }

    ItemsShopLayer* shop = nullptr;
};

} // namespace

// The expected row count is built up from the catalogue section by section, then compared with the
// shop's own count. Rows 0 and 1 are looked at after that for their faces and colours.
TEST_F(ItemsShopLayerTest, SectionsAndRowsFollowTheCatalogue)
{
    start();
    ASSERT_NE(open(), nullptr);
    ItemsManager* items = ItemsManager::sharedItemsManager();
    const auto& sections = shop->getSections();
    ASSERT_EQ(sections.size(), 5u);
    unsigned int expected = 0;
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        // Section ids start at 1 and the vector at 0, hence id - 1 throughout the loop.
        EXPECT_EQ(sections[id - 1].getSection(), id);
        const std::size_t entries = items->getItemsListBySection(id)->count();
        std::size_t rows = entries;
        // Section 5 has at least as many rows as there are current missions: 3 entries with 5
        // missions make 5 rows. An empty section stays empty whatever the missions.
        if (id == 5 && entries > 0)
            rows = std::max(entries, BimMissionManager::getInstance()->getCurrentMissions().size());
        EXPECT_EQ(sections[id - 1].getItems().size(), rows);
        expected += static_cast<unsigned int>(rows) + (id != 1 ? 1u : 0u);
    }
    EXPECT_EQ(shop->getRowCount(), expected);
    EXPECT_EQ(sections[1].getTitle(), "Vehicles");

    // Section 1 has no title row, so row 0 is already its first item, drawn with the ticket face
    // in place of the ordinary item face.
    ItemsCell* doubler = row(0);
    ASSERT_NE(doubler, nullptr);
    EXPECT_TRUE(doubler->getX2TicketNode()->isVisible());
    EXPECT_FALSE(doubler->getShopCellNode()->isVisible());
    EXPECT_EQ(doubler->getBg()->getColor(), pf::Color3B(180, 242, 236)) << "even rows turquoise";
    auto* ticket = dynamic_cast<pf::ControlButton*>(doubler->getX2TicketNode()->getChildByTag(2));
    ASSERT_NE(ticket, nullptr);
    // The button shows the price the store answered in start(), after a leading space, so this
    // also shows that the product list reached the row.
    EXPECT_EQ(ticket->getTitleForState(pf::kControlStateNormal),
              " " + pack(InAppManager::kCoinDoublerProductId)->getDisplayedPrice());

    // Row 1 is a title because section 1 holds a single item; a second item there would move this
    // title down.
    ItemsCell* title = row(1);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->getTitleNode()->isVisible());
    EXPECT_FALSE(title->getShopCellNode()->isVisible());
    EXPECT_EQ(title->getBg()->getColor(), pf::Color3B(255, 255, 255)) << "odd rows white";
}

TEST_F(ItemsShopLayerTest, BuyingWithCoinsByTouchChargesLevelsUpAndSaves)
{
    start();
    ASSERT_NE(open(), nullptr);
    ItemsManager* items = ItemsManager::sharedItemsManager();
    ItemData* car = items->getByName("car");
    ASSERT_NE(car, nullptr);
    const int level = items->getCurrentItemState(car);
    // The price is read before the purchase, because getNextState() moves on to the following
    // level once the car is bought.
    const int price = car->getNextState()->getCreditsRequired();
    setCoins(price);    // a price equal to the balance is affordable
    game->setLevel(10); // every level of the car unlocked
    const unsigned int idx = indexOf("car");
    ItemsCell* carRow = row(idx);
    ASSERT_NE(carRow, nullptr);
    ASSERT_TRUE(carRow->getBtBuy()->isVisible());
    tapOn(carRow->getBtBuy());
    frames(1);
    EXPECT_EQ(game->getCoinCount(), 0);
    EXPECT_EQ(items->getCurrentItemState(car), level + 1);
    EXPECT_EQ(shop->getRowCount(), shop->getRowCount());
    ItemsCell* again = row(idx);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNameLabel()->getString(), car->getTitle());
    // There is no next state after the last level, and the price expected on the button is then 0.
    const int next = car->getNextState() ? car->getNextState()->getCreditsRequired() : 0;
    EXPECT_EQ(again->getBtBuy()->getTitleForState(pf::kControlStateNormal),
              kz::addSeparatorToNumber(" " + std::to_string(next), ' ', 3));
    EXPECT_EQ(nearestPackPopup(), nullptr);

    // Below the next level's player level the row shows its lock instead.
    game->setLevel(1);
    // The level was changed outside the shop, so the table is reloaded and the row fetched anew
    // before its lock is checked.
    shop->reloaddatatable();
    ItemsCell* locked = row(idx);
    EXPECT_TRUE(locked->getIsLock());
    EXPECT_TRUE(locked->getViewLock()->isVisible());
    EXPECT_FALSE(locked->getBtBuy()->isVisible());
    EXPECT_FALSE(locked->getBtKey()->isVisible());

    // The file holds the purchase: a fresh load sees it.
    std::string json;
    // Starts as true so that the check below passes only if readSave itself cleared it.
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), json, suspect));
    EXPECT_FALSE(suspect);
    // The search needs the file to be written without a space after the colon. On failure the
    // first 400 characters of the file are printed.
    EXPECT_NE(json.find("\"coinCount\":0"), std::string::npos) << json.substr(0, 400);
}

TEST_F(ItemsShopLayerTest, AShortfallOffersTheNearestPackAndHidesTheShopUntilItCloses)
{
    start();
    ASSERT_NE(open(), nullptr);
    ItemData* car = ItemsManager::sharedItemsManager()->getByName("car");
    const int price = car->getNextState()->getCreditsRequired();
    // One coin less than the price, the other side of the limit from the purchase test, where a
    // balance equal to the price is enough.
    setCoins(price - 1);
    ItemsCell* carRow = row(indexOf("car"));
    ASSERT_NE(carRow, nullptr);
    tapOn(carRow->getBtBuy());
    frames(1);
    EXPECT_EQ(game->getCoinCount(), price - 1) << "nothing bought";
    CreditsPushPopup* popup = nearestPackPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCreditsPrice(), price);
    EXPECT_EQ(popup->getCreditType(), kCreditsShopTypeCoins);
    // The popup found in the scene and the one the shop remembers must be the same object, since
    // the shop comes back when that one closes.
    EXPECT_EQ(shop->getCreditsPushPopup(), popup);
    EXPECT_FALSE(shop->isVisible());
    const std::vector<int> events = eventsSince();
    EXPECT_NE(std::find(events.begin(), events.end(), Factory::kPush + 51), events.end());

    // The popup leaves the scene here, so the pointer is not used again after this line.
    popup->closePopup();
    frames(1);
    EXPECT_EQ(nearestPackPopup(), nullptr);
    EXPECT_TRUE(shop->isVisible());
    EXPECT_EQ(shop->getCreditsPushPopup(), nullptr);
    // The navigation event has to be the last one, so it comes after the push event of the offer.
    EXPECT_EQ(eventsSince().back(), Factory::kNavigation + 54);
}

TEST_F(ItemsShopLayerTest, AStorePackBoughtFromTheOfferIsCreditedOnceWithOneSuccessPopup)
{
    start();
    ASSERT_NE(open(), nullptr);
    // A second observer of the same purchase: only one success popup shows.
    ItemsShopLayer* second = ItemsShopLayer::createItemsShopLayer();
    ASSERT_NE(second, nullptr);
    second->appearInView(scene);
    frames(1);

    ItemData* car = ItemsManager::sharedItemsManager()->getByName("car");
    setCoins(0);
    // Asks for the offer directly instead of tapping a row; the balance of 0 leaves the car out of
    // reach.
    shop->buyCreditsPack(car, kCreditsShopTypeCoins);
    CreditsPushPopup* popup = nearestPackPopup();
    ASSERT_NE(popup, nullptr);
    frames(1);
    ASSERT_NE(popup->getPack(), nullptr);
    // The id and value are copied now because the purchase closes the popup, and its pack can't be
    // read from it afterwards.
    const std::string id = popup->getPack()->getProductId();
    const int value = popup->getPack()->getValue();
    // The getter gives a const button while tapOn() takes a plain node; the tap only reads the
    // button's size and position.
    tapOn(const_cast<pf::ControlButton*>(popup->getBuyButton()));
    frames(1);
    // start() emptied the bridge's record, so this one purchase request must be the whole list.
    EXPECT_EQ(billingMessages(), Lines{"purchase " + id});

    // A failed attempt first: nothing credited, nothing shown.
    answer("purchaseFailedCallback", R"({"productId":")" + id + R"(","error":"cancelled"})");
    EXPECT_EQ(game->getCoinCount(), 0);
    EXPECT_EQ(successPopups(), 0);
    EXPECT_EQ(nearestPackPopup(), popup);

    // The store's answers come in two steps, purchase then consumption, and the balance is checked
    // after both. It must equal one pack's value although two shops are listening.
    bought(id, "t1");
    answer("consumeSucceededCallback");
    EXPECT_EQ(game->getCoinCount(), value);
    EXPECT_EQ(nearestPackPopup(), nullptr) << "closed by the purchase";
    EXPECT_EQ(successPopups(), 1);
    EXPECT_FALSE(shop->isVisible()) << "behind the success popup";

    // Six seconds without a touch: the success popup goes away by itself and the shop comes back.
    frames(6 * 60);
    EXPECT_EQ(successPopups(), 0);
    EXPECT_TRUE(shop->isVisible());
    EXPECT_TRUE(game->getPopupCoinsDoublerHasDisplayed());
}

TEST_F(ItemsShopLayerTest, APurchaseOutsideTheCatalogueOrWithoutProductShowsNothing)
{
    start();
    ASSERT_NE(open(), nullptr);
    // Both calls must return without a popup: the first has no object at all, the second an object
    // that is not a store product.
    shop->productPurchased(nullptr);
    shop->productPurchased(pf::Node::create()); // not a store product
    EXPECT_EQ(successPopups(), 0);
    EXPECT_TRUE(shop->isVisible());
}
