// The coin doubler offer: its face and price, the store purchase it starts,
// the success popup it shows for the doubler whatever the shown-once flag,
// and a coin pack's purchase that leaves it open.

#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"

namespace {

// Adds to the shop fixture a way to open the offer and a count of the success popups on the scene.
class CoinsDoublerPushPopupTest : public ShopFixture {
protected:
    // Returns the popup with an extra reference that the caller must release. Without it, the
    // parent could not be checked once a purchase has made the popup close itself.
    CoinsDoublerPushPopup* open()
    {
        CoinsDoublerPushPopup* popup = CoinsDoublerPushPopup::createPopup();
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->retain();
        popup->appearInView(scene);
        frames(1);
        return popup;
    }

    // Looks only at direct children of the scene, where the success popup is expected to appear.
    int successPopups() const
    {
        int count = 0;
        for (pf::Node* child : scene->getChildren())
            if (dynamic_cast<InAppSuccessPopup*>(child)) ++count;
        return count;
    }
};

} // namespace

TEST_F(CoinsDoublerPushPopupTest, BuyingTheDoublerShowsTheSuccessPopupEvenWhenSeenAndCloses)
{
    start();
    // Marks the offer as already displayed, to show that this flag does not hold back the success
    // popup.
    game->setPopupCoinsDoublerHasDisplayed(true);
    CoinsDoublerPushPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Coin doubler");
    ASSERT_NE(popup->getPack(), nullptr);
    EXPECT_EQ(popup->getBuyButton()->getTitleForState(pf::kControlStateNormal), popup->getPack()->getDisplayedPrice());

    // A coin pack bought meanwhile leaves the offer open and shows nothing.
    bought("com.vantelo.coins.pack.tundrabolt.1", "c1");
    answer("consumeSucceededCallback");
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(successPopups(), 0);

    // Forgets the messages sent so far, so the exact list below holds only what the tap causes.
    peer->clear();
    tapOn(const_cast<pf::ControlButton*>(popup->getBuyButton()));
    frames(1);
    EXPECT_EQ(billingMessages(), Lines{"purchase com.vantelo.pack.coindoubler"});
    EXPECT_TRUE(popup->getPack()->getPurchaseSource().empty()) << "no purchase source";
    bought(InAppManager::kCoinDoublerProductId, "d1");
    EXPECT_EQ(popup->getParent(), nullptr) << "closed itself";
    EXPECT_EQ(successPopups(), 1);
    EXPECT_TRUE(game->getHasPermanentCoinsDoubler());
    popup->release();
}

// Starts with an empty product list and calls the button's handler directly, so the refusal is
// tested in the handler itself, whatever state the button is in.
TEST_F(CoinsDoublerPushPopupTest, WithoutAStoreProductBuyDoesNothing)
{
    start(productsFor({}));
    CoinsDoublerPushPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->buyPermanentCoinsDoublerAction(nullptr, 0);
    EXPECT_TRUE(billingMessages().empty());
    popup->release();
}
