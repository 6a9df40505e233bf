// The item catalogue and its purchases: counts seeded, loaded and saved,
// prices per level charged through the game rules, costumes, boosters and
// mission skips, refused purchases, and catalogue refreshes.

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMission.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/CrmManager.h"
#include "Economy/ItemsManager.h"
#include "Economy/Suit.h"
#include "pf/base/Array.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventQueue.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::parse;

// An entry made with new in a test is released with it.
template <class T> struct Released {
    // Takes the object without a retain, so the one release in the destructor gives back the
    // reference that came with new. An object that something else owns must not be handed in: it
    // would be released once too often.
    explicit Released(T* object) : object(object) {}
    ~Released() { object->release(); }
    T* get() const { return object; }
    T* object;
};

// Runs the item manager against a fresh game environment for each test. The document is loaded
// before the manager's init(), because the manager builds its entries from the document's
// catalogue. Tests then change the live document or buy something, and compare counts, balances
// and posted notifications.
class Items : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        document->load();
        game = BGameManager::sharedBManager();
        items = ItemsManager::sharedItemsManager();
        items->init();
        // The spy notes the name of each notification and leaves the sender object alone. It
        // captures this, so it must not outlive the fixture.
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
    }

    // The notification center is shared and can outlive the test. Left in place, the spy would
    // push names into a vector that is already destroyed.
    void TearDown() override { pf::NotificationCenter::shared()->setPostSpy(nullptr); }

    // Returns a reference into the live document, so an assignment through it changes what the
    // next load() reads. As usual with a non-const Json::Value, asking for a missing key adds it
    // as null.
    Json::Value& userData() { return document->getDocument()["userData"]; }

    // Replaces the whole "items" object instead of merging into it, then has the manager read it.
    // Anything else load() reads, such as "unlockedSuits", must be set before this call.
    void loadCounts(const std::string& json)
    {
        userData()["items"] = parse(json);
        items->load();
    }

    // The list grows from SetUp to the end of the test and is not emptied in between. A hit says
    // that the name was posted at some point, not when or how often.
    bool wasPosted(const std::string& name) const
    {
        return std::find(posted.begin(), posted.end(), name) != posted.end();
    }

    // A missing entry is recorded as a failure, but the null is still returned and the test goes
    // on. A fatal ASSERT cannot be used here, because it needs a function that returns void.
    ItemData* item(const char* name)
    {
        ItemData* found = items->getByName(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Held by pointer so that it is built in SetUp. It is destroyed with the fixture, after
    // TearDown has removed the spy. The raw pointers below refer to shared objects and own
    // nothing.
    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    ItemsManager* items = nullptr;
    std::vector<std::string> posted;
};

} // namespace

// Nothing is bought or loaded into the counts first, so the zeroes saved here are the ones init()
// put there.
TEST_F(Items, FirstStartSavesTheThirtyOneSeededCounts)
{
    items->save();
    const Json::Value& counts = userData()["items"];
    EXPECT_EQ(counts.size(), 31u);
    // Comparing with Json::Value(0) checks the kind as well as the number: a null or the string
    // "0" would fail, while asInt() would accept a null.
    for (const char* name : {"plane", "uber", "skipmission", "shark", "easterChicken", "coindoublerpack"})
        EXPECT_EQ(counts[name], Json::Value(0)) << name;
    // A booster has no seeded count. Its key appears in the save once some have been given, as the
    // two given below show.
    EXPECT_FALSE(counts.isMember("mushroom1"));
    EXPECT_EQ(userData()["unlockedSuits"], Json::Value(Json::arrayValue));

    items->giveMushroom("mushroom1", 2);
    items->save();
    EXPECT_EQ(userData()["items"]["mushroom1"].asInt(), 2);
}

// buyItem() is not told a level: it works out the next one from the count already owned, so the
// same call costs more each time. The order of the purchases therefore decides the expected
// prices.
TEST_F(Items, LevelsAreBoughtOneAtATimeAtTheNextLevelsPrice)
{
    ItemData* magnet = item("magnet");
    const int coins = game->getCoinCount();
    // The entry for a level is at level - 1. The running total goes 400, 1600, 5100 and ends at
    // 13100 coins.
    const int expected[] = {400, 1200, 3500, 8000};
    int spent = 0;
    for (int level = 1; level <= 4; ++level) {
        EXPECT_TRUE(items->buyItem(magnet, kCreditsShopTypeCoins, nullptr)) << level;
        spent += expected[level - 1];
        EXPECT_EQ(items->getCurrentItemState(magnet), level);
        EXPECT_EQ(game->getCoinCount(), coins - spent) << level;
    }
    // Every purchase ends with the game's save: the count is in the file.
    std::string text;
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
    // This searches the raw text, so it depends on the save being written compactly, with no space
    // after the colon.
    EXPECT_NE(text.find("\"magnet\":4"), std::string::npos);

    // The fifth purchase is past the last level: taken as a purchase, but
    // nothing is charged or counted.
    EXPECT_TRUE(items->buyItem(magnet, kCreditsShopTypeCoins, nullptr));
    EXPECT_EQ(items->getCurrentItemState(magnet), 4);
    EXPECT_EQ(game->getCoinCount(), coins - spent);

    // Vehicle levels go to six and announce the upgrade.
    ItemData* car = item("car");
    // The first five levels are paid in coins and the sixth in bones: the currency is chosen for
    // each purchase and is not tied to the entry.
    for (int level = 1; level <= 6; ++level)
        EXPECT_TRUE(items->buyItem(car, level == 6 ? kCreditsShopTypeBones : kCreditsShopTypeCoins, nullptr));
    // At six the car is full, and a further level is refused with false. This differs from
    // buyItem(), which reports true for the magnet past its last level.
    EXPECT_FALSE(items->addItemState(car, true));
    EXPECT_TRUE(wasPosted(BGameManager::kUpgradeItemNotification));
}

TEST_F(Items, CostumeIsChargedOnceAndThenMarkedBought)
{
    auto* pirate = static_cast<Suit*>(item("pirate"));
    EXPECT_EQ(pirate->getSuitIdentifier(), Suit::kSuitPirate);
    EXPECT_TRUE(pirate->getEffect());
    EXPECT_FALSE(pirate->getIsBought());
    // 40 bones cover the price of 15 twice over. An unchanged balance after the second purchase
    // therefore cannot come from a lack of bones.
    game->addBones(40);
    const int bones = game->getBoneCount();
    const int coins = game->getCoinCount();
    // The purchase goes through the costume itself and not through the manager, yet the manager's
    // count for it must follow, from 0 to 1.
    EXPECT_TRUE(pirate->buy(kCreditsShopTypeBones));
    EXPECT_EQ(game->getBoneCount(), bones - 15);
    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_TRUE(pirate->getIsBought());
    EXPECT_EQ(items->getCurrentItemState(pirate), 1);

    // A costume already bought is never charged again.
    EXPECT_TRUE(pirate->buy(kCreditsShopTypeBones));
    EXPECT_TRUE(pirate->getIsBought());
    EXPECT_EQ(game->getBoneCount(), bones - 15);
    EXPECT_EQ(items->getCurrentItemState(pirate), 1);
}

TEST_F(Items, SkipsGetDearerWithEverySkipBought)
{
    // The price depends on how many skips have been bought: 500 with two on record, 700 once the
    // purchase below makes it three.
    loadCounts(R"({"skipmission":2})");
    EXPECT_EQ(items->getSkipMissionPrice(), 500);
    BimMission mission(3, 0, "Run 500 m", "distance");
    const int coins = game->getCoinCount();
    // Bones are asked for on purpose, to show that the currency argument does not matter for a
    // skip.
    EXPECT_TRUE(items->buyItem(item("skipmission"), kCreditsShopTypeBones, &mission));
    EXPECT_EQ(game->getCoinCount(), coins - 500); // always coins
    EXPECT_EQ(items->getSkipMissionPrice(), 700);

    // Without a mission the skip names no booster to count: refused.
    EXPECT_FALSE(items->buyItem(item("skipmission"), kCreditsShopTypeCoins, nullptr));
    EXPECT_EQ(game->getCoinCount(), coins - 500);
    // Two loaded plus one bought. The refused purchase has left the count alone.
    EXPECT_EQ(items->getCurrentItemStateByName("skipmission"), 3);
}

TEST_F(Items, BoosterPacksAddToTheirBooster)
{
    ItemData* pack = item("mushroom1pack");
    const int coins = game->getCoinCount();
    EXPECT_TRUE(items->buyItem(pack, kCreditsShopTypeCoins, nullptr));
    // The pack keeps no stock of its own: its five pieces go to "mushroom1", and getItemQuantity()
    // on the pack answers with that booster's count.
    EXPECT_EQ(items->getCurrentItemStateByName("mushroom1"), 5);
    EXPECT_EQ(items->getItemQuantity(pack), 5);
    EXPECT_EQ(game->getCoinCount(), coins - 1200);
    EXPECT_TRUE(items->buyItem(item("mushroom1"), kCreditsShopTypeCoins, nullptr));
    EXPECT_EQ(items->getItemQuantity(item("mushroom1")), 6);
    // 1200 for the pack and 300 for the single booster make 1500, and five plus one make the six
    // above.
    EXPECT_EQ(game->getCoinCount(), coins - 1500);
}

TEST_F(Items, EatingAndGivingBoostersNeverGoBelowZero)
{
    ItemData* booster = item("mushroom2");
    struct Case {
        int count;
        int after;
    };
    // Eating takes one away and stops at zero: 3 becomes 2 and 1 becomes 0, while 0 stays. A
    // negative count in the save must also end as 0, not as -3.
    for (const Case& c : {Case{3, 2}, Case{1, 0}, Case{0, 0}, Case{-2, 0}}) {
        loadCounts(R"({"mushroom2":)" + std::to_string(c.count) + "}");
        items->eatMushroom(booster);
        EXPECT_EQ(items->getCurrentItemState(booster), c.after) << c.count;
    }
    loadCounts(R"({"mushroom3":4})");
    // A negative gift is ignored and does not take boosters away, so the four remain.
    items->giveMushroom("mushroom3", -4);
    EXPECT_EQ(items->getCurrentItemStateByName("mushroom3"), 4);
    // 4 + 2147483647 does not fit an int. The count has to stop at the largest int and not wrap
    // round to a negative number.
    items->giveMushroom("mushroom3", 2147483647);
    EXPECT_EQ(items->getCurrentItemStateByName("mushroom3"), 2147483647);
}

TEST_F(Items, SavedCountsAndCostumesLoadKindChecked)
{
    auto* viking = static_cast<Suit*>(item("viking"));
    auto* bunny = static_cast<Suit*>(item("bunny"));
    // Unlocked costumes are saved by index. The list is set before loadCounts() because the same
    // load reads it. The string and 9999 must not stop the viking's entry from being taken.
    userData()["unlockedSuits"] = parse("[" + std::to_string(viking->getIndex()) + ", \"x\", 9999]");
    // "3" and [1] are not whole numbers, so magnet and soap read 0 and nothing is converted. The
    // bunny has a count but is not in the unlocked list: bought and unlocked are kept apart, so it
    // is bought and still locked.
    loadCounts(R"({"magnet":"3","car":2,"soap":[1],"bunny":1})");
    EXPECT_FALSE(viking->getIsLock());
    // Unlocking a costume through the saved list also raises the flag for the costume popup. It is
    // cleared below so that the second load can be judged on its own.
    EXPECT_TRUE(game->getisDisplaySuitPopup());
    EXPECT_TRUE(bunny->getIsLock());
    EXPECT_TRUE(bunny->getIsBought());
    EXPECT_EQ(items->getCurrentItemStateByName("magnet"), 0);
    EXPECT_EQ(items->getCurrentItemStateByName("car"), 2);
    EXPECT_EQ(items->getCurrentItemStateByName("soap"), 0);

    // Loading never locks a costume again, and an empty list asks for no popup.
    game->setisDisplaySuitPopup(false);
    userData()["unlockedSuits"] = Json::Value(Json::arrayValue);
    items->load();
    EXPECT_FALSE(game->getisDisplaySuitPopup());
    EXPECT_FALSE(viking->getIsLock());
    items->save();
    // The list is written from the costumes' own state, not copied from what was loaded. The
    // viking comes back although the document held an empty list, and "x" and 9999 are gone.
    EXPECT_EQ(userData()["unlockedSuits"], parse("[" + std::to_string(viking->getIndex()) + "]"));

    // A pull replaces "userData"; its notification reloads the counts. A
    // pulled count that is not an amount keeps the local one, in the save too.
    userData()["items"] = parse(R"({"car":5,"magnet":-3,"soap":"2","plane":2147483648,"uber":1})");
    // Posting the name plays the pull, so the document must already hold the new counts. The spy
    // from SetUp listens in without swallowing the notification: the manager still gets it.
    pf::NotificationCenter::shared()->postNotification("KZCloudConnector::kUserDataDidPullNotification");
    EXPECT_EQ(items->getCurrentItemStateByName("car"), 5);
    EXPECT_EQ(items->getCurrentItemStateByName("uber"), 1);
    EXPECT_EQ(items->getCurrentItemStateByName("magnet"), 0);
    EXPECT_EQ(items->getCurrentItemStateByName("soap"), 0);
    EXPECT_EQ(items->getCurrentItemStateByName("plane"), 0);
    // The reload writes the kept counts back over the bad ones, first in the document and, as
    // checked further down, in the file.
    EXPECT_EQ(userData()["items"]["magnet"], Json::Value(0));
    EXPECT_EQ(userData()["items"]["plane"], Json::Value(0));
    EXPECT_EQ(userData()["items"]["car"], Json::Value(5));
    std::string text;
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
    // Taken by value, because the parsed document is a temporary that is gone after this
    // statement.
    const Json::Value saved = parse(text)["userData"]["items"];
    EXPECT_EQ(saved["magnet"], Json::Value(0));
    EXPECT_EQ(saved["soap"], Json::Value(0));
    EXPECT_EQ(saved["car"], Json::Value(5));
}

TEST_F(Items, RefreshKeepsCostumesAndListsEachEntryOnce)
{
    // This is a copy. Changes to its rows have no effect until setItems() and the refresh below.
    Json::Value catalogue = document->getItems();
    // at() throws if the costume is missing, where operator[] would add an empty entry. The
    // pointer is kept to check that the refresh reuses the same object.
    Suit* bunnyBefore = items->getSuitList().at(Suit::kSuitBunny);
    // The unlocked state lives in the object, so it would be lost if the refresh built a new
    // costume.
    bunnyBefore->unlock();
    for (Json::Value& row : catalogue)
        if (row["name"] == "bunny") row["active"] = false;
    // A costume the game does not know, twice, and a second row of the viking.
    catalogue.append(parse(R"({"iid":90,"section":6,"name":"robot","active":true})"));
    catalogue.append(parse(R"({"iid":91,"section":6,"name":"alien","active":true})"));
    catalogue.append(parse(R"({"iid":15,"section":6,"name":"viking","active":true,"price_1":7})"));
    document->setItems(catalogue);
    items->refreshItemsWithGameSaveDocument();

    pf::Array* costumes = items->getItemsListBySection(6);
    // An inactive row takes the costume out of its section's list, while the costume list still
    // holds the object and its state.
    EXPECT_FALSE(costumes->containsObject(bunnyBefore));
    EXPECT_EQ(items->getSuitList().at(Suit::kSuitBunny), bunnyBefore);
    EXPECT_FALSE(bunnyBefore->getIsLock());
    // Neither "robot" nor "alien" has an identifier, so both would land under kSuitNone and one
    // would displace the other. They stay out of this map but can still be found by name.
    EXPECT_EQ(items->getSuitList().count(Suit::kSuitNone), 0u);
    unsigned int vikings = 0;
    for (pf::Ref* entry : *costumes)
        if (static_cast<ItemData*>(entry)->getName() == "viking") ++vikings;
    EXPECT_EQ(vikings, 1u);
    EXPECT_EQ(items->getByName("viking")->getState(0)->getCreditsRequired(), 7); // the later row
    EXPECT_NE(items->getByName("robot"), nullptr);
    // An unknown section gives an empty list and not null, so a caller can go through it without a
    // check.
    EXPECT_EQ(items->getItemsListBySection(42)->count(), 0u);
}

TEST_F(Items, UberPurchasesAreAnnounced)
{
    EXPECT_TRUE(items->buyItem(item("uber"), kCreditsShopTypeCoins, nullptr));
    EXPECT_TRUE(wasPosted(ItemsManager::kItemManagerUberUpgradeNotification));
    EXPECT_TRUE(wasPosted(BGameManager::kHUDDefaultAddOneSausage));
}

TEST_F(Items, CostumeNamesAreExact)
{
    EXPECT_EQ(Suit::getIdentifierByName("viking"), Suit::kSuitViking);
    EXPECT_EQ(Suit::getIdentifierByName("Viking"), Suit::kSuitNone);
    EXPECT_EQ(Suit::getNameByIdentifier(Suit::kSuitHerobim), "herobim");
    // A number that belongs to no costume is answered with an empty name, the same as kSuitNone.
    EXPECT_EQ(Suit::getNameByIdentifier(static_cast<Suit::SuitIdentifier>(18)), "");
    EXPECT_EQ(Suit::getNameByIdentifier(Suit::kSuitNone), "");
    // Reading the count of a null item or an unknown name gives 0, and buying null is refused, so
    // neither needs a check by the caller.
    EXPECT_EQ(items->getCurrentItemState(nullptr), 0);
    EXPECT_EQ(items->getCurrentItemStateByName("nothing"), 0);
    EXPECT_FALSE(items->buyItem(nullptr, kCreditsShopTypeCoins, nullptr));
}

TEST_F(Items, PurchasesAreReportedAndRefusalsAreNot)
{
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    kz::KZInsightsEventQueue* queue = kz::KZInsightsConnector::getActiveConnector()->getQueue();
    struct Case {
        const char* item;
        CreditsShopType type;
        const char* purchaseType;
    };
    // The order matters for the magnet: the first purchase takes it to level 1, so the second is
    // reported as "upgrade_2". The other rows show that the reported type follows the entry, not
    // the currency.
    const Case cases[] = {
        {"magnet", kCreditsShopTypeCoins, "upgrade_1"},
        {"magnet", kCreditsShopTypeBones, "upgrade_2"},
        {"car_magnet", kCreditsShopTypeCoins, "item"},
        {"mushroom3pack", kCreditsShopTypeBones, "consumable"},
    };
    for (const Case& c : cases) {
        // The peer's messages are cleared for each purchase so that exact counts can be checked.
        // The event queue is not cleared, so its size is remembered and compared.
        peer->clear();
        const std::size_t events = queue->getSize();
        ItemData* entry = item(c.item);
        entry->setPurchaseSource("shop");
        ASSERT_TRUE(items->buyItem(entry, c.type, nullptr)) << c.item;
        const auto sent = peer->sent("adjustio");
        ASSERT_EQ(sent.size(), 1u) << c.item;
        EXPECT_EQ(sent[0].params["parameters"]["name"].asString(), c.item);
        EXPECT_EQ(sent[0].params["parameters"]["moneyType"].asString(),
                  c.type == kCreditsShopTypeCoins ? "credits" : "bones");
        EXPECT_EQ(sent[0].params["parameters"]["purchaseType"].asString(), c.purchaseType);
        // The price taken through the game rules brings their spend event.
        ASSERT_EQ(queue->getSize(), events + 2) << c.item;
        // The old size is the index of the first new event, which is the spend. The purchase's own
        // event follows it as the last one.
        EXPECT_EQ(queue->getEvents()[events].getEID(),
                  kz::KZInsightsEventFactory::kSpend + (c.type == kCreditsShopTypeCoins ? 0 : 1));
        EXPECT_EQ(queue->getEvents().back().getEID(), 90000 + entry->getIndex());
        // The purchase's event; the rules' spending metric goes the same way.
        auto tracked = peer->sent("googleanalytics");
        // Messages without a category are dropped first, so that the count below covers the
        // purchase's event alone.
        tracked.erase(std::remove_if(tracked.begin(), tracked.end(),
                                     [](const auto& message) { return !message.params.isMember("category"); }),
                      tracked.end());
        ASSERT_EQ(tracked.size(), 1u) << c.item;
        EXPECT_EQ(tracked[0].params["category"].asString(), "shop_success");
        EXPECT_EQ(tracked[0].params["label"].asString(), c.item);
    }

    // A costume bought twice: the second purchase charges nothing but is
    // reported as every purchase is.
    auto* pirate = static_cast<Suit*>(item("pirate"));
    pirate->setPurchaseSource("shop");
    // The first purchase is made before the peer is cleared and the balances are read, so
    // everything measured below belongs to the second one.
    ASSERT_TRUE(pirate->buy(kCreditsShopTypeCoins));
    peer->clear();
    std::size_t events = queue->getSize();
    const int coins = game->getCoinCount();
    const int crmItems = CrmManager::getInstance()->getItemsDelta();
    EXPECT_TRUE(pirate->buy(kCreditsShopTypeCoins));
    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_EQ(items->getCurrentItemState(pirate), 1);
    EXPECT_EQ(CrmManager::getInstance()->getItemsDelta(), crmItems + 1);
    ASSERT_EQ(peer->sent("adjustio").size(), 1u);
    EXPECT_EQ(peer->sent("adjustio")[0].params["parameters"]["purchaseType"].asString(), "item");
    EXPECT_FALSE(peer->sent("googleanalytics").empty());
    // No spend event: only the purchase's own.
    ASSERT_EQ(queue->getSize(), events + 1);
    EXPECT_EQ(queue->getEvents().back().getEID(), 90000 + pirate->getIndex());

    // The refusals: no item, a booster nothing counts, an entry whose prices
    // could not be read. None is charged or reported.
    Json::Value catalogue = document->getItems();
    // A negative price makes the whole record invalid once the catalogue is refreshed. The entry
    // still exists and can be found by name, but it cannot be bought.
    for (Json::Value& row : catalogue)
        if (row["name"] == "soap") row["upgrade1_c1"] = -500;
    document->setItems(catalogue);
    items->refreshItemsWithGameSaveDocument();
    ItemData* soap = item("soap");
    ASSERT_TRUE(soap->hasInvalidRecord());
    // Built outside the catalogue. Its name ends in "pack", but there is no booster called
    // "nothing" whose count could be raised.
    Released<ItemData> orphan(new ItemData(parse(R"({"name":"nothingpack","consommable":true,"active":true})")));
    peer->clear();
    events = queue->getSize();
    // The cast gives the null the same type as its neighbours. A plain nullptr would keep the
    // compiler from deducing the list's element type.
    for (ItemData* refused : {static_cast<ItemData*>(nullptr), orphan.get(), soap}) {
        EXPECT_FALSE(items->buyItem(refused, kCreditsShopTypeCoins, nullptr));
        EXPECT_FALSE(items->buyItem(refused, kCreditsShopTypeBones, nullptr));
    }
    EXPECT_EQ(items->getCurrentItemState(soap), 0);
    EXPECT_EQ(game->getCoinCount(), coins);
    // The one extra item is the costume's second purchase above. The refusals have added nothing.
    EXPECT_EQ(CrmManager::getInstance()->getItemsDelta(), crmItems + 1);
    EXPECT_TRUE(peer->sent("adjustio").empty());
    EXPECT_TRUE(peer->sent("googleanalytics").empty());
    EXPECT_EQ(queue->getSize(), events);
}
