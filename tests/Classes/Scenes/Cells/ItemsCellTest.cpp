// The item row's faces on the sample catalogue: level pips by item kind and
// level, the picture frame, the price, bone or lock state, counts of
// consumables, and paying with bones by touch.

#include "Scenes/Cells/ItemsCell.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Scene.h"

namespace {

// Tests run on one real row taken from the items shop. show() brings an item to a level and draws
// it on that row, whichever item the table had there, and pips() turns the level marks into text
// that can be compared in one go.
class ItemsCellTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        start();
        shop = ItemsShopLayer::createItemsShopLayer();
        ASSERT_NE(shop, nullptr);
        shop->appearInView(scene);
        // One frame is run after the layer appears and before the table is asked for its first
        // cell.
        frames(1);
        row = dynamic_cast<ItemsCell*>(shop->getTableView()->cellAtIndex(0));
        ASSERT_NE(row, nullptr);
    }

    // The item brought to the level by upgrades, then shown on a row.
    ItemData* show(const std::string& name, int level)
    {
        ItemsManager* items = ItemsManager::sharedItemsManager();
        ItemData* item = items->getByName(name);
        // A plain expectation, since a fatal assertion cannot be used in a function that returns a
        // value; callers get null and assert on that.
        EXPECT_NE(item, nullptr) << name;
        if (!item) return nullptr;
        // Each call resets both balances, so a test that needs a certain number of bones must set
        // it after show(), not before.
        setCoins(1000000);
        setBones(1000);
        // Levels are only ever raised, one step at a time. A refused upgrade ends the loop rather
        // than repeating for ever, and the check below then reports the level reached. An item
        // already above the wanted level fails there too.
        while (items->getCurrentItemState(item) < level)
            if (!items->addItemState(item, true)) break;
        EXPECT_EQ(items->getCurrentItemState(item), level) << name;
        row->displayCell(item, false);
        return item;
    }

    // Each pip as "ok", "empty" or "-" (hidden), and its x.
    std::string pips() const
    {
        std::string out;
        for (int tag = 1; tag <= 6; ++tag) {
            // Pips are found by tags 1 to 6. One that is absent turns the whole result into
            // "missing", while one that is present but hidden gives "-" without a position.
            auto* pip = dynamic_cast<pf::Sprite*>(row->getContainerLevels()->getChildByTag(tag));
            if (!pip) return "missing";
            if (!out.empty()) out += " ";
            if (!pip->isVisible()) {
                out += "-";
                continue;
            }
            // Textures are compared by pointer, which relies on the framework handing out the same
            // texture each time the same image is asked for.
            out += pip->getTexture() == okTexture() ? "ok" : "empty";
            // The cast drops the fraction, so a pip at 12.5 is written as 12.
            out += "@" + std::to_string(static_cast<int>(pip->getPosition().x));
        }
        return out;
    }

    static pf::Texture2D* okTexture() { return pf::Sprite::create("img-level-ok.png")->getTexture(); }

    ItemsShopLayer* shop = nullptr;
    // Not owned. A test that goes back to the table after a popup fetches the cell again.
    ItemsCell* row = nullptr;
};

// One expected look of the row. The cases share one item catalogue and run in order, so those for
// the same item must go up in level, as the car does with 0, 2, 5 and 6. In the magnet case at
// level 2, two pips are ok and two empty, 12 points apart from x 14, and the last two are hidden.
struct FaceCase {
    const char* name;
    const char* item;
    int level;
    int playerLevel;
    const char* pips;  // null: the container is hidden
    const char* frame; // the picture's frame name
    const char* buy;   // coin button title, null when hidden
    const char* key;   // bone button title, null when hidden
    bool locked;
};

// The pips of a row still shown at a lower level stay hidden in the
// container; only its visibility is checked then.
const FaceCase kFaces[] = {
    {"six levels at 0", "car", 0, 1, "empty@5 empty@17 empty@29 empty@41 empty@53 empty@65", "car-0.png", " 500",
     nullptr, false},
    {"four levels at 2", "magnet", 2, 10, "ok@14 ok@26 empty@38 empty@50 - -", "magnet-2.png", " 3 500", nullptr,
     false},
    {"uber at 0", "uber", 0, 10, "ok@12 empty@24 empty@36 empty@48 empty@60 -", "uber-0.png", " 600", nullptr, false},
    {"next level locked", "car", 2, 1, nullptr, "car-2.png", nullptr, nullptr, true},
    {"level 5 pictures level 4, pays bones", "car", 5, 10, "ok@5 ok@17 ok@29 ok@41 ok@53 empty@65", "car-4.png",
     nullptr, " 25", false},
    {"last level", "car", 6, 10, "ok@5 ok@17 ok@29 ok@41 ok@53 ok@65", "car-4.png", nullptr, nullptr, false},
    {"one level", "car_magnet", 0, 10, nullptr, "car_magnet-0.png", " 2 500", nullptr, false},
    {"consumable", "mushroom1", 0, 10, nullptr, "mushroom1-0.png", " 300", nullptr, false},
};

} // namespace

TEST_F(ItemsCellTest, FacesByItemKindAndLevel)
{
    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.name);
        // The player's level is set before the row is drawn, because the lock depends on it: the
        // car at level 2 is locked for a player at level 1, while at level 10 the later car cases
        // are open.
        game->setLevel(c.playerLevel);
        ASSERT_NE(show(c.item, c.level), nullptr);
        EXPECT_TRUE(row->getShopCellNode()->isVisible());
        EXPECT_FALSE(row->getX2TicketNode()->isVisible());
        // A locked case has null pips but skips the hidden check as well, so nothing is claimed
        // about its container.
        if (c.pips) {
            EXPECT_TRUE(row->getContainerLevels()->isVisible());
            EXPECT_EQ(pips(), c.pips);
        } else if (!c.locked) {
            EXPECT_FALSE(row->getContainerLevels()->isVisible());
        }
        pf::SpriteFrame* frame = frames->spriteFrameByName(c.frame);
        // Items without a picture for the level fall back to the one named after the item alone.
        if (!frame) frame = frames->spriteFrameByName(std::string(c.item) + ".png");
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(row->getImgItem()->isFrameDisplayed(frame));
        EXPECT_EQ(row->getBtBuy()->isVisible(), c.buy != nullptr);
        // The title is compared only when one is expected, as null here stands for a hidden button
        // and not for an empty text.
        if (c.buy) {
            EXPECT_EQ(row->getBtBuy()->getTitleForState(pf::kControlStateNormal), c.buy);
        }
        EXPECT_EQ(row->getBtKey()->isVisible(), c.key != nullptr);
        if (c.key) {
            EXPECT_EQ(row->getBtKey()->getTitleForState(pf::kControlStateNormal), c.key);
        }
        EXPECT_EQ(row->getViewLock()->isVisible(), c.locked);
        if (c.locked) {
            EXPECT_EQ(row->getRequiredLevelLbl()->getString(), "Level 4 required");
        }
    }
}

TEST_F(ItemsCellTest, ConsumablesShowTheirCountAndSkipsTheirMissionState)
{
    ItemData* mushroom = show("mushroom1", 0);
    ASSERT_NE(mushroom, nullptr);
    EXPECT_TRUE(row->getNbItemConso()->isVisible());
    // The count is read from the items manager rather than written as a number, so a quantity of 3
    // must show as " x3".
    EXPECT_EQ(row->getNbItemConso()->getString(),
              " x" + std::to_string(ItemsManager::sharedItemsManager()->getItemQuantity(mushroom)));

    // With no mission set before the row is drawn, the skip item has nothing to act on: its name
    // is replaced, its description emptied, and both count and buy button are hidden.
    row->setMissionData(nullptr, 0);
    ASSERT_NE(show("skipmission", 0), nullptr);
    EXPECT_FALSE(row->getNbItemConso()->isVisible());
    EXPECT_EQ(row->getNameLabel()->getString(), "No mission to skip");
    EXPECT_EQ(row->getDescription()->getString(), "");
    EXPECT_FALSE(row->getBtBuy()->isVisible());
}

TEST_F(ItemsCellTest, PayingWithBonesChargesBonesAndAShortfallOffersABonePack)
{
    game->setLevel(10);
    ItemData* car = show("car", 5);
    ASSERT_NE(car, nullptr);
    // show() has just set 1000 bones, so the balance is lowered here. The step from level 5 costs
    // 25, which makes 24 the largest balance that must still be refused.
    setBones(24);
    row->buyWithKeyAction(nullptr, 0);
    EXPECT_EQ(ItemsManager::sharedItemsManager()->getCurrentItemState(car), 5) << "one bone short";
    // A shortfall leaves the level alone, hides the shop and opens the popup for bones.
    EXPECT_FALSE(shop->isVisible());
    ASSERT_NE(shop->getCreditsPushPopup(), nullptr);
    EXPECT_EQ(static_cast<CreditsPushPopup*>(shop->getCreditsPushPopup())->getCreditType(), kCreditsShopTypeBones);
    const std::vector<int> events = eventsSince();
    EXPECT_EQ(events.back(), kz::KZInsightsEventFactory::kPush + 53);
    shop->getCreditsPushPopup()->closePopup();

    setBones(25);
    // The cell is taken from the table again after the popup has closed, and the car is drawn on
    // it anew before the second try.
    row = dynamic_cast<ItemsCell*>(shop->getTableView()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    row->displayCell(car, false);
    row->buyWithKeyAction(nullptr, 0);
    // Exactly 25 bones are enough: the balance ends at 0 and the car goes from level 5 to 6, its
    // last.
    EXPECT_EQ(game->getBoneCount(), 0);
    EXPECT_EQ(ItemsManager::sharedItemsManager()->getCurrentItemState(car), 6);
    EXPECT_EQ(car->getPurchaseSource(), "shop");
}
