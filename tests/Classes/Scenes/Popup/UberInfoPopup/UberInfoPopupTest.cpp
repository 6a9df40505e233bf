// The super-state info popup on the sample "uber" entry: refill and upgrade
// modes with their texts and prices, an upgrade bought with exactly its price
// switching to refill mode past the last level (no next level means refill),
// the full gauge, and the bone pack offered to a player short of bones.

#include "Scenes/Popup/UberInfoPopup/UberInfoPopup.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Scene.h"

namespace {

class UberInfoPopupTest : public ShopFixture {
protected:
    // A function that returns a value cannot use the fatal ASSERT macros, so a failed creation is
    // recorded here and null is passed back for the caller to stop on. The popup is not retained,
    // so tests only look at it while it is on the scene.
    UberInfoPopup* open()
    {
        UberInfoPopup* popup = UberInfoPopup::createUberInfoPopup();
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->appearInView(scene);
        frames(1);
        return popup;
    }

    // Climbs one level at a time until the wanted one is reached, with plenty of coins set
    // beforehand. A refused step ends the helper through the assertion, so the loop cannot spin
    // forever; a level already reached changes nothing.
    void levelUber(int level)
    {
        ItemsManager* items = ItemsManager::sharedItemsManager();
        ItemData* uber = items->getByName("uber");
        ASSERT_NE(uber, nullptr);
        setCoins(100000);
        while (items->getCurrentItemStateByName("uber") < level)
            ASSERT_TRUE(items->addItemState(uber, true));
    }

    // Returns the first bone or coin offer among the scene's direct children, or null while none
    // is shown.
    CreditsPushPopup* nearestPackPopup() const
    {
        for (pf::Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<CreditsPushPopup*>(child)) return popup;
        return nullptr;
    }
};

} // namespace

TEST_F(UberInfoPopupTest, RefillModeWhileNoLevelCostsBonesAndNoRunDimsTheButton)
{
    start();
    // 42 bones pay for one refill at 30 and leave 12, too few for a second, so one test covers
    // both outcomes.
    setBones(42);
    game->setCurrentSausageCount(1);
    UberInfoPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isUpgradeMode()) << "the next level costs coins";
    EXPECT_EQ(popup->getInfoLabel()->getString(), "Refill the sausage gauge");
    EXPECT_EQ(popup->getBuyButton()->getTitleForState(pf::kControlStateNormal), " 30");
    EXPECT_EQ(popup->getBonesLabel()->getString(), "42");
    EXPECT_EQ(popup->getBuyButton()->getOpacity(), 127) << "no player in the world";
    EXPECT_FALSE(popup->getBuyButton()->isTouchEnabled());

    // The handler is called directly because the button takes no touches in this state. It still
    // charges the price and posts its notification.
    popup->buyItemAction(nullptr, 0);
    EXPECT_EQ(game->getBoneCount(), 12);
    EXPECT_EQ(game->getCurrentSausageCount(), 1) << "level 0 plus one";
    EXPECT_EQ(posted(BGameManager::kHUDDefaultAddOneSausage).size(), 1u);
    EXPECT_EQ(popup->getBonesLabel()->getString(), "12");

    popup->buyItemAction(nullptr, 0);
    ASSERT_NE(nearestPackPopup(), nullptr);
    // The offer is asked for the full price of 30, not for the 18 bones that are missing.
    EXPECT_EQ(nearestPackPopup()->getCreditsPrice(), 30);
    EXPECT_EQ(nearestPackPopup()->getCreditType(), kCreditsShopTypeBones);
    EXPECT_EQ(game->getBoneCount(), 12) << "nothing taken";
    EXPECT_EQ(popup->getParent(), scene) << "the offer stays";
}

TEST_F(UberInfoPopupTest, TheLastUpgradeBoughtWithItsExactPriceSwitchesToRefillMode)
{
    start();
    // At level 3 the next level is paid in bones, which is what puts the popup in upgrade mode.
    levelUber(3);
    // Exactly the price: a check that wanted more than 15 would refuse the purchase, and the
    // balance must end at zero.
    setBones(15);
    UberInfoPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isUpgradeMode());
    EXPECT_EQ(popup->getInfoLabel()->getString(), "One more sausage slot, gauge filled");
    EXPECT_EQ(popup->getBuyButton()->getTitleForState(pf::kControlStateNormal), " 15");

    popup->buyItemAction(nullptr, 0);
    EXPECT_EQ(ItemsManager::sharedItemsManager()->getCurrentItemStateByName("uber"), 4);
    EXPECT_EQ(game->getBoneCount(), 0);
    // The purchase also fills the gauge: the new level 4 holds 4 + 1 = 5.
    EXPECT_EQ(game->getCurrentSausageCount(), 5) << "level 3 plus two";
    // No level past the last: refill mode, and the full gauge dims the button.
    EXPECT_FALSE(popup->isUpgradeMode());
    EXPECT_EQ(popup->getInfoLabel()->getString(), "Your gauge is full");
    // Switching mode does not rewrite the title, so it still shows the price of the upgrade just
    // bought, not the refill's.
    EXPECT_EQ(popup->getBuyButton()->getTitleForState(pf::kControlStateNormal), " 15") << "title kept";
    EXPECT_EQ(popup->getBuyButton()->getOpacity(), 127);
}
