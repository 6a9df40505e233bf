// The costume row's marks by state, read from its shipped layout: worn
// beats bought, a locked costume is dark with its lock (and keeps its
// discount badge), a missing frame keeps the designer picture, and a row
// without a costume shows only its picture.

#include "Scenes/Cells/SuitCell.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/ItemsManager.h"
#include "Scenes/Cells/SuitCellLoader.h"
#include "Economy/Suit.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "App/BGameSaveDocument.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/TextureCache.h"

namespace {

// Keeps one costume row read from the layout, with the shop's picture sheet loaded around each
// test. The row has no parent, so the fixture owns a reference to it through the row field.
class SuitCellTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The costume pictures are looked up by frame name, so the sheet has to be loaded before a
        // row is filled.
        pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("items_shop.plist");
    }

    void TearDown() override
    {
        pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile("items_shop.plist");
        // Gives back the reference taken in read. The field is still null if a test never read a
        // row, which the call accepts.
        pf::safeRelease(row);
        ShopFixture::TearDown();
    }

    // Builds a fresh row through its loader and returns it retained. The caller stores it in the
    // row field, whose reference is released in TearDown or before the next read.
    SuitCell* read()
    {
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->registerNodeLoader(SuitCell::kDesignerClass, SuitCellLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        auto* cell = dynamic_cast<SuitCell*>(reader->readNodeGraphFromFile(SuitCell::kDesignerFile, nullptr,
                                                                           pf::Size(80, 60)));
        reader->release();
        EXPECT_NE(cell, nullptr);
        // Nothing else holds the row, as it is not added to a scene, so without this it could be
        // gone before the checks.
        if (cell) cell->retain();
        return cell;
    }

    static Suit* suit(Suit::SuitIdentifier identifier)
    {
        return ItemsManager::sharedItemsManager()->getSuitList().at(identifier);
    }

    // Writes the worn costume's index into the user data document, or 0 for none, and loads the
    // game again so that the game takes it from there.
    void wear(Suit::SuitIdentifier identifier)
    {
        Json::Value& userData = document->getDocument()[kz::KZCloudUserDataDocument::kUserDataKey];
        userData["CurrentSuit"] = identifier == Suit::kSuitNone ? 0 : suit(identifier)->getIndex();
        game->load();
    }

    // A null node counts as hidden, so a layout without the node also passes a check for hidden.
    static bool visible(pf::Node* node) { return node && node->isVisible(); }
    static pf::Texture2D* texture(const char* file) { return pf::TextureCache::shared()->addImage(file); }

    SuitCell* row = nullptr;
};

// Sets each state on a shared costume, fills a newly read row and compares the mark, the lock, the
// picture's tint and the discount badge.
TEST_F(SuitCellTest, MarksByState)
{
    struct Case {
        const char* what;
        Suit::SuitIdentifier suit;
        bool bought;
        bool locked;
        bool worn;
        const char* mark; // null: hidden
        bool dark;
        bool discount;
    };
    // The first two cases both have the bunny bought and differ in being worn, which alone changes
    // the mark from selected to bought.
    const Case cases[] = {
        {"worn beats bought", Suit::kSuitBunny, true, false, true, SuitCell::kMarkSelected, false, false},
        {"bought", Suit::kSuitBunny, true, false, false, SuitCell::kMarkBought, false, false},
        {"on sale", Suit::kSuitPirate, false, false, false, nullptr, false, false},
        {"locked and discounted", Suit::kSuitMadhat, false, true, false, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wear(c.worn ? c.suit : Suit::kSuitNone);
        Suit* s = suit(c.suit);
        // Both flags are written in each case because the costume belongs to the shared list and
        // would otherwise keep the values of the case before, as with the bunny used twice.
        s->setIsBought(c.bought);
        s->setIsLock(c.locked);
        // Each case starts from a fresh row, so a mark left by the case before cannot pass for a
        // new one.
        pf::safeRelease(row);
        row = read();
        ASSERT_NE(row, nullptr);
        row->displayCell(s);
        EXPECT_EQ(visible(row->getMarkImg()), c.mark != nullptr);
        if (c.mark) {
            EXPECT_EQ(row->getMarkImg()->getTexture(), texture(c.mark));
        }
        EXPECT_EQ(visible(row->getCadenas()), c.dark);
        // A locked costume's picture is drawn at opacity 150 with its red at 0, any other at the
        // full 255 for both.
        EXPECT_EQ(row->getImgBim()->getOpacity(), c.dark ? 150 : 255);
        const pf::Color3B colour = row->getImgBim()->getColor();
        EXPECT_EQ(colour.r, c.dark ? 0 : 255);
        EXPECT_EQ(visible(row->getSuitDiscount()), c.discount);
        EXPECT_EQ(visible(row->getSuitDiscountLbl()), c.discount);
        if (c.discount) {
            EXPECT_EQ(row->getSuitDiscountLbl()->getString(), "-10%");
        }
        // Compared with the costume's own answer, as the effect does not depend on the state being
        // tested.
        EXPECT_EQ(visible(row->getHasEffectImg()), s->hasSpecialGameEffect());
        // The costume's own picture from the shop sheet.
        EXPECT_EQ(row->getImgBim()->getTexture(),
                  pf::SpriteFrameCache::shared()->spriteFrameByName(s->getName() + ".png")->getTexture());
    }
}

// Uses one row for two fills: first a costume whose frame is not loaded, then no costume at all.
TEST_F(SuitCellTest, MissingFrameKeepsTheDesignerPictureAndARowWithoutCostumeShowsOnlyIt)
{
    row = read();
    ASSERT_NE(row, nullptr);
    // Taken before the first fill, to be compared with the texture after it.
    pf::Texture2D* designer = row->getImgBim()->getTexture();
    // With the sheet gone the costume's frame cannot be found, yet the bought mark must still
    // appear.
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile("items_shop.plist");
    Suit* s = suit(Suit::kSuitBunny);
    s->setIsBought(true);
    wear(Suit::kSuitNone);
    row->displayCell(s);
    EXPECT_EQ(row->getImgBim()->getTexture(), designer);
    EXPECT_TRUE(visible(row->getMarkImg()));

    // A wrong opacity is planted first, so reading 255 afterwards shows that the empty fill really
    // resets it.
    row->getImgBim()->setOpacity(10);
    row->displayCell(nullptr);
    EXPECT_EQ(row->getImgBim()->getOpacity(), 255);
    // The mark was visible after the fill before, so this also checks that an empty fill hides
    // what was shown.
    for (pf::Node* node : std::initializer_list<pf::Node*>{row->getMarkImg(), row->getHasEffectImg(), row->getCadenas(),
                                                           row->getSuitDiscount(), row->getSuitDiscountLbl()})
        EXPECT_FALSE(visible(node));
}

} // namespace
