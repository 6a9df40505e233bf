// The home offer popup: its face from the item, buying with exactly the
// price, a shortfall hiding it behind the nearest-pack popup and showing it
// again when that closes without a purchase, a store purchase closing both
// with one success popup, and a popup without item closing itself.

#include "Scenes/Popup/PushHome/PushHomePopup.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Scene.h"

namespace {

// Opens a home offer with or without an item and finds the popups that follow from it, the
// nearest-pack and the success popup, as children of the same scene.
class PushHomePopupTest : public ShopFixture {
protected:
    // A null name opens the popup without an item. The item is set before the popup enters the
    // scene, because entering without one makes it close. The popup is retained, so its parent can
    // still be read after it has closed, and each caller releases it.
    PushHomePopup* open(const char* name)
    {
        PushHomePopup* popup = PushHomePopup::createPushHomePopup(PushHomePopup::kItemOffer);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->setItemData(name ? ItemsManager::sharedItemsManager()->getByName(name) : nullptr);
        popup->retain();
        popup->appearInView(scene);
        frames(1);
        return popup;
    }

    // Returns the first direct child of the scene that is a T, or null, so the same lookup serves
    // both kinds of popup.
    template <class T> T* find() const
    {
        for (pf::Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<T*>(child)) return popup;
        return nullptr;
    }
};

} // namespace

TEST_F(PushHomePopupTest, TheItemsFaceAndABuyWithExactlyThePrice)
{
    start();
    PushHomePopup* popup = open("mushroom1");
    ASSERT_NE(popup, nullptr);
    ItemData* item = popup->getItemData();
    EXPECT_EQ(popup->getTitleLabel()->getString(), " " + item->getTitle());
    // The shadow is a second label behind the title, so both must always carry the same text.
    EXPECT_EQ(popup->getTitleShadowLabel()->getString(), popup->getTitleLabel()->getString());
    const int price = item->getNextState()->getCreditsRequired();
    ASSERT_TRUE(popup->getCreditsButton()->isVisible());
    EXPECT_FALSE(popup->getBonesButton()->isVisible());
    EXPECT_EQ(popup->getCreditsButton()->getTitleForState(pf::kControlStateNormal), " " + std::to_string(price));
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("mushroom1.png"), nullptr) << "sheet removed again";

    // Exactly the price, the smallest balance that buys, so the purchase has to end at 0 coins.
    setCoins(price);
    const int before = ItemsManager::sharedItemsManager()->getItemQuantity(item);
    // The purchase goes through a real tap here, so the button's own wiring is covered; the
    // shortfall cases call the action directly.
    tapOn(const_cast<pf::ControlButton*>(popup->getCreditsButton()));
    frames(1);
    EXPECT_EQ(game->getCoinCount(), 0);
    EXPECT_GT(ItemsManager::sharedItemsManager()->getItemQuantity(item), before);
    EXPECT_EQ(item->getPurchaseSource(), "push");
    EXPECT_EQ(popup->getParent(), nullptr) << "closed";
    popup->release();
}

TEST_F(PushHomePopupTest, AShortfallHidesItUntilTheNearestPackPopupClosesWithoutPurchase)
{
    start();
    PushHomePopup* popup = open("mushroom2");
    ASSERT_NE(popup, nullptr);
    // With no coins at all, the buy action has to open the nearest-pack popup instead of buying.
    setCoins(0);
    popup->buyItemAction(const_cast<pf::ControlButton*>(popup->getCreditsButton()), 0);
    CreditsPushPopup* pack = find<CreditsPushPopup>();
    ASSERT_NE(pack, nullptr);
    // The offer is only hidden, not removed: it stays a child of the scene and can be shown again
    // when the pack popup closes.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(eventsSince().back(), kz::KZInsightsEventFactory::kPush + 51);
    // Closed without a purchase, so the offer has to return to view in the same scene.
    pack->closePopup();
    EXPECT_EQ(find<CreditsPushPopup>(), nullptr);
    EXPECT_TRUE(popup->isVisible()) << "a hidden offer would swallow the home screen's touches";
    EXPECT_EQ(popup->getParent(), scene);
    popup->release();
}

TEST_F(PushHomePopupTest, AStorePurchaseClosesBothAndShowsOneSuccessPopup)
{
    start();
    PushHomePopup* popup = open("mushroom3");
    ASSERT_NE(popup, nullptr);
    setCoins(0);
    popup->buyItemAction(const_cast<pf::ControlButton*>(popup->getCreditsButton()), 0);
    ASSERT_NE(find<CreditsPushPopup>(), nullptr);
    // The purchase comes in two parts: the store first reports the product as bought, then the
    // answer that it was consumed. The popups are checked after both.
    bought("com.vantelo.coins.pack.tundrabolt.1", "h1");
    answer("consumeSucceededCallback");
    EXPECT_EQ(find<CreditsPushPopup>(), nullptr);
    EXPECT_NE(find<InAppSuccessPopup>(), nullptr);
    // Unlike after a plain close of the pack popup, the offer does not come back but leaves the
    // scene.
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(game->getCoinCount(), 5000);
    popup->release();
}

TEST_F(PushHomePopupTest, WithoutAnItemItClosesOnEntering)
{
    start();
    // open() runs one frame after adding the popup, so it has already closed itself here. Only the
    // reference taken in open() keeps the pointer usable.
    PushHomePopup* popup = open(nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
}
