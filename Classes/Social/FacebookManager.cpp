/*
 * Connects the game to Facebook: login and logout, invitations, shared messages and published
 * stories. Requests go out through the Facebook connector with the name of a callback, and the
 * Java bridge later calls the method registered here under that name. What was sent is kept in
 * invitedCount, inviteSource and shareSource until the callback reports it to notifications and
 * analytics. Friend notifications and stories take another path, as requests queued on the cloud
 * connector. Login also updates the save, and login and logout results are passed on to the
 * listeners.
 */
#include "Social/FacebookManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMissionManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Social/InviteFriendsManager.h"
#include "Economy/ItemsManager.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "KZStringUtils.h"
#include "KZTranslation.h"
#include "KZUtils.h"
#include "MessageString.h"
#include "Social/OpenGraphStories.h"
#include "Social/UsersManager.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "facebook/KZFacebookConnector.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/system/Clock.h"
#include "pf/test/Harness.h"

#include <json/writer.h>

#include <algorithm>
#include <cctype>

const char* const FacebookManager::kFacebookManagerOnLoginSuccessSignature = "FacebookManager::onLoginSuccess";
const char* const FacebookManager::kFacebookManagerOnLoginFailSignature = "FacebookManager::onLoginFail";
const char* const FacebookManager::kFacebookManagerOnLogoutSignature = "FacebookManager::onLogout";
const char* const FacebookManager::kInviteFriendsNotification = "FacebookManager::kInviteFriendsNotification";
// The text starts with "Facebook::", unlike its neighbours, so observers should use the constant
// and not spell it out.
const char* const FacebookManager::kShareMessageSucceededNotification = "Facebook::kShareMessageSucceededNotification";
// These texts are more than labels: publishFeed builds the link's utm_content and the picture's
// file name from them, so a changed text asks for another picture.
const char* const FacebookManager::ShareSourceOther = "other";
const char* const FacebookManager::ShareSourceBestScore = "best_score";
const char* const FacebookManager::ShareSourceRankFirst = "rank_first";
const char* const FacebookManager::ShareSourceFriendBeaten = "friend_beaten";
const char* const FacebookManager::ShareSourceLevelUp = "level_up";
const char* const FacebookManager::InviteSourceInviteScreen = "invite_screen";

// Belongs to the class, so listeners can register before the manager exists and stay registered
// after it goes. The pointers are not owned: a listener must remove itself before it is destroyed.
std::vector<FacebookManager::Listener*> FacebookManager::s_listeners;

namespace {

const char* const kWhere = "FacebookManager";
const char* const kInviteFriendsCallback = "FacebookManager::inviteFriendsCallback";
const char* const kPublishFeedCallback = "FacebookManager::publishFeedCallback";
const char* const kRequestFriendBeatenCallback = "FacebookManager::requestFriendBeatenCallback";
const char* const kInviteHelpSuitFriendsCallback = "FacebookManager::inviteHelpSuitFriendsCallback";
const char* const kDefaultCanvasHost = "https://apps.facebook.com";
const char* const kDefaultDataHost = "https://data.invalid";
// The gift of the first social login on a save.
constexpr int kConnectionGiftBones = 20;

FacebookManager* s_sharedFacebookManager = nullptr;
std::string s_canvasHost = kDefaultCanvasHost;
std::string s_dataHost = kDefaultDataHost;

std::string tr(const char* key)
{
    const MessageString* text = kz::getTranslation(key);
    // A missing translation shows its key instead of an empty text. The length comes from the
    // record, not from a search for the end of the text.
    if (!text || !text->text) return key;
    return std::string(text->text, static_cast<std::size_t>(text->length));
}

// The callee owns an answer's dictionary.
void releaseAnswer(void* data)
{
    if (data) static_cast<pf::Dictionary*>(data)->release();
}

std::string styled(const Json::Value& value)
{
    Json::StyledWriter writer;
    return writer.write(value);
}

} // namespace

FacebookManager* FacebookManager::sharedFacebookManager()
{
    if (!s_sharedFacebookManager) {
        s_sharedFacebookManager = new FacebookManager();
        s_sharedFacebookManager->init();
        pf::SingletonRegistry::add(&s_sharedFacebookManager, pf::SingletonRegistry::kServices, [] {
            FacebookManager* manager = s_sharedFacebookManager;
            // Cleared before the release, so that nothing run by the destructor can reach the
            // dying manager through this pointer.
            s_sharedFacebookManager = nullptr;
            manager->release();
        });
    }
    return s_sharedFacebookManager;
}

void FacebookManager::addListener(Listener* listener)
{
    // Duplicates are not filtered: a listener added twice is told twice, and one removeListener
    // call drops both entries.
    s_listeners.push_back(listener);
}

void FacebookManager::removeListener(Listener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

// From a copy: an observer may leave while it is told.
template <class Call> void FacebookManager::notifyListeners(Call call)
{
    // Each listener is looked up again in the live list before its call, so one removed by an
    // earlier listener is skipped. One added meanwhile is first told at the next event.
    const std::vector<Listener*> listeners = s_listeners;
    for (Listener* listener : listeners)
        if (std::find(s_listeners.begin(), s_listeners.end(), listener) != s_listeners.end()) call(listener);
}

void FacebookManager::setCanvasHost(const std::string& host)
{
    s_canvasHost = host;
    // The host is static and would outlive a teardown, so a step that puts the default back is
    // registered with each change.
    pf::SingletonRegistry::add(&s_canvasHost, pf::SingletonRegistry::kSeams, [] { s_canvasHost = kDefaultCanvasHost; });
}

const std::string& FacebookManager::getCanvasHost()
{
    return s_canvasHost;
}

void FacebookManager::setDataHost(const std::string& host)
{
    s_dataHost = host;
    pf::SingletonRegistry::add(&s_dataHost, pf::SingletonRegistry::kSeams, [] { s_dataHost = kDefaultDataHost; });
}

const std::string& FacebookManager::getDataHost()
{
    return s_dataHost;
}

FacebookManager::FacebookManager() : connector(kz::KZFacebookConnector::sharedConnector())
{
    // Kept until this manager goes, whatever the teardown order.
    connector->retain();
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(FacebookManager::onUberStart),
                                                  vantelo_mzk::GameManager::kUbberStartNotification);
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    // The names registered here must be the ones handed to the connector with each request, or the
    // answer finds no method. The shared group lets the destructor remove them all in one call.
    bridge->registerCallback(kInviteFriendsCallback, kCallbackGroup, this,
                             bridge_selector(FacebookManager::inviteFriendsCallback));
    bridge->registerCallback(kPublishFeedCallback, kCallbackGroup, this,
                             bridge_selector(FacebookManager::publishFeedCallback));
    bridge->registerCallback(kRequestFriendBeatenCallback, kCallbackGroup, this,
                             bridge_selector(FacebookManager::requestFriendBeatenCallback));
    bridge->registerCallback(kInviteHelpSuitFriendsCallback, kCallbackGroup, this,
                             bridge_selector(FacebookManager::inviteHelpSuitFriendsCallback));
    bridge->registerCallback(kFacebookManagerOnLoginSuccessSignature, kCallbackGroup, this,
                             bridge_selector(FacebookManager::onSuccessfulLogin));
    bridge->registerCallback(kFacebookManagerOnLoginFailSignature, kCallbackGroup, this,
                             bridge_selector(FacebookManager::onLoginFail));
    bridge->registerCallback(kFacebookManagerOnLogoutSignature, kCallbackGroup, this,
                             bridge_selector(FacebookManager::onLogoutCallback));
    FriendsDistanceManager::addListener(this);
}

FacebookManager::~FacebookManager()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // Taken through existing() and tested for null, since the bridge may already be gone at
    // teardown.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
    FriendsDistanceManager::removeListener(this);
    connector->release();
}

// Tells the player about a missing network itself, with the same text as title and body, so
// callers only have to give up.
bool FacebookManager::checkNetwork()
{
    if (kz::KZNetworkManager::getIsConnectedToNetwork()) return true;
    const std::string error = tr("ERROR_NETWORK");
    kz::showAlert(error, error, "OK");
    return false;
}

void FacebookManager::login()
{
    // Nothing changes in the game yet; exactly one of the two names is meant to be called back,
    // and the work is done there.
    connector->loginWithUI(true, kFacebookManagerOnLoginSuccessSignature, kFacebookManagerOnLoginFailSignature);
}

void FacebookManager::logout()
{
    connector->logout(kFacebookManagerOnLogoutSignature);
}

// Brings the game in line with the new account. The save is changed and written first, then the
// managers that depend on the account are refreshed, and the listeners come last so that they find
// the finished state.
void FacebookManager::onSuccessfulLogin(pf::Node*, void* data)
{
    releaseAnswer(data);
    kz::log("Connected to Facebook");
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value& userData = JsonFields::objectMember(document->getDocument(), "userData", kWhere);
    // Stays empty without a cloud connector or user document, and then replaces the leaderboard
    // name stored before.
    std::string userName;
    if (kz::KZCloudConnector* cloud = kz::KZCloudConnector::getActiveConnector())
        if (kz::KZCloudUserDataDocument* cloudDocument = cloud->getUserDataDocument())
            userName = cloudDocument->getUserName();
    userData["leaderboardName"] = userName;
    userData["leaderboardFbID"] = connector->getFacebookId();

    BGameManager* game = BGameManager::sharedBManager();
    // The flag and the bones are set together ahead of the save below, so a later login on the
    // same save earns nothing more.
    if (!game->getIsFacebookConnectionGiftEarned()) {
        game->addBones(kConnectionGiftBones);
        game->setIsFacebookConnectionGiftEarned(true);
    }
    game->save();
    UsersManager::sharedManager()->refreshFriends(true);
    DailyChallengeManager::sharedDailyChallengeManager()->updateData();
    BimMissionManager::getInstance()->allReset();
    kz::KZInsightsConnector::getActiveConnector()->addEvent(kz::KZInsightsEventFactory::createSocialConnectionEvent(
        connector->getFacebookId(), kz::KZInsightEventFactorySocialConnectionTypeFacebook));
    notifyListeners([](Listener* listener) { listener->FacebookManager_onLoginSuccess(); });
}

void FacebookManager::onLoginFail(pf::Node*, void* data)
{
    releaseAnswer(data);
    notifyListeners([](Listener* listener) { listener->FacebookManager_onLoginFail(); });
}

void FacebookManager::onLogoutCallback(pf::Node*, void* data)
{
    releaseAnswer(data);
    // Friends are refreshed before the listeners are told. The leaderboard name and id written at
    // login stay in the save.
    UsersManager::sharedManager()->refreshFriends(true);
    notifyListeners([](Listener* listener) { listener->FacebookManager_onLogout(); });
}

// Joins the friends' ids with commas and hands them to the connector. False means nothing was
// sent: no network, an empty list or no usable id. True means only that the request was passed on;
// the callback reports the rest.
bool FacebookManager::sendInvitation(const std::vector<UserDataPtr>& friends, const std::string& source,
                                     const char* messageKey, const char* callback)
{
    if (!checkNetwork()) return false;
    if (friends.empty()) return false;
    // Shared by both kinds of invitation, so a callback reports the count of the latest one.
    invitedCount = 0;
    std::string recipients;
    // The limit applies to places in the list, before unusable friends are skipped. With a limit
    // of 3 and five friends of whom the second has no id, the first and third are invited and
    // invitedCount is 2.
    const std::size_t count = std::min(friends.size(), kMaxInvitedFriends);
    for (std::size_t i = 0; i < count; ++i) {
        // A friend without a usable social id cannot be invited.
        if (!friends[i] || friends[i]->getFacebookId().empty()) continue;
        if (!recipients.empty()) recipients += ",";
        recipients += friends[i]->getFacebookId();
        ++invitedCount;
    }
    if (recipients.empty()) return false;
    // The texts behind these pointers are temporaries that live only until this call returns.
    connector->invite(tr("FACEBOOK_NOTIF_INVITE_TITLE").c_str(), tr(messageKey).c_str(), recipients.c_str(), callback);
    inviteSource = source;
    return true;
}

bool FacebookManager::inviteFriends(const std::vector<UserDataPtr>& friends, const std::string& source)
{
    return sendInvitation(friends, source, "REQUEST_DESCRIPTION_OG", kInviteFriendsCallback);
}

bool FacebookManager::inviteHelpSuitFriends(const std::vector<UserDataPtr>& friends, const std::string& source)
{
    // Differs from inviteFriends in its message and in its callback, which also records who was
    // invited.
    return sendInvitation(friends, source, "FBREQUEST_UNLOCK_FBCOSTUME", kInviteHelpSuitFriendsCallback);
}

// The types sent from this class are 0 for an invitation from elsewhere than the invite screen, 1
// for a shared level up, 2 for the invite screen, 3 for costume help, 4 for a beaten friend and 5
// for a shared best score.
void FacebookManager::addViralityEvent(unsigned int type, const std::string& value)
{
    kz::KZInsightsConnector::getActiveConnector()->addEvent(
        kz::KZInsightsEventFactory::createViralityEvent(type, value));
}

void FacebookManager::inviteFriendsCallback(pf::Node*, void* data)
{
    releaseAnswer(data);
    // The number is the count of ids sent, as the answer itself is released unread.
    pf::NotificationCenter::shared()->postNotification(kInviteFriendsNotification, pf::Integer::create(invitedCount));
    const std::string count = kz::createWithFormat("%d", invitedCount);
    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendSocial("Facebook", "invit_friends", count.c_str());
    addViralityEvent(inviteSource == InviteSourceInviteScreen ? 2 : 0, count);
}

// Records each invited friend from the answer's "to" text, for example "11,13" for two friends. A
// null answer records, saves and reports nothing.
void FacebookManager::inviteHelpSuitFriendsCallback(pf::Node*, void* data)
{
    auto* answer = static_cast<pf::Dictionary*>(data);
    if (!answer) return;
    // Read once, so all friends of one invitation carry the same time.
    const int now = static_cast<int>(pf::sys::time(nullptr));
    InviteFriendsManager* invited = InviteFriendsManager::sharedManager();
    for (const pf::Dictionary::Element& element : *answer) {
        if (element.strKey != "to") continue;
        const auto* to = dynamic_cast<const pf::String*>(element.object);
        if (!to) {
            kz::log("%s: the invitation's \"to\" is not a text; no friend recorded", kWhere);
            continue;
        }
        for (const std::string& id : kz::split(to->getString(), ','))
            if (!id.empty()) invited->addInviteFriends(id, now);
    }
    BGameManager::sharedBManager()->save();
    addViralityEvent(3, kz::createWithFormat("%d", invitedCount));
    // Released only here, because the loop reads texts that belong to the dictionary.
    answer->release();
}

bool FacebookManager::shareMessage(pf::String* name, pf::String* description, const std::string& source)
{
    if (!checkNetwork()) return false;
    // Must be set before publishFeed, which builds its addresses from it, and it stays set for the
    // callback.
    shareSource = source;
    publishFeed(name, description);
    return true;
}

// Source "level_up" gives, before escaping, a link ending in utm_content=LEVEL_UP and a picture
// named share_level_up.png: upper case for the campaign, the plain source for the file.
void FacebookManager::publishFeed(pf::String* name, pf::String*)
{
    std::string upper = shareSource;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string content = upper;
    kz::escapeValue(content);
    std::string pictureName = shareSource;
    kz::escapeValue(pictureName);
    const std::string link =
        s_canvasHost + "/tundrabolt/?utm_source=inapp&utm_medium=share&utm_campaign=virality&utm_content=" + content;
    const std::string picture = s_dataHost + "/game/bimhophop/share/share_" + pictureName + ".png";
    // A null name shares an empty text.
    const std::string text = name ? name->getString() : std::string();
    connector->share(link.c_str(), picture.c_str(), text.c_str(), "", kPublishFeedCallback);
}

void FacebookManager::publishFeedCallback(pf::Node*, void* data)
{
    releaseAnswer(data);
    kz::log("Message shared !");
    // Carries the source, so observers can tell which share has succeeded.
    pf::NotificationCenter::shared()->postNotification(kShareMessageSucceededNotification,
                                                       pf::String::create(shareSource));
    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendSocial("Facebook", "share", shareSource.c_str());
    // Other sources, such as "rank_first", reach the notification and the tracker but add no
    // virality event.
    if (shareSource == ShareSourceLevelUp)
        addViralityEvent(1, "1");
    else if (shareSource == ShareSourceBestScore)
        addViralityEvent(5, "1");
}

bool FacebookManager::requestFriendBeaten(const std::string& title, const std::string& message,
                                          const std::string& recipientId)
{
    if (!checkNetwork()) return false;
    connector->invite(title.c_str(), message.c_str(), recipientId.c_str(), kRequestFriendBeatenCallback);
    return true;
}

void FacebookManager::requestFriendBeatenCallback(pf::Node*, void* data)
{
    releaseAnswer(data);
    // Posted under the same notification as a shared message, with a fixed source, since this
    // request never sets shareSource.
    pf::NotificationCenter::shared()->postNotification(kShareMessageSucceededNotification,
                                                       pf::String::create(ShareSourceFriendBeaten));
    addViralityEvent(4, "");
}

void FacebookManager::shareAndNotifyFriend(const std::string& friendId, pf::String* message)
{
    // The network is tested first, so the player sees the alert even when the friend id is empty.
    if (!checkNetwork() || friendId.empty()) return;
    kz::KZCloudConnector* cloud = kz::KZCloudConnector::getActiveConnector();
    if (!cloud) {
        kz::log("%s: no cloud connector to notify a friend through", kWhere);
        return;
    }
    const kz::KZCloudCall call =
        cloud->sendFacebookNotification(friendId, message ? message->getString() : std::string(), "friend_beaten");
    cloud->addRequestBack(cloud->createRequest(call, false), true);
}

// The payload's real type depends on the story: a user for a beaten friend, an item for a used
// bonus. The compiler cannot check the pairing, so each caller must pass the matching one. Without
// an open session it returns without an alert.
void FacebookManager::sendOpenGraph(OpenGraphStory story, const void* payload)
{
    if (!connector->getIsSessionOpen()) return;
    kz::KZCloudConnector* cloud = kz::KZCloudConnector::getActiveConnector();
    if (!cloud) {
        kz::log("%s: no cloud connector to publish a story through", kWhere);
        return;
    }
    std::string userName;
    if (kz::KZCloudUserDataDocument* cloudDocument = cloud->getUserDataDocument())
        userName = cloudDocument->getUserName();
    OpenGraphStories::Story built;
    // Nothing is queued when the story cannot be built from its payload.
    if (!OpenGraphStories::build(story, payload, userName, built)) return;
    // A null value would be written as the text "null", so absent options are sent as an empty
    // text.
    const std::string options = built.options.isNull() ? std::string() : styled(built.options);
    const kz::KZCloudCall call =
        cloud->sendOpenGraph(connector->getAccessToken(), built.action, built.object, styled(built.data), options);
    cloud->addRequestBack(cloud->createRequest(call, false), true);
}

void FacebookManager::FriendsDistanceManager_friendBeaten(UserDataPtr user)
{
    // The parameter keeps its share of the user until the call returns, and the story is turned
    // into text within that call, so a bare pointer is enough.
    sendOpenGraph(kOpenGraphStoryBeatFriend, user.get());
}

void FacebookManager::onUberStart(pf::Ref*)
{
    // The bonus story needs the item itself, so it is looked up by name; the notification's
    // argument is not used.
    sendOpenGraph(kOpenGraphStoryUseBonus, ItemsManager::sharedItemsManager()->getByName("uber"));
}
