/*
 * Puts the game's shared managers, a scene and a scripted billing bridge in place for each shop
 * test. SetUp() loads the save and the item catalogue but leaves the purchase manager alone, so a
 * test can still swap the packs before start() builds the store list. From then on the store is
 * played by answer(), which sends a reply through the bridge and runs one frame. Requests to the
 * store are read back from the same bridge. Analytics events are counted from a mark taken in
 * SetUp(), and notifications are gathered by a spy that TearDown() removes.
 */
#include "Classes/Scenes/ShopScene/ShopFixture.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemsManager.h"
#include "TivGettext.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventQueue.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Node.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

// The environment comes before the document is loaded, so the load finds its folder, and the items
// are initialised after the document they draw on.
void ShopFixture::SetUp()
{
    peer = pf::test::BridgePeer::shared();
    environment = std::make_unique<gametest::GameEnvironment>();
    pf::FileUtils* files = pf::FileUtils::shared();
    files->setResourceRoot(bimtest::sourceDir() + "/content");
    files->setSearchPaths({"layouts", "layouts/images", "assets/data/ld", "assets", bimtest::binaryDir() + "/content"});
    TivGettext::instance()->setCatalogueName("bimhophop");
    TivGettext::instance()->setCatalogueLocation("trads");
    TivGettext::instance()->setLocale("en_EN");
    document = BGameSaveDocument::sharedDocument();
    document->load();
    game = BGameManager::sharedBManager();
    ItemsManager::sharedItemsManager()->init();
    manager = InAppManager::sharedManager();
    scene = bimtest::runScene();
    setNetwork(true);
    kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector();
    // Taken after the network reply, so events raised by the set-up itself are not counted as the
    // test's.
    firstEvent = insights ? insights->getQueue()->getEvents().size() : 0;
    // The spy holds a pointer to this fixture, so it must be gone before the fixture is destroyed.
    pf::NotificationCenter::shared()->setPostSpy(
        [this](const std::string& name, pf::Ref*) { notifications.push_back(name); });
}

void ShopFixture::TearDown()
{
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
}

// Text that doesn't parse fails the test and leaves the document's packs as they were. The
// assertion returns from this method only; the calling test runs on.
void ShopFixture::setPacks(const std::string& json)
{
    Json::Value value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(json, value, false)) << json;
#pragma GCC diagnostic pop
    document->setPacks(value);
}

std::string ShopFixture::productsFor(const Lines& ids)
{
    std::string text = R"({"products":[)";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The place in the list makes the price: the second id has i = 1, so "1,99 €" and 1990000
        // micros. The first gives "0,99 €" and "0990000". Ids go into the text unescaped, so they
        // must hold no quotes or backslashes.
        const std::string price = std::to_string(i) + ",99 €";
        const std::string micros = std::to_string(i) + "990000";
        text += (i ? "," : "") + std::string(R"({"productId":")") + ids[i] + R"(","title":"t","description":"desc-)" +
                ids[i] + R"(","price":")" + price + R"(","price_currency_code":"EUR","price_amount_micros":")" +
                micros + R"(","type":"inapp"})";
    }
    return text + "]}";
}

// init() comes first because the ids are read from the list it fills. The bridge's record is
// cleared last, so billingMessages() begins with what the test does.
void ShopFixture::start()
{
    manager->init();
    Lines ids;
    pf::Ref* object = nullptr;
    PF_ARRAY_FOREACH(manager->getInAppList(), object)
    ids.push_back(static_cast<InAppData*>(object)->getProductId());
    answer("initializeCallback");
    answer("getProductsInformationsCallback", productsFor(ids));
    peer->clear();
}

void ShopFixture::start(const std::string& productsJson)
{
    manager->init();
    answer("initializeCallback");
    answer("getProductsInformationsCallback", productsJson);
    peer->clear();
}

// The frame after the reply gives the game a turn to act on it before the test looks at the
// result.
void ShopFixture::answer(const std::string& callback, const std::string& json)
{
    peer->reply("KZBillingManager::" + callback, json);
    pf::test::step(gametest::kFrame);
}

// The receipt is made from the token, so "t1" comes with the receipt "r-t1".
void ShopFixture::bought(const std::string& productId, const std::string& token)
{
    answer("purchaseSucceededCallback", R"({"productId":")" + productId + R"(","token":")" + token +
                                            R"(","signature":"sig","platform":"android","receipt":"r-)" + token +
                                            R"("})");
}

ShopFixture::Lines ShopFixture::billingMessages() const
{
    Lines lines;
    for (const auto& m : peer->sent("billing")) {
        std::string line = m.method;
        // A message without a product, such as a plain query, is listed by its method alone.
        if (m.params.isMember("productId")) line += " " + m.params["productId"].asString();
        lines.push_back(line);
    }
    return lines;
}

std::vector<int> ShopFixture::eventsSince() const
{
    std::vector<int> ids;
    kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector();
    if (!insights) return ids;
    const auto& events = insights->getQueue()->getEvents();
    // If the queue has become shorter than the mark, the result is empty.
    for (std::size_t i = firstEvent; i < events.size(); ++i)
        ids.push_back(static_cast<int>(events[i].getEID()));
    return ids;
}

// Gives one entry for each post of that name, so the size of the result is the number of posts.
ShopFixture::Lines ShopFixture::posted(const std::string& name) const
{
    Lines found;
    for (const std::string& n : notifications)
        if (n == name) found.push_back(n);
    return found;
}

InAppData* ShopFixture::pack(const std::string& productId) const
{
    return dynamic_cast<InAppData*>(manager->getInAppDict()->objectForKey(productId));
}

void ShopFixture::setNetwork(bool connected)
{
    peer->reply(kz::KZNetworkManager::kUpdateCallback,
                std::string(R"({"isConnectedToNetwork":)") + (connected ? "true" : "false") + "}");
    pf::test::step(gametest::kFrame);
}

void ShopFixture::setCoins(int coins)
{
    // Adds the difference, which may be negative: going from 100 to 30 adds -70.
    game->addCoins(coins - game->getCoinCount());
}

void ShopFixture::setBones(int bones)
{
    game->addBones(bones - game->getBoneCount());
}

pf::Point ShopFixture::centreOf(pf::Node* node)
{
    const pf::Size size = node->getContentSize();
    // The conversion takes in the position and scale of the node and its parents, so the point is
    // right at any game scale.
    return node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
}

// Runs no frame of its own; a caller that needs one after the tap calls frames().
void ShopFixture::tapOn(pf::Node* node)
{
    const pf::Point at = centreOf(node);
    pf::test::Touch::tap(at.x, at.y);
}

void ShopFixture::frames(int count)
{
    for (int i = 0; i < count; ++i)
        pf::test::step(gametest::kFrame);
}
