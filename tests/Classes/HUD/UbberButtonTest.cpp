/*
 * Exercises the row of sausage slots through its two inputs, direct calls and notifications, and
 * reads the result from sprites. The fixture loads the HUD sheet and the item catalogue, then
 * hands each row a sprite batch for slots, gauge ends and flying sausages, and a plain node for
 * the white band. The item level has to be set before a row is built, because the tests expect the
 * slot count to match the level at creation. Flights and fades take several frames, so tests run
 * frames until the expected state appears. The batch's child count tells whether a sausage is in
 * flight.
 */
#include "HUD/UbberButton.h"

#include "Classes/CloudGameFixture.h"
#include "Classes/GameTestSupport.h"
#include "App/BGameManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "core/GameManager.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "support/RunningScene.h"
#include "support/ShownNodes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Pickup = vantelo_mzk::SausageCollideComponentNotificationObject;

// The row in a running scene with the content's HUD sheet, the catalogue's
// "uber" item at a chosen level.
class UbberButtonTest : public gametest::CloudGameFixture {
protected:
    // The base fixture goes first, and the content paths are set before the sheet is loaded, since
    // the sheet is found through them. The row's tests rely on real sprite sizes from that sheet.
    void SetUp() override
    {
        CloudGameFixture::SetUp();
        scene = bimtest::runScene();
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets"});
        sheet = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("HUD_default.plist");
        ASSERT_NE(sheet, nullptr);
        ItemsManager::sharedItemsManager()->init();
        s = vantelo_mzk::GameManager::sharedManager()->getScale();
        win = pf::Director::shared()->getWinSize();
    }

    // Only ever raises the level, one state at a time; asking for a lower one does nothing. Past
    // the item's last state addItemState() fails and the assertion reports where it stopped. That
    // assertion leaves only this helper, so the calling test goes on.
    void setUberLevel(int level)
    {
        ItemsManager* items = ItemsManager::sharedItemsManager();
        ItemData* uber = items->getByName("uber");
        ASSERT_NE(uber, nullptr);
        while (items->getCurrentItemStateByName("uber") < level)
            ASSERT_TRUE(items->addItemState(uber, false))
                << "uber stops at " << items->getCurrentItemStateByName("uber");
    }

    // Makes a new batch and band on each call and overwrites the fields. A caller that builds more
    // than one row has to remove the earlier nodes first, while the fields still point to them.
    UbberButton* buildRow()
    {
        batch = pf::SpriteBatchNode::createWithTexture(sheet);
        band = pf::Node::create();
        scene->addChild(batch);
        scene->addChild(band);
        UbberButton* row = UbberButton::create(batch, band);
        scene->addChild(row);
        return row;
    }

    // The cast is unchecked: it relies on the row's arrays holding sprites and on the index being
    // below the slot count.
    static pf::Sprite* at(pf::Array* sprites, int i)
    {
        return static_cast<pf::Sprite*>(sprites->objectAtIndex(static_cast<unsigned int>(i)));
    }
    static int visibleFull(UbberButton* row)
    {
        int count = 0;
        for (int i = 0; i < row->getSlotCount(); ++i)
            if (at(row->getFullSprites(), i)->isVisible()) ++count;
        return count;
    }

    // The scene owns the nodes below. The batch and band fields follow the latest row built.
    pf::Scene* scene = nullptr;
    pf::Texture2D* sheet = nullptr;
    pf::SpriteBatchNode* batch = nullptr;
    pf::Node* band = nullptr;
    float s = 1.0f;
    pf::Size win;
};

TEST_F(UbberButtonTest, SlotsFollowTheUberLevelUpToFive)
{
    // A level gives one slot more than its number, up to five: level 0 gives 1, level 4 gives 5,
    // and level 9 still gives 5.
    EXPECT_EQ(UbberButton::slotCountForLevel(0), 1);
    EXPECT_EQ(UbberButton::slotCountForLevel(4), 5);
    EXPECT_EQ(UbberButton::slotCountForLevel(9), 5);
    const int max = ItemsManager::sharedItemsManager()->getByName("uber")->getMaxState();
    for (int level = 0; level <= max; ++level) {
        SCOPED_TRACE(level);
        setUberLevel(level);
        UbberButton* row = buildRow();
        // The expected positions and the number of children follow from n. Each slot puts four
        // sprites in the batch (empty, full, light and effect) and the row adds two gauge ends, so
        // three slots make 14 children.
        const int n = std::min(level + 1, 5);
        ASSERT_EQ(row->getSlotCount(), n);
        ASSERT_EQ(row->getEmptySprites()->count(), static_cast<unsigned int>(n));
        // The empty slot is 28.5 points wide; the row is centred 11 points left.
        const float e = at(row->getEmptySprites(), 0)->getContentSize().width;
        EXPECT_EQ(e, 28.5f);
        for (int i = 0; i < n; ++i) {
            pf::Sprite* empty = at(row->getEmptySprites(), i);
            // Slots stand side by side, one empty sprite's width apart. With two slots at scale 1
            // the row is 57 wide, so the first lies 39.5 left of the middle (28.5 plus the shift
            // of 11) and the second 11 left of it.
            EXPECT_EQ(empty->getPosition(),
                      pf::Point((win.width - n * e * s) / 2 + i * e * s - 11 * s, win.height - 36 * s));
            EXPECT_FALSE(at(row->getFullSprites(), i)->isVisible());
            EXPECT_EQ(at(row->getFullSprites(), i)->getPosition(), empty->getPosition());
            EXPECT_EQ(at(row->getLightSprites(), i)->getOpacity(), 0);
        }
        // Slot sprites, then the two gauge ends behind them: the left at the first slot, half
        // a sausage up, the right past the last slot, turned round.
        EXPECT_EQ(batch->getChildren().size(), static_cast<std::size_t>(4 * n + 2));
        // Both ends use the same picture, so they are told apart by rotation: 0 for the left one,
        // 180 for the right.
        const bimtest::ShownNodes ends = bimtest::ShownNodes(batch).withFrame("HUD-sausage-jauge-white.png");
        const std::optional<bimtest::ShownNode> left = ends.where([](const bimtest::ShownNode& e) { return e.rotation == 0; }).one();
        const std::optional<bimtest::ShownNode> right = ends.where([](const bimtest::ShownNode& e) { return e.rotation == 180; }).one();
        ASSERT_TRUE(left && right) << ends;
        pf::Sprite* first = at(row->getFullSprites(), 0);
        pf::Sprite* last = at(row->getFullSprites(), n - 1);
        const float up = first->getContentSize().height * 0.5f * s;
        EXPECT_EQ(left->position, pf::Point(first->getPositionX(), first->getPositionY() + up)) << ends;
        EXPECT_EQ(right->position, pf::Point(last->getPositionX() + 51 * s, last->getPositionY() + up)) << ends;
        for (const std::optional<bimtest::ShownNode>& end : {left, right}) {
            EXPECT_EQ(end->scaleX, s);
            EXPECT_EQ(end->zOrder, -1);
        }
        // The translucent white band runs between the ends.
        const std::optional<bimtest::ShownNode> layer = bimtest::ShownNodes(band).ofKind("ColourLayer").one();
        ASSERT_TRUE(layer) << bimtest::ShownNodes(band);
        EXPECT_EQ(layer->colour, pf::Color3B(255, 255, 255));
        EXPECT_EQ(layer->opacity, 102);
        // Positions are the centres of the ends, so half of each end's width comes off the
        // distance between them. With centres at 100 and 200 and ends 20 wide at scale 1, the band
        // is 80 wide and runs from 110 to 190.
        EXPECT_EQ(layer->size, pf::Size(right->position.x - left->position.x - right->size.width * s,
                                        left->size.height * s));
        EXPECT_EQ(layer->position, pf::Point(left->position.x + left->size.width * 0.5f * s,
                                             left->position.y - left->size.height * 0.5f * s));
        // The row, batch and band go before the next level, so each pass looks at one row only.
        row->removeFromParentAndCleanup(true);
        batch->removeFromParentAndCleanup(true);
        band->removeFromParentAndCleanup(true);
    }
}

TEST_F(UbberButtonTest, APickupFliesIntoItsSlotAndAFullRowThrowsOneAway)
{
    setUberLevel(2);
    UbberButton* row = buildRow();
    ASSERT_EQ(row->getSlotCount(), 3);
    // A plain number sets the row at once, with no flight.
    row->updateSausages(1);
    EXPECT_EQ(visibleFull(row), 1);

    // The resting number of children; one more than this means a sausage is in the air.
    const std::size_t before = batch->getChildren().size();
    // The pickup carries where the sausage was eaten and the new total. The count changes at once,
    // but the slot stays empty until the sausage lands.
    row->updateSausages(Pickup::create(pf::Point(100, 80), 2));
    EXPECT_EQ(row->getSausageCount(), 2);
    ASSERT_EQ(batch->getChildren().size(), before + 1);
    auto* flying = dynamic_cast<pf::Sprite*>(batch->getChildren().back());
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->getRotation(), 110.0f);
    EXPECT_FALSE(at(row->getFullSprites(), 1)->isVisible());
    ASSERT_TRUE(runUntil([&] { return at(row->getFullSprites(), 1)->isVisible(); }, 1.0f));
    EXPECT_FALSE(at(row->getEmptySprites(), 1)->isVisible());
    // The flying sprite is removed on landing, and the slot's own full sprite takes its place.
    EXPECT_EQ(batch->getChildren().size(), before);

    // A pickup at (0, 0) is the rules' own count: nothing flies.
    row->updateSausages(Pickup::create(pf::Point(0, 0), 1));
    EXPECT_EQ(batch->getChildren().size(), before);
    EXPECT_FALSE(at(row->getFullSprites(), 1)->isVisible());

    BGameManager* rules = BGameManager::sharedBManager();
    // The counter belongs to the shared game manager, so it is zeroed to make the 1 below come
    // from this post.
    rules->setNbSausageLose(0);
    // The refusal is driven by the notification, not by the row's own count, which is 1 here. It
    // adds to the lost sausages and throws a sprite turned the opposite way from a pickup's.
    pf::NotificationCenter::shared()->postNotification(BGameManager::kCantEatMoreSausageNotification,
                                                       Pickup::create(pf::Point(50, 60), 3));
    EXPECT_EQ(rules->getNbSausageLose(), 1);
    EXPECT_EQ(batch->getChildren().size(), before + 1);
    EXPECT_EQ(static_cast<pf::Sprite*>(batch->getChildren().back())->getRotation(), -110.0f);
}

TEST_F(UbberButtonTest, SpentSausagesGlowUntilTheirStepEnds)
{
    setUberLevel(2);
    UbberButton* row = buildRow();
    row->updateSausages(3);
    auto* game = vantelo_mzk::GameManager::sharedManager();
    // Two sausages spent one after the other: slots 2 then 1 glow.
    for (int left : {2, 1}) {
        // The notification carries no count, so the manager's has to be set before the post. The
        // count left is also the index of the slot just emptied: with 2 left, the third slot
        // glows.
        game->setCurrentSausageCount(left);
        pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kUbberStartNotification);
        EXPECT_EQ(at(row->getLightSprites(), left)->getOpacity(), 255);
        EXPECT_FALSE(at(row->getFullSprites(), left)->isVisible());
    }
    // With the count still at the slot count nothing lights.
    game->setCurrentSausageCount(3);
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kUbberStartNotification);
    // The post above changed nothing: slots 1 and 2 are spent and only slot 0 is still full.
    EXPECT_EQ(visibleFull(row), 1);

    row->updateAnim(); // the higher of the two goes out first
    ASSERT_TRUE(runUntil([&] { return at(row->getLightSprites(), 2)->getOpacity() == 0; }, 1.0f));
    // One updateAnim() call puts out one glow, so slot 1 stays fully lit while slot 2 fades and
    // shows its empty sprite.
    EXPECT_EQ(at(row->getLightSprites(), 1)->getOpacity(), 255);
    EXPECT_TRUE(at(row->getEmptySprites(), 2)->isVisible());
    row->updateAnim();
    row->updateAnim(); // nothing left lit: nothing happens
    ASSERT_TRUE(runUntil([&] { return at(row->getLightSprites(), 1)->getOpacity() == 0; }, 1.0f));
    // The blinking glow stopped and faded with it.
    EXPECT_EQ(at(row->getFxSprites(), 1)->numberOfRunningActions(), 0u);
    EXPECT_EQ(at(row->getFxSprites(), 1)->getOpacity(), 0);
}

TEST_F(UbberButtonTest, ARowLetGoOfMidFlightStillLandsSafely)
{
    setUberLevel(1);
    UbberButton* row = buildRow();
    row->updateSausages(Pickup::create(pf::Point(100, 80), 1));
    // The test's own reference keeps the row readable after it leaves the scene.
    row->retain();
    row->removeFromParentAndCleanup(true);
    pf::test::step(gametest::kFrame);
    EXPECT_GT(row->retainCount(), 1u); // the flight holds it
    EXPECT_TRUE(runUntil([&] { return at(row->getFullSprites(), 0)->isVisible(); }, 1.0f));
    pf::test::step(gametest::kFrame);
    // After landing, the flight has let go and only the test's reference is left. Releasing it
    // then ends the row.
    EXPECT_EQ(row->retainCount(), 1u);
    row->release();
    // No observer is left behind.
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kUbberStartNotification);
}

TEST_F(UbberButtonTest, WithoutTheSheetTheRowIsLeftOut)
{
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile("HUD_default.plist");
    // With its frames gone from the cache, the batch is made from the picture file instead. The
    // row is still created, with no slots.
    batch = pf::SpriteBatchNode::create("HUD_default.png");
    band = pf::Node::create();
    UbberButton* row = UbberButton::create(batch, band);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getEmptySprites()->count(), 0u);
    EXPECT_TRUE(logged("frame HUD-sausage-empty.png missing"));
    // These calls have no slots to work on. Getting through them is the check.
    row->updateSausages(2);
    row->updateAnim();
    row->updateSausages(Pickup::create(pf::Point(10, 10), 1));
}

} // namespace
