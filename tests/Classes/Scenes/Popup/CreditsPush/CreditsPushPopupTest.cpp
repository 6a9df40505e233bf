// The nearest-pack popup: the pack chosen by price and currency on the
// sample catalogue, its face, nothing offered when no pack covers the price,
// the store purchase started by a tap with its source, and the close paths.

#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"

#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"

#include <climits>

namespace {

// Opens the popup for a price and a currency. Unlike the coin doubler's fixture it takes no
// reference, so a test that reads the popup after its removal must retain it first.
class CreditsPushPopupTest : public ShopFixture {
protected:
    CreditsPushPopup* open(int price, CreditsShopType type)
    {
        CreditsPushPopup* popup = CreditsPushPopup::createCreditsPushPopup(price, type);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->appearInView(scene);
        frames(1);
        return popup;
    }

    // The popup hands out its button as const, while the tap helper needs one it can change.
    static pf::ControlButton* buyButton(CreditsPushPopup* popup)
    {
        return const_cast<pf::ControlButton*>(popup->getBuyButton());
    }
};

// One row of the choice table. The currency is a plain int so that a row can also hold a value
// outside the two known currencies, such as 3.
struct NearestCase {
    const char* name;
    int price;
    int type;
    const char* productId; // null: no pack covers the price
    const char* title;
};

// Sample packs: coins 5000, 12000, 32000, 70000, 150000; bones 10, 25, 70, 150, 320.
const NearestCase kNearest[] = {
    {"small coin price", 120, 1, "com.vantelo.coins.pack.tundrabolt.1", "Need more coins?"},
    {"price equal to a pack", 5000, 1, "com.vantelo.coins.pack.tundrabolt.1", "Need more coins?"},
    {"just above a pack", 5001, 1, "com.vantelo.coins.pack.tundrabolt.2", "Need more coins?"},
    {"largest coin pack", 150000, 1, "com.vantelo.coins.pack.tundrabolt.5", "Need more coins?"},
    {"above every coin pack", 150001, 1, nullptr, "Need more coins?"},
    {"bones", 11, 2, "com.vantelo.bones.pack.tundrabolt.2", "Need more bones?"},
    {"above every bone pack", 321, 2, nullptr, "Need more bones?"},
    {"unknown type shows the bones title", 10, 3, nullptr, "Need more bones?"},
};

} // namespace

// The offer is the smallest pack that holds at least the price. 5000 coins fit the first pack
// exactly, 5001 move on to the 12000 pack, and 150001 exceed the largest, so there is no offer.
// For 11 bones, the pack of 10 is too small and the pack of 25 is chosen.
TEST_F(CreditsPushPopupTest, OffersTheNearestPackOfTheCurrencyOrNothing)
{
    start();
    for (const NearestCase& c : kNearest) {
        SCOPED_TRACE(c.name);
        CreditsPushPopup* popup = open(c.price, static_cast<CreditsShopType>(c.type));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getTitleLabel()->getString(), c.title);
        EXPECT_EQ(popup->getTitleLabel()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
        const pf::ControlButton* buy = popup->getBuyButton();
        if (c.productId) {
            ASSERT_NE(popup->getPack(), nullptr);
            EXPECT_EQ(popup->getPack()->getProductId(), c.productId);
            EXPECT_TRUE(buy->isVisible());
            EXPECT_EQ(buy->getTitleForState(pf::kControlStateNormal), popup->getPack()->getDisplayedPrice());
            EXPECT_FALSE(popup->getPack()->getDisplayedPrice().empty());
            // The name shown is the store's description of the chosen product, so it also proves
            // that the label follows the pack.
            EXPECT_EQ(popup->getPackNameLabel()->getString(), std::string("desc-") + c.productId);
            ASSERT_NE(popup->getPackPicture(), nullptr);
            EXPECT_EQ(popup->getPackPicture()->getParent(), popup);
            EXPECT_FLOAT_EQ(popup->getPackPicture()->getPosition().y, popup->getContentSize().height * 0.53f);
        } else {
            // Nothing to offer: the title alone, the designer's pack name, no buy.
            EXPECT_EQ(popup->getPack(), nullptr);
            EXPECT_FALSE(buy->isVisible());
            EXPECT_EQ(popup->getPackNameLabel()->getString(), "...");
            EXPECT_EQ(popup->getPackPicture(), nullptr);
        }
        // Takes the popup away before the next row opens its own. The test holds no reference, so
        // the pointer must not be used after this.
        popup->removeFromParentAndCleanup(true);
    }
}

// The buy button and any menu directly under the popup must share the same priority, or one of
// them could lose its touches to the popup.
TEST_F(CreditsPushPopupTest, ItsControlsAreServedBeforeItsOwnSwallowingRegistration)
{
    start();
    CreditsPushPopup* popup = open(120, kCreditsShopTypeCoins);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBuyButton()->getTouchPriority(), INT_MIN + 1);
    for (pf::Node* child : popup->getChildren())
        if (auto* menu = dynamic_cast<pf::Menu*>(child)) {
            EXPECT_EQ(menu->getTouchPriority(), INT_MIN + 1);
        }
}

TEST_F(CreditsPushPopupTest, TappingBuyStartsTheStorePurchaseFromIngame)
{
    start();
    // 12000 is exactly the size of the second coin pack, so that product must be the one
    // purchased.
    CreditsPushPopup* popup = open(12000, kCreditsShopTypeCoins);
    ASSERT_NE(popup, nullptr);
    tapOn(buyButton(popup));
    frames(1);
    EXPECT_EQ(billingMessages(), Lines{"purchase com.vantelo.coins.pack.tundrabolt.2"});
    // The source is stored on the shared pack, which is why it is read through the catalogue and
    // not through the popup.
    EXPECT_EQ(pack("com.vantelo.coins.pack.tundrabolt.2")->getPurchaseSource(), "ingame");
    EXPECT_EQ(popup->getParent(), scene) << "the popup stays open";
}

// The popup still opens without store products but keeps its placeholder name. Both the direct
// handler call and a real tap must send nothing and leave the pack's purchase source empty.
TEST_F(CreditsPushPopupTest, WithoutAStoreProductBuyDoesNothing)
{
    start(productsFor({}));
    CreditsPushPopup* popup = open(120, kCreditsShopTypeCoins);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPackNameLabel()->getString(), "...") << "the designer text stays";
    popup->buyPackAction(nullptr, 0);
    tapOn(buyButton(popup));
    frames(1);
    EXPECT_TRUE(billingMessages().empty());
    EXPECT_TRUE(pack("com.vantelo.coins.pack.tundrabolt.1")->getPurchaseSource().empty());
}

// The two forms of closePopup differ. With an argument it records a navigation event, 53 for bones
// and 52 for coins, and leaves the popup in the scene. Without one it removes the popup and posts
// the close notification.
TEST_F(CreditsPushPopupTest, ClosingRemovesItAndAnOpenerClosingOverItOnlyCounts)
{
    start();
    CreditsPushPopup* popup = open(120, kCreditsShopTypeBones);
    ASSERT_NE(popup, nullptr);
    popup->closePopup(nullptr);
    EXPECT_EQ(popup->getParent(), scene) << "the opener's close removes nothing";
    EXPECT_EQ(eventsSince(), std::vector<int>{kz::KZInsightsEventFactory::kNavigation + 53});

    CreditsPushPopup* coins = open(120, kCreditsShopTypeCoins);
    ASSERT_NE(coins, nullptr);
    coins->closePopup(nullptr);
    EXPECT_EQ(eventsSince().back(), kz::KZInsightsEventFactory::kNavigation + 52);

    // Keeps the popup alive through its own removal so that its parent can still be read.
    coins->retain();
    coins->closePopup();
    EXPECT_EQ(coins->getParent(), nullptr) << "no delegate: it removes itself";
    EXPECT_EQ(posted(kz::KZPopup::kKZPopupOnCloseNotification).size(), 1u);
    coins->release();
}

// A buy attempt without a network must end in exactly one alert and no billing message.
TEST_F(CreditsPushPopupTest, OfflineBuyShowsTheNetworkAlertAndStartsNothing)
{
    start();
    CreditsPushPopup* popup = open(120, kCreditsShopTypeCoins);
    ASSERT_NE(popup, nullptr);
    // Switched off only after the popup is open, so the buy tap is what meets the missing network.
    // Clearing the peer next leaves only the messages of that tap to count.
    setNetwork(false);
    peer->clear();
    tapOn(buyButton(popup));
    frames(1);
    EXPECT_TRUE(billingMessages().empty());
    const auto alerts = peer->sent("utils", "showAlert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].params["buttonTitle"].asString(), "OK");
    // The alert uses the same text for its title and its description.
    EXPECT_EQ(alerts[0].params["title"].asString(), alerts[0].params["description"].asString());
}
