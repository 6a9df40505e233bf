/*
 * Connects the game to its cloud service: it creates the active connector for the chosen platform,
 * sends the friends and ranking requests, and spreads the replies over the save document, the item
 * and challenge managers and the user lists. The platform has to be chosen first, because
 * sharedConnector fixes the app id, key and environment when it builds the object. A request is a
 * call wrapped by createRequest and queued; its reply comes back to a callback as an untyped
 * pointer, which parseReply turns into JSON.
 */
#include "Services/BCloudConnector.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/DailyChallengeManager.h"
#include "Social/FacebookManager.h"
#include "Economy/ItemsManager.h"
#include "App/JsonFields.h"
#include "Social/UsersManager.h"
#include "KZFormat.h"
#include "facebook/KZFacebookConnector.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

// Build settings: the service's keys are passed by the build; these
// placeholders only have the keys' shapes.
#ifndef BIM_CLOUD_DEVELOPMENT_KEY
#define BIM_CLOUD_DEVELOPMENT_KEY "devplace"
#endif
#ifndef BIM_CLOUD_SERVICE_KEY
#define BIM_CLOUD_SERVICE_KEY "PlaceholderServiceKey024"
#endif

const char* const BCloudConnector::kApiVersion = "1.0.12";
const char* const BCloudConnector::kAppPath = "framework-vantelo-v2.1";
// Both field lists are JSON text inside a string, not JSON arrays; friends ask for a timestamp on
// top of the world fields.
const char* const BCloudConnector::kFriendsFields =
    R"(["auid","currentLevel","maxDistance","leaderboardName","leaderboardFbID","timestamp"])";
const char* const BCloudConnector::kWorldFields =
    R"(["auid","currentLevel","maxDistance","leaderboardName","leaderboardFbID"])";

BCloudConnector::Platform BCloudConnector::s_platform = BCloudConnector::kPlatformProduction;

namespace {

const char* const kWhere = "BCloudConnector";

bool parseReply(void* reply, Json::Value& out)
{
    // The void pointer must point to a std::string, which the cast cannot check. Null returns
    // false without a log line.
    const std::string* text = static_cast<const std::string*>(reply);
    if (!text) return false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    bool parsed = false;
    // The reader throws past its nesting limit: such a reply is as bad as
    // one that does not parse, and must not stop the game.
    try {
        parsed = reader.parse(*text, out, false);
    } catch (const Json::Exception& error) {
        kz::log("%s: a reply the JSON reader gave up on (%s), ignored", kWhere, error.what());
        // Clears what was parsed before the exception, so no half-read document reaches the
        // caller.
        out = Json::Value();
        return false;
    }
#pragma GCC diagnostic pop
    if (!parsed) kz::log("%s: a reply that is not JSON, ignored", kWhere);
    return parsed;
}

// A catalogue of the configuration: a list, or missing (written as null).
bool readCatalogue(const Json::Value& results, const char* key, Json::Value& out)
{
    const Json::Value& value = JsonFields::member(results, key);
    // Null passes and is copied to out, so a missing catalogue is handed to the document as null;
    // on a wrong type out keeps its former value.
    if (!value.isNull() && !value.isArray()) {
        kz::log("%s: the configuration's \"%s\" is not a list; the configuration stops there", kWhere, key);
        return false;
    }
    out = value;
    return true;
}

} // namespace

void BCloudConnector::setPlatform(Platform platform)
{
    // The app id and key are fixed when the connector is built, so a later change would leave
    // getPlatform disagreeing with the live connector.
    if (getActiveConnector()) {
        kz::log("%s: the platform is set before the connector is made; ignored", kWhere);
        return;
    }
    s_platform = platform;
    pf::SingletonRegistry::add(&s_platform, pf::SingletonRegistry::kSeams, [] { s_platform = kPlatformProduction; });
}

BCloudConnector::Platform BCloudConnector::getPlatform()
{
    return s_platform;
}

const char* BCloudConnector::apiKeyFor(Platform platform)
{
    // Pre-production shares the production key; only development has its own.
    return platform == kPlatformDevelopment ? BIM_CLOUD_DEVELOPMENT_KEY : BIM_CLOUD_SERVICE_KEY;
}

BCloudConnector* BCloudConnector::sharedConnector()
{
    if (!getActiveConnector()) {
        const char* appId = "140";
        KZCloudConnectorArch arch = kArchProduction;
        Platform platform = s_platform;
        if (s_platform == kPlatformDevelopment) {
            appId = "144";
            arch = kArchDevelopment;
        } else if (s_platform == kPlatformPreProduction) {
            appId = "138";
            arch = kArchPreProduction;
        } else {
            // A value other than the two tested above is treated as production, so that app id,
            // key and arch match.
            platform = kPlatformProduction;
        }
        auto* connector = new BCloudConnector(appId, apiKeyFor(platform), kApiVersion, arch, kAppPath,
                                              kDefaultQueueFileName, kDefaultQueueFileKey);
        setActiveConnector(connector);
    }
    // Gives null when a connector of another class is already active; callers have to allow for
    // that.
    auto* connector = dynamic_cast<BCloudConnector*>(getActiveConnector());
    if (!connector) kz::log("%s: the active cloud connector is not the game's", kWhere);
    return connector;
}

BCloudConnector::BCloudConnector(const std::string& appId, const std::string& apiKey, const std::string& apiVersion,
                                 KZCloudConnectorArch arch, const std::string& appPath,
                                 const std::string& queueFileName, const std::string& queueFileKey)
    : kz::KZCloudConnector(appId, apiKey, apiVersion, arch, appPath, queueFileName, queueFileKey, false)
{
}

void BCloudConnector::getConfigCallback(void* reply)
{
    // The base class handles the reply first, even when the parse below then fails.
    kz::KZCloudConnector::getConfigCallback(reply);
    Json::Value root;
    if (!parseReply(reply, root)) return;
    const Json::Value& results = JsonFields::member(root, "results");
    if (!results.isNull() && !results.isObject()) {
        kz::log("%s: the configuration's \"results\" is not an object, ignored", kWhere);
        return;
    }

    bool newUser = false;
    // A missing newUser stays false and the callback goes on; one that readBool rejects ends it
    // before any catalogue is touched.
    if (JsonFields::has(results, "newUser") && !JsonFields::readBool(results, "newUser", newUser, kWhere)) return;
    if (newUser) {
        if (kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector())
            insights->addEvent(kz::KZInsightsEventFactory::createNewUserEvent(""));
    }

    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value catalogue;
    // Each catalogue is applied as soon as it is read. If items is a list and packs is an object,
    // the new items are set and refreshed, then the callback returns: packs, dailyChallenges and
    // placement stay untouched and the save below is not reached.
    if (!readCatalogue(results, "items", catalogue)) return;
    document->setItems(catalogue);
    // Must follow setItems, since the manager refreshes from the document.
    ItemsManager::sharedItemsManager()->refreshItemsWithGameSaveDocument();

    if (!readCatalogue(results, "packs", catalogue)) return;
    document->setPacks(catalogue);

    if (!readCatalogue(results, "dailyChallenges", catalogue)) return;
    document->setDailyChallenges(catalogue);
    DailyChallengeManager::sharedDailyChallengeManager()->updateData();

    // The placements' form belongs to the ad manager; taken as sent.
    document->setPlacements(JsonFields::member(results, "placement"));
    document->save();
}

void BCloudConnector::getFriendsCallback(void* reply)
{
    kz::KZCloudConnector::getFriendsCallback(reply);
    Json::Value root;
    // A reply that is not JSON leaves the present friends list as it is.
    if (!parseReply(reply, root)) return;
    UsersManager::sharedManager()->setFriends(JsonFields::member(root, "results"));
}

void BCloudConnector::getRankingCallback(void* reply)
{
    // No base call here, unlike in the other callbacks: the ranking call is built by this class
    // itself.
    Json::Value root;
    if (!parseReply(reply, root)) return;
    UsersManager::sharedManager()->setWorld(JsonFields::member(root, "results"));
}

void BCloudConnector::sendFacebookNotificationCallback(void* reply)
{
    kz::KZCloudConnector::sendFacebookNotificationCallback(reply);
    Json::Value root;
    // Parsed only for the log line of parseReply; the notification is posted whatever the result.
    parseReply(reply, root);
    pf::NotificationCenter::shared()->postNotification(FacebookManager::kShareMessageSucceededNotification,
                                                       pf::String::create(FacebookManager::ShareSourceFriendBeaten));
}

void BCloudConnector::sendOpenGraphCallback(void* reply)
{
    kz::KZCloudConnector::sendOpenGraphCallback(reply);
    Json::Value root;
    parseReply(reply, root);
}

void BCloudConnector::setMyScoreCallback(void* reply)
{
    kz::KZCloudConnector::setMyScoreCallback(reply);
    Json::Value root;
    parseReply(reply, root);
}

void BCloudConnector::getFriends()
{
    const std::string token = kz::KZFacebookConnector::sharedConnector()->getAccessToken();
    // The qualified name picks the base overload that builds the call; the getFriends without
    // parameters declared here hides it.
    addRequestBack(createRequest(kz::KZCloudConnector::getFriends(token, kFriendsFields), false), true);
}

void BCloudConnector::getWorld()
{
    const int best = BGameManager::sharedBManager()->getMaxDistance();
    addRequestBack(createRequest(getRanking(best, kWorldFields), false), true);
}

kz::KZCloudCall BCloudConnector::getRanking(int bestScore, const std::string& fields)
{
    Json::Value params(Json::objectValue);
    params["bestscore"] = bestScore;
    // Sent as one string holding JSON text, not as a JSON array.
    params["fields"] = fields;
    kz::KZCloudCall call("getRanking", params,
                         kz::KZCloudCallback(this, cloud_callback_selector(BCloudConnector::getRankingCallback)));
    call.setType(kz::KZCloudCall::kCallTypeRead);
    call.setIsSaved(true);
    return call;
}
