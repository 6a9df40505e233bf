// The credits shop and its rows on the sample packs: the visible packs in
// order with their amounts, bonus lines and best-offer band, the two tabs,
// the five free-coins kinds with their action, event and flag, buying a pack
// through the store (or the alert when the store has not listed it), the
// success popup over the hidden shop, and the currency button that opens
// and closes the shop.

#include "Scenes/CreditsShopScene/CreditsShopLayer.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Scenes/Cells/CreditsCell.h"
#include "Scenes/Cells/FreeCreditsCell.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Views/InAppButton/InAppButton.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/base/Array.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"

#include <algorithm>

namespace {

using Factory = kz::KZInsightsEventFactory;

// Opens the shop in the running scene and looks at its rows, the bridge messages and the recorded
// events. The shop field is set by open, and rowAt uses it, so open has to come first.
class CreditsShopLayerTest : public ShopFixture {
protected:
    // Creates the shop, shows it in the scene and runs one frame before any row is looked up. A
    // failed creation is reported here and returned as null, so the caller's assertion ends the
    // test.
    CreditsShopLayer* open()
    {
        shop = CreditsShopLayer::createCreditsShopLayer();
        EXPECT_NE(shop, nullptr);
        if (!shop) return nullptr;
        shop->appearInView(scene);
        frames(1);
        return shop;
    }

    // Gives null both when the table has no cell at that index and when the cell is of another
    // type, so a check for non-null also confirms which list is shown.
    template <class Row> Row* rowAt(unsigned int idx)
    {
        return dynamic_cast<Row*>(shop->getTableView()->cellAtIndex(idx));
    }

    // "channel method" of every bridge message since the last clear.
    Lines bridgeMethods() const
    {
        Lines lines;
        for (const auto& m : peer->sent())
            lines.push_back(m.channel + " " + m.method);
        return lines;
    }

    // Matches the method name on any channel and looks at all messages since the last clear, so
    // tests clear the peer before the step they check.
    bool sentMethod(const std::string& method) const
    {
        for (const auto& m : peer->sent())
            if (m.method == method) return true;
        return false;
    }

    // Counts direct children of the scene, so a popup nested deeper would not be found.
    int successPopups() const
    {
        int count = 0;
        for (pf::Node* child : scene->getChildren())
            if (dynamic_cast<InAppSuccessPopup*>(child)) ++count;
        return count;
    }

    CreditsShopLayer* shop = nullptr;
};

} // namespace

// Checks the list itself, then three rows that differ in layout: one without a bonus, one with a
// bonus and one that is the best offer.
TEST_F(CreditsShopLayerTest, ThePacksTabListsTheVisiblePacksInOrder)
{
    start();
    ASSERT_NE(open(), nullptr);
    pf::Array* visible = shop->getInAppVisibleList();
    ASSERT_NE(visible, nullptr);
    ASSERT_EQ(visible->count(), 10u) << "the coin doubler is hidden from the shop";
    EXPECT_EQ(shop->numberOfCellsInTableView(shop->getTableView()), 10u);
    for (unsigned int i = 0; i < visible->count(); ++i)
        EXPECT_TRUE(static_cast<InAppData*>(visible->objectAtIndex(i))->getIsVisibleInShop());
    EXPECT_TRUE(shop->getPacksTab()->isSelected());
    EXPECT_FALSE(shop->getFreeCreditsTab()->isSelected());

    CreditsCell* first = rowAt<CreditsCell>(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCredit()->getProductId(), "com.vantelo.coins.pack.tundrabolt.1");
    // Amounts are written with a leading space and a space between thousands, so 5000 reads " 5
    // 000".
    EXPECT_EQ(first->getTitleCredits()->getString(), " 5 000");
    EXPECT_EQ(first->getBtBuy()->getTitleForState(pf::kControlStateNormal),
              " " + first->getCredit()->getDisplayedPrice());
    EXPECT_FALSE(first->getSubTitle()->isVisible()) << "no bonus";
    EXPECT_FALSE(first->getContainerBetterOffer()->isVisible());
    EXPECT_EQ(first->getBg()->getColor(), pf::Color3B(180, 242, 236));

    CreditsCell* second = rowAt<CreditsCell>(1);
    ASSERT_NE(second, nullptr);
    // This is the whole amount a purchase credits, with the bonus inside it: buying this pack in a
    // later test adds 12000 and not 13000.
    EXPECT_EQ(second->getTitleCredits()->getString(), " 12 000");
    EXPECT_TRUE(second->getSubTitle()->isVisible());
    EXPECT_EQ(second->getSubTitle()->getString(), "  1 000 Free");
    // Without the band the bonus line sits at half the row's height. In a row 100 high that is 50,
    // while the best offer's line below goes up to 72.8.
    EXPECT_FLOAT_EQ(second->getSubTitle()->getPosition().y, second->getContentSize().height / 2);
    EXPECT_EQ(second->getBg()->getColor(), pf::Color3B(255, 255, 255));

    CreditsCell* best = rowAt<CreditsCell>(3);
    ASSERT_NE(best, nullptr);
    ASSERT_TRUE(best->getCredit()->getIsBestOffer());
    EXPECT_TRUE(best->getContainerBetterOffer()->isVisible());
    EXPECT_TRUE(best->getBetterOffer()->isVisible());
    EXPECT_FLOAT_EQ(best->getSubTitle()->getPosition().y, best->getContentSize().height * 0.728f);
    EXPECT_EQ(best->getBetterOffer()->getString(), "Best offer");

    // The band's strip is one sprite, however often the row enters again.
    auto strips = [best] {
        // Counts children by tag, so a second strip added on entering again would be seen.
        int count = 0;
        for (pf::Node* child : best->getContainerBetterOffer()->getChildren())
            if (child->getTag() == CreditsCell::kStripTag) ++count;
        return count;
    };
    EXPECT_EQ(strips(), 1);
    // Leaving the parent can drop the last reference to the row, so it is held until it has been
    // added back.
    best->retain();
    // Read before the removal, since afterwards the row no longer knows its parent.
    pf::Node* parent = best->getParent();
    best->removeFromParentAndCleanup(false);
    parent->addChild(best);
    best->release();
    EXPECT_EQ(strips(), 1);
}

// Presses the tab that is already shown and then the other one. Both presses count as navigation,
// but just the second one replaces the table.
TEST_F(CreditsShopLayerTest, TabsSwitchTheListAndCountAsNavigation)
{
    start();
    ASSERT_NE(open(), nullptr);
    pf::TableView* packs = shop->getTableView();
    shop->onSwitch(shop->getPacksTab());
    EXPECT_EQ(shop->getTableView(), packs) << "the shown tab is not rebuilt";
    // The list holds exactly one event here, so the press is counted once although the table stays
    // the same.
    EXPECT_EQ(eventsSince(), std::vector<int>{Factory::kNavigation + 5});

    tapOn(shop->getFreeCreditsTab());
    frames(1);
    EXPECT_EQ(shop->getCurrentTab(), kShopTableViewFreeCredits);
    EXPECT_NE(shop->getTableView(), packs);
    EXPECT_EQ(shop->numberOfCellsInTableView(shop->getTableView()), 5u);
    EXPECT_TRUE(shop->getFreeCreditsTab()->isSelected());
    EXPECT_FALSE(shop->getPacksTab()->isSelected());
    // The free coins tab records the same event number as the packs tab.
    EXPECT_EQ(eventsSince().back(), Factory::kNavigation + 5);
    EXPECT_NE(rowAt<FreeCreditsCell>(0), nullptr);
}

namespace {
// One row of the free coins tab with what a single press must cause. The kind is also the row's
// index in the table, and in all five cases the event index is the kind plus one.
struct FreeCase {
    const char* name;
    int kind;
    const char* title;
    const char* method; // the bridge method the press sends, null when none at once
    int event;          // special-purchase index
    int coins;          // coins credited at once
};
// The Twitter page, for example, is row 3: a press sends openURL, pays 2000 at once and records
// special purchase 4. The first two kinds pay nothing at once, so their coins are 0 although the
// title names an amount.
const FreeCase kFree[] = {
    {"offer wall", 0, " 400", "showOffers", 1, 0},     {"rewarded video", 1, " 200", nullptr, 2, 0},
    {"facebook page", 2, " 2000", "openURL", 3, 2000}, {"twitter page", 3, " 2000", "openURL", 4, 2000},
    {"google page", 4, " 2000", "openURL", 5, 2000},
};
} // namespace

// Presses each row once and compares coins, bridge messages and events with the table, then
// presses the page rows a second time. The flags are checked in the game and, for Twitter, also in
// the save file.
TEST_F(CreditsShopLayerTest, FreeCoinsKindsActAndSocialPagesPayOnce)
{
    start();
    ASSERT_NE(open(), nullptr);
    shop->switchShopView(kShopTableViewFreeCredits);
    frames(1);
    for (const FreeCase& c : kFree) {
        SCOPED_TRACE(c.name);
        FreeCreditsCell* row = rowAt<FreeCreditsCell>(static_cast<unsigned int>(c.kind));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getKind(), c.kind);
        EXPECT_EQ(row->getTitleCredits()->getString(), c.title);
        // The offer wall and the video use the button with an icon, the three pages the plain one.
        // The tap below has to go to the button that is visible.
        const bool withIcon = c.kind < 2;
        EXPECT_EQ(row->getBtOpenOfferWithIcon()->isVisible(), withIcon);
        EXPECT_EQ(row->getBtOpenOffer()->isVisible(), !withIcon);
        EXPECT_FALSE(row->getcocheLink()->isVisible());

        const int coins = game->getCoinCount();
        // The event list keeps growing from case to case, so each case is measured against its
        // length before the press.
        const std::size_t before = eventsSince().size();
        // Drops earlier messages, as otherwise the openURL of one page would satisfy the check for
        // the next.
        peer->clear();
        tapOn(withIcon ? row->getBtOpenOfferWithIcon() : row->getBtOpenOffer());
        frames(1);
        if (c.method) {
            EXPECT_TRUE(sentMethod(c.method)) << testing::PrintToString(bridgeMethods());
        }
        EXPECT_EQ(game->getCoinCount(), coins + c.coins);
        // Coins paid at once come through the game rules, with their earn event.
        const std::size_t added = c.coins > 0 ? 2 : 1;
        // A page press adds two events, the earning and then the special purchase, which must come
        // last. The offer wall and the video add one.
        ASSERT_EQ(eventsSince().size(), before + added);
        EXPECT_EQ(eventsSince().back(), Factory::kSpecialPurchase + c.event);
        if (c.kind >= 2) {
            EXPECT_TRUE(row->getcocheLink()->isVisible());
            // A second press pays nothing and counts nothing, but saves again.
            peer->clear();
            // Calls the handler directly, so the check does not depend on the button still taking
            // touches.
            row->onOpenOffer(nullptr, 0);
            EXPECT_EQ(game->getCoinCount(), coins + c.coins);
            EXPECT_EQ(eventsSince().size(), before + added);
            // The page is not opened a second time either.
            EXPECT_FALSE(sentMethod("openURL"));
        }
    }
    EXPECT_TRUE(game->getasFacebook());
    EXPECT_TRUE(game->getasTwitter());
    EXPECT_TRUE(game->getasGoogle());
    // Reads the file back from disk, which shows that the flag was saved and not just set in
    // memory.
    std::string json;
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), json, suspect));
    EXPECT_NE(json.find("\"AsTwitter\":true"), std::string::npos) << json.substr(0, 300);

    // Shown again, the paid pages keep their tick.
    shop->resetTableView();
    frames(1);
    // The table was reset, so the row is looked up again instead of using a pointer from the loop.
    FreeCreditsCell* twitter = rowAt<FreeCreditsCell>(3);
    ASSERT_NE(twitter, nullptr);
    EXPECT_TRUE(twitter->getcocheLink()->isVisible());
    // A page already paid has its button dimmed to 102 of 255.
    EXPECT_EQ(twitter->getBtOpenOffer()->getOpacity(), 102);
}

// Lists just the second pack with the store. The first row's button must therefore end in an
// alert, and the second row's goes through the whole purchase up to the popup closing.
TEST_F(CreditsShopLayerTest, AnUnlistedPackAlertsAndAListedOneIsBoughtThroughTheStore)
{
    start(productsFor({"com.vantelo.coins.pack.tundrabolt.2"}));
    ASSERT_NE(open(), nullptr);
    CreditsCell* unlisted = rowAt<CreditsCell>(0);
    ASSERT_NE(unlisted, nullptr);
    tapOn(unlisted->getBtBuy());
    frames(1);
    const auto alerts = peer->sent("utils", "showAlert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].params["title"].asString(), "Error");
    // The unlisted pack stops at the alert and no purchase request leaves the game.
    EXPECT_TRUE(billingMessages().empty());

    // A small known balance, so the sum after the purchase must be 12010.
    setCoins(10);
    CreditsCell* listed = rowAt<CreditsCell>(1);
    ASSERT_NE(listed, nullptr);
    tapOn(listed->getBtBuy());
    frames(1);
    EXPECT_EQ(billingMessages(), Lines{"purchase com.vantelo.coins.pack.tundrabolt.2"});
    EXPECT_EQ(listed->getCredit()->getPurchaseSource(), "store");

    // Plays the store's side in order: the purchase is reported first and then its consumption.
    // The coins are checked after both.
    bought("com.vantelo.coins.pack.tundrabolt.2", "c1");
    answer("consumeSucceededCallback");
    EXPECT_EQ(game->getCoinCount(), 10 + 12000) << "the pack's amount, credited by the store manager";
    EXPECT_EQ(successPopups(), 1);
    // The shop stays in the scene but is hidden while the popup is up.
    EXPECT_FALSE(shop->isVisible());
    // Runs 360 frames, by the end of which the popup has gone without a tap and the shop is
    // visible again.
    frames(6 * 60);
    EXPECT_EQ(successPopups(), 0);
    EXPECT_TRUE(shop->isVisible());
    EXPECT_EQ(eventsSince().back(), Factory::kNavigation + 54);
}

// Opens the credits shop from the button inside the items shop, then closes it and checks that the
// button, as its delegate, takes it out of the scene.
TEST_F(CreditsShopLayerTest, TheCurrencyButtonOpensTheShopAndAsksForPointsWhenItCloses)
{
    start();
    ItemsShopLayer* items = ItemsShopLayer::createItemsShopLayer();
    ASSERT_NE(items, nullptr);
    items->appearInView(scene);
    frames(1);
    InAppButton* button = nullptr;
    // Walks the whole node tree. It is a named std::function because the lambda has to call
    // itself, and if there were several buttons the last one visited would be kept.
    std::function<void(pf::Node*)> find = [&](pf::Node* node) {
        if (auto* b = dynamic_cast<InAppButton*>(node)) button = b;
        for (pf::Node* child : node->getChildren())
            find(child);
    };
    find(items);
    ASSERT_NE(button, nullptr);
    // Cleared before the shop opens, so the message looked for at the end was sent during this
    // opening and closing.
    peer->clear();
    CreditsShopLayer* opened = nullptr;
    (button->*(button->onResolveMenuSelector(button, "displayCreditsShop")))(nullptr);
    // The selector was called by name without a tap, so the new shop is found by searching the
    // scene's direct children.
    for (pf::Node* child : scene->getChildren())
        if (auto* s = dynamic_cast<CreditsShopLayer*>(child)) opened = s;
    ASSERT_NE(opened, nullptr);
    // The delegate link is what brings the closing back to the button.
    EXPECT_EQ(opened->getDelegate(), button);
    EXPECT_EQ(eventsSince().back(), Factory::kNavigation + 1);
    frames(1);
    // Closing takes the shop out of the scene, which may drop the last reference, so it is held
    // until its parent has been checked.
    opened->retain();
    opened->closePopup();
    EXPECT_EQ(opened->getParent(), nullptr) << "the button removes it";
    opened->release();
    EXPECT_TRUE(sentMethod("getTapPoints"));
}
