// The costume shop on the sample catalogue: what opening it unlocks, the
// detail panel by costume and state, the opening position, the snap, row
// touches and arrows at two scales, buying with coins and bones (and a
// shortfall answered by the nearest-pack popup), wearing and taking off, the
// shark pieces' animation and the social buttons; the carousel's move frames
// that bring no row in allocate nothing.

#include "Scenes/SuitShopScene/SuitShopLayer.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Run/BPlayerAnimation.h"
#include "support/AllocationCount.h"
#include "Classes/Scenes/ShopScene/FrameAllocations.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/SuitCell.h"
#include "Scenes/FriendsScene/FriendsHelpLayer.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "Economy/Suit.h"
#include "TableViewWithOffset.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "insights/KZInsightsEventFactory.h"
#include "skeletal/Armature.h"
#include "skeletal/Bone.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/TouchInjector.h"


namespace {

using Factory = kz::KZInsightsEventFactory;

// Tests of the costume shop, which often open it several times in one test. Each round removes its
// shop from the scene and sets the pointer to null, so that TearDown() only has to remove a shop
// that is still shown.
class SuitShopLayerTest : public ShopFixture {
protected:
    void SetUp() override
    {
        // The base call sets the whole list of search paths, so the skeleton folders can only be
        // appended after it.
        ShopFixture::SetUp();
        // The preview is the hero's own body, read from the low-definition tier.
        std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
        paths.push_back("assets/data/ld/skeletons/");
        paths.push_back("assets/data/ld/");
        pf::FileUtils::shared()->setSearchPaths(paths);
    }

    void TearDown() override
    {
        // The shop leaves the scene before the base class clears up. A test that has removed it
        // already must have set the pointer to null.
        if (shop) shop->removeFromParentAndCleanup(true);
        shop = nullptr;
        ShopFixture::TearDown();
    }

    // Progress the shop reads, loaded the way a save brings it.
    void loadUserData(const Json::Value& fields)
    {
        // Only the given keys are overwritten; the rest of the user data stays. The game takes the
        // values up in load(), so a change to the document alone would not reach it.
        Json::Value& userData = document->getDocument()[kz::KZCloudUserDataDocument::kUserDataKey];
        for (const std::string& key : fields.getMemberNames())
            userData[key] = fields[key];
        game->load();
    }

    // The save holds the costume's index, not its identifier, and 0 stands for wearing none.
    void wear(Suit::SuitIdentifier identifier)
    {
        Json::Value fields;
        fields["CurrentSuit"] = identifier == Suit::kSuitNone ? 0 : suit(identifier)->getIndex();
        loadUserData(fields);
    }

    // at() throws for an identifier the catalogue doesn't have, so the test stops there instead of
    // going on with a null costume.
    static Suit* suit(Suit::SuitIdentifier identifier)
    {
        return ItemsManager::sharedItemsManager()->getSuitList().at(identifier);
    }

    // Every costume bought or locked as given; the others on sale.
    static void setStates(const std::vector<Suit::SuitIdentifier>& bought,
                          const std::vector<Suit::SuitIdentifier>& unlocked)
    {
        for (const auto& [identifier, s] : ItemsManager::sharedItemsManager()->getSuitList()) {
            // The bought flag is set first because the lock on the next line reads it. A costume
            // in the first list is bought and open, one in the second only is on sale, and one in
            // neither is locked.
            s->setIsBought(std::find(bought.begin(), bought.end(), identifier) != bought.end());
            s->setIsLock(std::find(unlocked.begin(), unlocked.end(), identifier) == unlocked.end() &&
                         !s->getIsBought());
        }
    }

    // Overwrites the pointer, so a shop opened earlier must have been removed first. States that
    // decide the opening position have to be set before this call.
    SuitShopLayer* open()
    {
        shop = SuitShopLayer::createSuitShopLayer();
        EXPECT_NE(shop, nullptr);
        if (!shop) return nullptr;
        shop->appearInView(scene);
        frames(1);
        return shop;
    }

    // The place in the carousel, counted from 0, which is not the identifier: the costume with
    // identifier 8 is at index 7. Gives -1 when the shop doesn't list it.
    int indexOf(Suit::SuitIdentifier identifier) const
    {
        const auto& suits = shop->getSuits();
        for (std::size_t i = 0; i < suits.size(); ++i)
            if (suits[i]->getSuitIdentifier() == identifier) return static_cast<int>(i);
        return -1;
    }

    // Uses the shop's own scroll call, so the detail panel and the arrows follow as they would for
    // a player.
    void showIndex(int index)
    {
        shop->onScrollLastUnlock(index);
        settle();
    }

    // Runs the frames until the carousel's move is over.
    void settle()
    {
        // Stops after 240 frames, four seconds, so that a move that doesn't end can't hang the
        // test. A longer move is still running on return.
        for (int i = 0; i < 240 && shop->getIsMoving(); ++i)
            frames(1);
    }

    // A tap inside the shop where no control is: the shop stops counting
    // the player as touching.
    void release()
    {
        pf::test::Touch::tap(240, 300);
        frames(1);
    }

    // At scale 1 the container rests at 130 for the first costume and 80 further left for each one
    // after: index 2 gives 130 - 160 = -30.
    float containerX() const { return shop->getTableView()->getContainer()->getPositionX(); }

    // A missing node counts as hidden, and the two text helpers below give an empty string for a
    // missing control, so the panel checks need no null tests.
    static bool visible(pf::Node* node) { return node && node->isVisible(); }

    static std::string title(pf::ControlButton* button)
    {
        return button ? button->getTitleForState(pf::kControlStateNormal) : std::string();
    }

    static std::string text(pf::LabelTTF* label) { return label ? label->getString() : std::string(); }

    // The "userData" of the file on disk.
    Json::Value savedUserData() const
    {
        std::string text;
        bool suspect = false;
        EXPECT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        return gametest::parse(text)[kz::KZCloudUserDataDocument::kUserDataKey];
    }

    SuitShopLayer* shop = nullptr;
};

TEST_F(SuitShopLayerTest, OpeningUnlocksTheNationalCostumesInIdentifierOrderAndTheCatalogueSavesThem)
{
    // All costumes start locked, so the ones found open below were unlocked by opening the shop.
    setStates({}, {});
    ASSERT_NE(open(), nullptr);
    const auto& suits = shop->getSuits();
    ASSERT_EQ(suits.size(), ItemsManager::sharedItemsManager()->getSuitList().size());
    // Strictly rising, so this rules out a costume listed twice as well as a wrong order.
    for (std::size_t i = 1; i < suits.size(); ++i)
        EXPECT_LT(suits[i - 1]->getSuitIdentifier(), suits[i]->getSuitIdentifier());
    // Identifiers 4 to 8 must be open; 1 to 3 and 9 to 17 must still be locked.
    for (int id = 1; id <= 17; ++id)
        EXPECT_EQ(suit(static_cast<Suit::SuitIdentifier>(id))->getIsLock(), id < 4 || id > 8) << "costume " << id;

    // On sale, they show a price rather than a hint.
    showIndex(indexOf(Suit::kSuitBrazil));
    EXPECT_TRUE(visible(shop->getBtBuyCredit1()));
    EXPECT_EQ(title(shop->getBtBuyCredit1()), "3000");
    EXPECT_FALSE(visible(shop->getSuitConditions()));

    // Opening changed the costumes only in memory as far as this test knows; the list is read from
    // the document after this save.
    ItemsManager::sharedItemsManager()->save();
    const Json::Value& unlocked =
        document->getDocument()[kz::KZCloudUserDataDocument::kUserDataKey]["unlockedSuits"];
    std::vector<int> indices;
    for (const Json::Value& v : unlocked)
        indices.push_back(v.asInt());
    for (int id = 4; id <= 8; ++id) {
        // The saved list holds costume indices, so each identifier is translated before the
        // search.
        const int index = suit(static_cast<Suit::SuitIdentifier>(id))->getIndex();
        EXPECT_NE(std::find(indices.begin(), indices.end(), index), indices.end()) << "costume " << id;
    }
}

TEST_F(SuitShopLayerTest, DetailPanelByCostumeAndState)
{
    struct Case {
        const char* what;
        Suit::SuitIdentifier suit;
        bool bought;
        bool unlocked;
        bool worn;
        // What shows: "coins N", "bones N", "equip <text>", "hint <text>", "shark N/12", "musketeer N/5".
        std::string panel;
        std::string discount; // empty: no badge
    };
    const Case cases[] = {
        {"on sale for coins, discounted", Suit::kSuitMadhat, false, true, false, "coins 6000", "-10%"},
        {"on sale for bones", Suit::kSuitPirate, false, true, false, "bones 15", ""},
        {"bought, not worn", Suit::kSuitBunny, true, false, false, "equip Wear", ""},
        {"bought and worn", Suit::kSuitBunny, true, false, true, "equip Take off", ""},
        {"locked with a hint", Suit::kSuitViking, false, false, false,
         "hint Reach level 5 to unlock the viking.", ""},
        {"locked shark without pieces", Suit::kSuitShark, false, false, false, "shark 0/12", ""},
        {"shark unlocked", Suit::kSuitShark, false, true, false, "equip Wear", ""},
        {"locked musketeer", Suit::kSuitMusketeer, false, false, false, "musketeer 2/5", ""},
        {"musketeer won", Suit::kSuitMusketeer, true, false, false, "equip Wear", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value fields;
        // Gives the "2/5" of the locked musketeer.
        fields["musketeerObjects"] = 2;
        loadUserData(fields);
        // When the costume shown is not worn, the knight is worn in its place. The preview check
        // below then proves that the preview follows the carousel and not the costume worn.
        if (c.worn) wear(c.suit);
        else wear(Suit::kSuitNone == c.suit ? c.suit : Suit::kSuitKnight);
        setStates(c.bought ? std::vector<Suit::SuitIdentifier>{c.suit} : std::vector<Suit::SuitIdentifier>{},
                  c.unlocked ? std::vector<Suit::SuitIdentifier>{c.suit} : std::vector<Suit::SuitIdentifier>{});
        ASSERT_NE(open(), nullptr);
        showIndex(indexOf(c.suit));
        // Ends the whole test on a mismatch, since the checks after it all describe this costume.
        ASSERT_EQ(shop->getCurrentSuit(), suit(c.suit));

        // Text is added for each control that is visible, so one too many spoils the match: a
        // price together with the wear button would read "coins 6000equip Wear".
        std::string panel;
        if (visible(shop->getBtBuyCredit1())) panel += "coins " + title(shop->getBtBuyCredit1());
        if (visible(shop->getBtBuyCredit2())) panel += "bones " + title(shop->getBtBuyCredit2());
        if (visible(shop->getBtEquip())) panel += "equip " + title(shop->getBtEquip());
        if (visible(shop->getSuitConditions())) panel += "hint " + text(shop->getSuitConditions());
        if (visible(shop->getSharkPuzzleLbl())) panel += "shark " + text(shop->getSharkPuzzleLbl());
        if (visible(shop->getMusketeerObjectsLbl())) panel += "musketeer " + text(shop->getMusketeerObjectsLbl());
        EXPECT_EQ(panel, c.panel);
        // rfind with position 0 asks whether the text starts with "shark". The puzzle is thus
        // expected for the locked shark only; once unlocked its panel starts with "equip".
        EXPECT_EQ(visible(shop->getPuzzle()), c.panel.rfind("shark", 0) == 0);
        EXPECT_EQ(visible(shop->getSuitDiscount()), !c.discount.empty());
        EXPECT_EQ(visible(shop->getSuitDiscountLbl()), !c.discount.empty());
        if (!c.discount.empty()) {
            EXPECT_EQ(text(shop->getSuitDiscountLbl()), c.discount);
        }
        EXPECT_FALSE(visible(shop->getBtFacebook()));
        EXPECT_FALSE(visible(shop->getBtDemander()));
        EXPECT_EQ(text(shop->getSuitTitle()), suit(c.suit)->getTitle());
        // The musketeer's description changes with the purchase, so both texts are checked.
        if (c.suit == Suit::kSuitMusketeer) {
            EXPECT_EQ(text(shop->getSuitDescription()),
                      shopui::translate(c.bought ? "FBCOSTUME_UNLOCK_SHOP_CONNECTED_DESCRIPTION"
                                                 : "FBCOSTUME_UNLOCK_SHOP_DISCONNECTED_DESCRIPTION"));
        }

        // The preview wears the costume shown and no other.
        skeletal::Armature* bim = shop->getPreviewArmature();
        ASSERT_NE(bim, nullptr);
        // The first bone of each costume stands for the whole set, so every list in the map must
        // have at least one.
        for (const auto& [identifier, bones] : BPlayerAnimation::instance()->getSuits()) {
            skeletal::Bone* bone = bim->getBone(bones.front());
            ASSERT_NE(bone, nullptr);
            EXPECT_EQ(bone->getVisible(), identifier == c.suit) << "costume " << identifier;
        }
        // The next case sets new states, which need a newly opened shop to show.
        shop->removeFromParentAndCleanup(true);
        shop = nullptr;
    }
}

TEST_F(SuitShopLayerTest, UnlockHintsAndTheirFallback)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(shop->getText("viking"), shopui::translate("OUTFITSHOP_UNLOCK_VIIKING"));
    EXPECT_EQ(shop->getText("herobim"), shopui::translate("OUTFITSHOP_UNLOCK_HEROBIM"));
    // A costume without a hint gives a single space, not an empty string.
    EXPECT_EQ(shop->getText("brazil"), " ");
    EXPECT_EQ(shop->getText("shark"), " ");
}

TEST_F(SuitShopLayerTest, SharkPiecesShrinkOneAfterAnotherAndARefreshNeverRestartsThem)
{
    Json::Value fields;
    fields["nbPiecesShark"] = Json::Value(Json::arrayValue);
    fields["nbPiecesShark"].append(3);
    fields["nbPiecesShark"].append(7);
    fields["nbPiecesShark"].append(13); // no such piece: skipped
    loadUserData(fields);
    setStates({}, {});
    ASSERT_NE(open(), nullptr);
    // Not followed by settle(), whose frames would use up part of the animation that the steps
    // below measure.
    shop->onScrollLastUnlock(indexOf(Suit::kSuitShark));
    // The label counts the saved entries, so the 13 is included although only two pieces shrink.
    EXPECT_EQ(text(shop->getSharkPuzzleLbl()), "3/12");
    pf::Node* three = shop->getPuzzle()->getChildByTag(3);
    pf::Node* seven = shop->getPuzzle()->getChildByTag(7);
    pf::Node* one = shop->getPuzzle()->getChildByTag(1);
    frames(9); // 0.15 s
    EXPECT_LT(three->getScale(), 1.0f);
    // Piece 7 waits for its turn: it is still at full size while 3 has begun to shrink.
    EXPECT_FLOAT_EQ(seven->getScale(), 1.0f);
    // The timing goes on from the first start: 9 + 21 = 30 frames, half a second, by which 3 is
    // gone and 7 is not yet.
    shop->updateCurrentItemDetail(); // a refresh mid-way
    frames(21);                      // 0.5 s
    EXPECT_FLOAT_EQ(three->getScale(), 0.0f);
    EXPECT_GT(seven->getScale(), 0.0f);
    frames(30);
    EXPECT_FLOAT_EQ(seven->getScale(), 0.0f);
    // Piece 1 is not in the saved list, so it keeps its size.
    EXPECT_FLOAT_EQ(one->getScale(), 1.0f);
    // With the pieces already gone, a refresh must not give them a new action.
    shop->updateCurrentItemDetail();
    EXPECT_EQ(three->getActionByTag(SuitShopLayer::kPieceActionTag), nullptr);
}

TEST_F(SuitShopLayerTest, OpeningPosition)
{
    // The list: 1 musketeer, 2 shark, 3 knight, 4 to 8 the national costumes
    // (unlocked on opening), 9 quarterbim (the first locked one here), ...
    using S = Suit;
    const std::vector<S::SuitIdentifier> upToArgentina = {S::kSuitShark,  S::kSuitKnight,  S::kSuitBrazil,
                                                           S::kSuitFrance, S::kSuitGermany, S::kSuitRussia,
                                                           S::kSuitArgentina};
    // The same list without its last costume, Argentina, which is then on sale because opening the
    // shop unlocks it.
    const std::vector<S::SuitIdentifier> upToRussia(upToArgentina.begin(), upToArgentina.end() - 1);
    struct Case {
        const char* what;
        std::vector<S::SuitIdentifier> bought;
        std::vector<S::SuitIdentifier> unlocked;
        S::SuitIdentifier expected;
        float x; // container x at rest
    };
    // The resting place is 130 - 80 times the index. Argentina is at index 7, so 130 - 560 = -430.
    // In the second case the first locked costume is at index 8, and the shop opens on the one
    // before it, which can be bought.
    const Case cases[] = {
        {"the walk stops at the locked shark; the musketeer before it is not bought", {}, {}, S::kSuitMusketeer,
         130.0f},
        {"the costume before the first locked one is on sale", {S::kSuitShark}, {S::kSuitMusketeer, S::kSuitKnight},
         S::kSuitArgentina, 130.0f - 7 * 80.0f},
        {"the one before is bought, the musketeer unlocked: the last not bought", upToArgentina, {S::kSuitMusketeer},
         S::kSuitMusketeer, 130.0f},
        {"the one before is bought, the musketeer locked: nothing scrolls", upToArgentina, {}, S::kSuitMusketeer,
         130.0f},
        {"the one before is on sale after bought ones", upToRussia, {S::kSuitMusketeer}, S::kSuitArgentina,
         130.0f - 7 * 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before open(), since the opening position is worked out from these states.
        setStates(c.bought, c.unlocked);
        ASSERT_NE(open(), nullptr);
        settle();
        EXPECT_EQ(shop->getCurrentSuit(), suit(c.expected));
        EXPECT_FLOAT_EQ(containerX(), c.x);
        shop->removeFromParentAndCleanup(true);
        shop = nullptr;
    }
}

// Puts the container at a chosen place, reports the scroll, and checks which costume is picked,
// where the carousel stops and how long it takes.
TEST_F(SuitShopLayerTest, SnapComesToRestOnOneCostumeAtEitherScale)
{
    struct Case {
        float scale;
        float x;
        int index;
        float target;
        float seconds;
    };
    // At scale 1 the nearest index is (130 - x) / 80, rounded: x = 10 gives 1.5, so 2, resting at
    // -30. At scale 2 both lengths double: (260 - 20) / 160 is 1.5 again, resting at -60. Results
    // outside the list are held to its ends, so 300 gives 0 and -5000 gives 16. The time is 0.3
    // seconds for each costume's width: 170 points at scale 1 take 0.6375.
    const Case cases[] = {
        {1.0f, 10.0f, 2, -30.0f, 0.15f},   {1.0f, 129.5f, 0, 130.0f, 0.0f}, {1.0f, 300.0f, 0, 130.0f, 0.6375f},
        {1.0f, -5000.0f, 16, -1150.0f, 14.4375f}, {2.0f, 20.0f, 2, -60.0f, 0.15f}, {2.0f, 259.0f, 0, 260.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kz::createWithFormat("scale %g, x %g", c.scale, c.x));
        // Set before open(), so the shop is laid out at this scale.
        game->setScale(c.scale);
        setStates({}, {});
        ASSERT_NE(open(), nullptr);
        settle();
        // Needed before the scroll: the shop counts as touched from its opening, and it doesn't
        // snap while touched.
        release();
        ASSERT_FALSE(shop->getIsTouching());
        pf::Node* container = shop->getTableView()->getContainer();
        container->setPosition(pf::Point(c.x, container->getPositionY()));
        // The report comes after the container has been moved, because the index is worked out
        // from its position.
        shop->scrollViewDidScroll(shop->getTableView());
        EXPECT_EQ(shop->getCurrentIndex(), c.index);
        EXPECT_TRUE(shop->getIsMoving());
        // Adding 0.5 rounds to the nearest frame: 0.6375 seconds is 38.25 frames, so 38. The two
        // extra frames leave room for the end of the move.
        const int frameCount = static_cast<int>(c.seconds * 60.0f + 0.5f);
        frames(frameCount + 2);
        EXPECT_FALSE(shop->getIsMoving());
        EXPECT_FLOAT_EQ(container->getPositionX(), c.target);
        // Each arrow is hidden at its own end of the list and visible elsewhere.
        EXPECT_EQ(visible(shop->getBtScrollLeft()), c.index != 0);
        EXPECT_EQ(visible(shop->getBtScrollRight()), c.index != static_cast<int>(shop->getSuits().size()) - 1);
        shop->removeFromParentAndCleanup(true);
        shop = nullptr;
    }
    // The game manager is shared between tests, so the scale is put back.
    game->setScale(1.0f);
}

// The counterpart of the snap test: the same x of 10 that picks index 2 there must change nothing
// here, because no touch has ended yet.
TEST_F(SuitShopLayerTest, NoSnapWhileTouchingOrMoving)
{
    setStates({}, {});
    ASSERT_NE(open(), nullptr);
    settle();
    ASSERT_TRUE(shop->getIsTouching()); // from entering the stage until a touch ends
    pf::Node* container = shop->getTableView()->getContainer();
    container->setPosition(pf::Point(10, container->getPositionY()));
    shop->scrollViewDidScroll(shop->getTableView());
    EXPECT_EQ(shop->getCurrentIndex(), 0);
    EXPECT_FALSE(shop->getIsMoving());
}

TEST_F(SuitShopLayerTest, ArrowsStepOneCostumeAndStopAtBothEnds)
{
    setStates({}, {});
    ASSERT_NE(open(), nullptr);
    settle();
    ASSERT_EQ(shop->getCurrentIndex(), 0);
    EXPECT_FALSE(visible(shop->getBtScrollLeft()));
    EXPECT_TRUE(visible(shop->getBtScrollRight()));

    tapOn(shop->getBtScrollRight());
    EXPECT_EQ(shop->getCurrentIndex(), 1);
    EXPECT_TRUE(shop->getIsMoving());
    tapOn(shop->getBtScrollRight()); // during the move: ignored
    EXPECT_EQ(shop->getCurrentIndex(), 1);
    settle();
    EXPECT_TRUE(visible(shop->getBtScrollLeft()));
    tapOn(shop->getBtScrollLeft());
    settle();
    EXPECT_EQ(shop->getCurrentIndex(), 0);
    EXPECT_FALSE(visible(shop->getBtScrollLeft()));

    const int last = static_cast<int>(shop->getSuits().size()) - 1;
    // Starts one short of the end, so that a single tap reaches the last costume.
    showIndex(last - 1);
    tapOn(shop->getBtScrollRight());
    settle();
    EXPECT_EQ(shop->getCurrentIndex(), last);
    EXPECT_FALSE(visible(shop->getBtScrollRight()));
    // The arrow is hidden at the end and can't be tapped, so its handler is called directly.
    shop->onScrollRight(nullptr, pf::kControlEventTouchUpInside); // past the end: nothing
    EXPECT_EQ(shop->getCurrentIndex(), last);
    EXPECT_FLOAT_EQ(containerX(), 130.0f - 80.0f * static_cast<float>(last));
}

// Every frame of an arrow move that brings no new row into view, the last
// one of each move included, allocates nothing; standing frames (the preview
// running) neither.
TEST_F(SuitShopLayerTest, MoveFramesThatBringNoRowInAllocateNothing)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    // Held from before the shop opens until the test ends, so background sends can't add to any of
    // the counts.
    const shoptest::ServicesHeld services;
    setStates({}, {});
    ASSERT_NE(open(), nullptr);
    settle();
    // A half second of uncounted frames lets the first-time work of the new screen finish before
    // counting starts.
    frames(30);
    EXPECT_EQ(testsupport::allocationsDuring([this] { frames(30); }), 0) << "standing";
    const int last = static_cast<int>(shop->getSuits().size()) - 1;
    ASSERT_GT(last, 2);
    int quiet = 0;
    // Goes right to the last costume, then back to the first. With 17 costumes last is 16: step 15
    // ends at index 16, step 16 at 32 - 16 - 1 = 15 and step 31 at 0.
    for (int step = 0; step < 2 * last; ++step) {
        tapOn(step < last ? shop->getBtScrollRight() : shop->getBtScrollLeft());
        // Fatal, because without a move the inner loop would run no frame and check nothing.
        ASSERT_TRUE(shop->getIsMoving()) << "step " << step;
        for (int frame = 0; frame < 240 && shop->getIsMoving(); ++frame) {
            // Both row sets are built outside the counted call, since filling them allocates.
            const auto rows = shoptest::shownRows(shop->getTableView());
            const long made = testsupport::allocationsDuring([this] { frames(1); });
            // Any change in the rows skips the frame, whether a row came, left or was rebuilt for
            // another index.
            if (shoptest::shownRows(shop->getTableView()) != rows) continue;
            ++quiet;
            EXPECT_EQ(made, 0) << "step " << step << ", frame " << frame << (shop->getIsMoving() ? "" : " (the last)");
        }
        EXPECT_EQ(shop->getCurrentIndex(), step < last ? step + 1 : 2 * last - step - 1);
    }
    // Guards against a test that passes because nearly every frame was skipped: on average more
    // than one frame of each move must have been checked.
    EXPECT_GT(quiet, 2 * last) << "most move frames bring no row in";
}

TEST_F(SuitShopLayerTest, TouchingARowShowsItsCostume)
{
    setStates({}, {});
    ASSERT_NE(open(), nullptr);
    settle();
    pf::TableViewCell* row = shop->getTableView()->cellAtIndex(2);
    ASSERT_NE(row, nullptr);
    // Calls the table's touch handler directly with the row. The index changes at once, while the
    // container needs settle() to arrive.
    shop->tableCellTouched(shop->getTableView(), row);
    EXPECT_EQ(shop->getCurrentIndex(), 2);
    settle();
    EXPECT_FLOAT_EQ(containerX(), 130.0f - 160.0f);
}

TEST_F(SuitShopLayerTest, BuyingWithCoinsOrBones)
{
    struct Case {
        const char* what;
        Suit::SuitIdentifier suit;
        int coins;
        int bones;
        bool bought;
        int pushEvent; // 0: none
    };
    const Case cases[] = {
        {"coins equal to the price", Suit::kSuitMadhat, 6000, 0, true, 0},
        {"one coin short", Suit::kSuitMadhat, 5999, 0, false, 51},
        {"bones equal to the price", Suit::kSuitPirate, 0, 15, true, 0},
        {"bones short", Suit::kSuitPirate, 0, 14, false, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also takes back the purchase of the case before, so the same costume is on sale again.
        setStates({}, {c.suit});
        setCoins(c.coins);
        setBones(c.bones);
        // Moves the mark to the end of the queue, so each case sees only its own events.
        firstEvent += eventsSince().size();
        ASSERT_NE(open(), nullptr);
        showIndex(indexOf(c.suit));
        // A costume is sold for coins or for bones, and only the button of its own currency can be
        // used.
        tapOn(suit(c.suit)->isBuyingWithCredits() ? shop->getBtBuyCredit1() : shop->getBtBuyCredit2());
        frames(1);

        EXPECT_EQ(suit(c.suit)->getIsBought(), c.bought);
        const std::vector<int> events = eventsSince();
        const int buy = static_cast<int>(Factory::createBuyEvent(static_cast<unsigned int>(suit(c.suit)->getIndex())).getEID());
        // One purchase is expected to record its buy event twice, a refused one not at all.
        EXPECT_EQ(std::count(events.begin(), events.end(), buy), c.bought ? 2 : 0);
        CreditsPushPopup* offer = nullptr;
        for (pf::Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<CreditsPushPopup*>(child)) offer = popup;
        if (c.bought) {
            EXPECT_EQ(game->getCoinCount(), 0);
            EXPECT_EQ(game->getBoneCount(), 0);
            EXPECT_TRUE(visible(shop->getBtEquip()));
            EXPECT_EQ(offer, nullptr);
            // The charge and the costume reach the file together.
            const Json::Value saved = savedUserData();
            // Both balances are 0 because each bought case starts with exactly the price in one
            // currency and nothing in the other.
            EXPECT_EQ(saved["coinCount"].asInt(), 0);
            EXPECT_EQ(saved["boneCount"].asInt(), 0);
            EXPECT_EQ(saved["items"][suit(c.suit)->getName()].asInt(), 1);
        } else {
            EXPECT_EQ(game->getCoinCount(), c.coins);
            EXPECT_EQ(game->getBoneCount(), c.bones);
            // The event id is made by the factory from the case's number, 51 for missing coins and
            // 53 for missing bones.
            const int push = static_cast<int>(Factory::createPushEvent(static_cast<unsigned int>(c.pushEvent)).getEID());
            EXPECT_EQ(std::count(events.begin(), events.end(), push), 1);
            EXPECT_NE(offer, nullptr);
            // The offer belongs to the scene, not to the shop, so it is removed here; otherwise
            // the next case would find it.
            if (offer) offer->removeFromParentAndCleanup(true);
        }
        shop->removeFromParentAndCleanup(true);
        shop = nullptr;
    }
}

TEST_F(SuitShopLayerTest, EquipWearsTheCostumeAndPressingAgainTakesItOff)
{
    setStates({Suit::kSuitBunny}, {});
    // Starts with no costume worn, so the first press can only put one on.
    wear(Suit::kSuitNone);
    ASSERT_NE(open(), nullptr);
    showIndex(indexOf(Suit::kSuitBunny));
    EXPECT_EQ(title(shop->getBtEquip()), shopui::translate("OUTFITSHOP_BUTTON_SELECT"));
    tapOn(shop->getBtEquip());
    // Checked without a frame in between: the tap changes the costume and the button text at once.
    EXPECT_EQ(game->getCurrentSuit(), Suit::kSuitBunny);
    EXPECT_EQ(title(shop->getBtEquip()), shopui::translate("OUTFITSHOP_BUTTON_REMOVE"));
    // The row shows the worn mark at once: rows are rebuilt after the change.
    auto* row = dynamic_cast<SuitCell*>(shop->getTableView()->cellAtIndex(static_cast<unsigned int>(indexOf(Suit::kSuitBunny))));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(visible(row->getMarkImg()));
    // The same button now takes the costume off, so its text returns to the first one.
    tapOn(shop->getBtEquip());
    EXPECT_EQ(game->getCurrentSuit(), Suit::kSuitNone);
    EXPECT_EQ(title(shop->getBtEquip()), shopui::translate("OUTFITSHOP_BUTTON_SELECT"));
}

TEST_F(SuitShopLayerTest, SocialButtonsAlertWithoutNetworkAndOpenTheHelpList)
{
    ASSERT_NE(open(), nullptr);
    setNetwork(false);
    // Drops the messages sent so far, so the single alert below comes from the button press.
    peer->clear();
    shop->onConnectionFacebook(nullptr, pf::kControlEventTouchUpInside);
    const auto alerts = peer->sent("utils", "showAlert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].params["title"].asString(), shopui::translate("ERROR_NETWORK"));
    EXPECT_EQ(alerts[0].params["description"].asString(), shopui::translate("ERROR_NETWORK"));
    EXPECT_EQ(alerts[0].params["buttonTitle"].asString(), "OK");
    // Without a network the press stops at the alert, and no request goes to the social service.
    EXPECT_TRUE(peer->sent("facebook").empty());

    // The handler takes the shop out of the scene, which may be the last to hold it. The extra
    // reference keeps it alive for the parent check; it is given back below, and the pointer is
    // set to null so that TearDown() leaves it alone.
    shop->retain();
    shop->onDemander(nullptr, pf::kControlEventTouchUpInside);
    EXPECT_EQ(shop->getParent(), nullptr); // closed
    shop->release();
    shop = nullptr;
    bool helpShown = false;
    // The help list is looked for in the scene, as the shop that opened it has gone.
    for (pf::Node* child : scene->getChildren())
        helpShown = helpShown || dynamic_cast<FriendsHelpLayer*>(child) != nullptr;
    EXPECT_TRUE(helpShown);
}

} // namespace
