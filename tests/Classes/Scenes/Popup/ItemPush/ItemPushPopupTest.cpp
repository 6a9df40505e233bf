// The item offer popup: the mushroom's face and price, a purchase with
// exactly the price closing it through its delegate, a shortfall opening one
// nearest-pack popup behind which it stays, and closing over an open
// nearest-pack popup, which then outlives it without a dangling delegate.

#include "Scenes/Popup/ItemPush/ItemPushPopup.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZPopupProtocol.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Scene.h"

namespace {

using Factory = kz::KZInsightsEventFactory;

// The run's mushroom button as the popup sees it: removes it when told.
struct RemovingDelegate : kz::KZPopupProtocol {
    // The offer leaves the scene only if its delegate removes it, which this does after counting
    // the call. The offer is not retained by the cases, so its pointer must not be used once this
    // has run.
    void closePopup(kz::KZPopup* popup) override
    {
        ++closes;
        if (popup) popup->removeFromParentAndCleanup(true);
    }
    // Calls received so far. gtest builds a new fixture for each case, so it starts at 0.
    int closes = 0;
};

// Opens an offer for a named item with a counting delegate and looks up the nearest-pack popup,
// which appears beside the offer as another child of the scene.
class ItemPushPopupTest : public ShopFixture {
protected:
    // The delegate is set before the popup appears, so a close at any later point reaches it.
    // Unlike the popups of the other shop cases, this one is not retained: the returned pointer is
    // good only while the scene holds the offer.
    ItemPushPopup* open(const char* name)
    {
        ItemData* item = ItemsManager::sharedItemsManager()->getByName(name);
        EXPECT_NE(item, nullptr);
        ItemPushPopup* popup = ItemPushPopup::createItemPushPopup(item);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->setDelegate(&button);
        popup->appearInView(scene);
        frames(1);
        return popup;
    }

    // Looks only at direct children of the scene and returns the first match, or null if no such
    // popup is open. It cannot tell one from several, so a case that needs the number has to count
    // by itself.
    CreditsPushPopup* nearestPackPopup() const
    {
        for (pf::Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<CreditsPushPopup*>(child)) return popup;
        return nullptr;
    }

    RemovingDelegate button;
};

} // namespace

TEST_F(ItemPushPopupTest, AMushroomBoughtWithExactlyItsPriceClosesThePopup)
{
    start();
    ItemPushPopup* popup = open("mushroom2");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(posted(BGameManager::kShowPopupNotification).size(), 1u);
    EXPECT_EQ(popup->getItemNameLabel()->getString(), "Jump 1000 m ahead");
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Mushroom boost");
    ASSERT_TRUE(popup->getBuyButton()->isVisible());
    EXPECT_FALSE(popup->getKeyButton()->isVisible());
    ItemData* item = popup->getItem();
    // The price comes from the item's next state, so the case holds whatever the item costs.
    const int price = item->getNextState()->getCreditsRequired();
    EXPECT_EQ(popup->getBuyButton()->getTitleForState(pf::kControlStateNormal), " " + std::to_string(price));
    const int before = ItemsManager::sharedItemsManager()->getItemQuantity(item);
    // Exactly the price is the smallest balance that can buy; the purchase must leave 0 coins.
    setCoins(price);
    // The item was reached through the popup, which goes away with the purchase, so the case holds
    // its own reference for the checks below.
    item->retain();
    tapOn(const_cast<pf::ControlButton*>(popup->getBuyButton()));
    frames(1);
    EXPECT_EQ(game->getCoinCount(), 0);
    EXPECT_GT(ItemsManager::sharedItemsManager()->getItemQuantity(item), before);
    EXPECT_EQ(item->getPurchaseSource(), "push");
    EXPECT_EQ(button.closes, 1);
    EXPECT_EQ(posted(BGameManager::kHidePopupNotification).size(), 1u);
    EXPECT_EQ(eventsSince().back(), Factory::kNavigation + 51);
    item->release();
}

TEST_F(ItemPushPopupTest, AShortfallOpensOneNearestPackPopupAndClosingOverItLeavesNoDanglingDelegate)
{
    start();
    ItemPushPopup* popup = open("mushroom1");
    ASSERT_NE(popup, nullptr);
    const int price = popup->getItem()->getNextState()->getCreditsRequired();
    // One coin short is the largest balance that must still be refused.
    setCoins(price - 1);
    pf::ControlButton* buy = const_cast<pf::ControlButton*>(popup->getBuyButton());
    // The action is called directly instead of by a tap, so that the second call below reaches the
    // offer even with the pack popup over it.
    popup->buyItemAction(buy, 0);
    CreditsPushPopup* pack = nearestPackPopup();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->getCreditsPrice(), price);
    // While both are open the pack popup reports to the offer, which is why the offer has to
    // withdraw itself as delegate when it closes first.
    EXPECT_EQ(pack->getDelegate(), popup);
    EXPECT_EQ(eventsSince().back(), Factory::kPush + 51);
    // A second press during the shortfall must not stack another pack popup on the first.
    popup->buyItemAction(buy, 0);
    int packs = 0;
    for (pf::Node* child : scene->getChildren())
        if (dynamic_cast<CreditsPushPopup*>(child)) ++packs;
    EXPECT_EQ(packs, 1) << "one at a time";

    // The offer closes while the pack popup is open: the pack popup stays,
    // counts its own close, and no longer calls back into the offer.
    popup->selfClosePopup();
    // The delegate has removed the offer at this point, so popup is not touched again in this
    // case.
    EXPECT_EQ(button.closes, 1);
    ASSERT_EQ(nearestPackPopup(), pack);
    // With the old delegate still set, closing the pack popup further down would call into an
    // offer that is gone.
    EXPECT_EQ(pack->getDelegate(), nullptr);
    const std::vector<int> events = eventsSince();
    // Searched in the whole list because other events may follow the one for this close.
    EXPECT_NE(std::find(events.begin(), events.end(), Factory::kNavigation + 52), events.end());
    frames(2);
    // With no delegate left to remove it, the pack popup has to take itself out of the scene.
    pack->closePopup();
    EXPECT_EQ(nearestPackPopup(), nullptr) << "removed itself";
}

TEST_F(ItemPushPopupTest, ClosingTheNearestPackPopupKeepsTheOfferOpen)
{
    start();
    ItemPushPopup* popup = open("mushroom3");
    ASSERT_NE(popup, nullptr);
    setCoins(0);
    popup->buyItemAction(const_cast<pf::ControlButton*>(popup->getBuyButton()), 0);
    CreditsPushPopup* pack = nearestPackPopup();
    ASSERT_NE(pack, nullptr);
    // Here the pack popup still has the offer as delegate, so the offer learns of the close and
    // drops its own pointer to it.
    pack->closePopup();
    EXPECT_EQ(nearestPackPopup(), nullptr);
    EXPECT_EQ(popup->getCreditsPopup(), nullptr);
    EXPECT_EQ(popup->getParent(), scene);
    // The offer's delegate must not be told anything, since the offer itself is still open.
    EXPECT_EQ(button.closes, 0);
    // The single hide notification belongs to the pack popup; the offer has not closed and has
    // posted none.
    EXPECT_EQ(posted(BGameManager::kHidePopupNotification).size(), 1u);
}
