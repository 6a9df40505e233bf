/*
 * Keeps a login session in step with a Java side that answers asynchronously. Outgoing methods
 * build a dictionary with message and setIfPresent and pass it to send; they leave the session
 * fields alone, which change only when an answer reaches one of the callbacks registered in init.
 * A callback wraps its dictionary in a Reply, updates the fields the answer bears on, posts
 * notifications where the session or identity is affected, and may call forward for the caller's
 * follow-up. Identity moves to the Facebook id after a login and back to KZDevice's identifier
 * after a logout, so that identifier should have arrived by then, or an empty id is posted.
 */
#include "KZFacebookConnector.h"

#include "KZConsistency.h"
#include "KZFormat.h"
#include "KZJsonReader.h"
#include "cloud/KZCloudConnector.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "pf/base/Array.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <json/json.h>


namespace kz {

namespace {

KZFacebookConnector* s_sharedConnector = nullptr;

// The callee owns a reply dictionary.
struct Reply {
    explicit Reply(void* data) : dict(static_cast<pf::Dictionary*>(data)) {}
    ~Reply()
    {
        if (dict) dict->release();
    }
    // A copy would release the same dictionary a second time.
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    // Gives null for a null dictionary, an absent key and a value of another kind alike. Callers
    // that must tell the last two apart also ask has(). The pointer belongs to the dictionary and
    // is valid only while this Reply lives.
    const pf::String* text(const char* key) const
    {
        return dict ? dynamic_cast<const pf::String*>(dict->objectForKey(key)) : nullptr;
    }
    const pf::Bool* flag(const char* key) const
    {
        return dict ? dynamic_cast<const pf::Bool*>(dict->objectForKey(key)) : nullptr;
    }
    bool has(const char* key) const { return dict && dict->objectForKey(key); }

    pf::Dictionary* dict;
};

pf::Dictionary* message(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

// Only null is left out; an empty text is still sent under its key.
void setIfPresent(pf::Dictionary* params, const char* key, const char* value)
{
    if (value) params->setObject(pf::String::create(value), key);
}

void send(pf::Dictionary* params)
{
    pf::JavaBridge::shared()->send(KZFacebookConnector::kChannel, params);
}

} // namespace

KZFacebookConnector* KZFacebookConnector::sharedConnector()
{
    if (!s_sharedConnector) {
        auto* connector = new KZFacebookConnector();
        connector->init();
        s_sharedConnector = connector;
        pf::SingletonRegistry::add(&s_sharedConnector, pf::SingletonRegistry::kServices, [] {
            s_sharedConnector->release();
            s_sharedConnector = nullptr;
        });
    }
    return s_sharedConnector;
}

KZFacebookConnector::KZFacebookConnector()
{
    KZ_CONSISTENCY_CHECK(KZInitializer::getIsFrameworkInitialized(), "Framework does not seems to be initialized");
}

KZFacebookConnector::~KZFacebookConnector()
{
    // Removes all callbacks of the group at once, so the bridge holds none that point at a deleted
    // connector.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

// The names are plain strings that the answers are addressed to, so renaming a method does not
// rename its callback. requestMeCallback is registered as well because requestMe() names it as its
// follow-up.
bool KZFacebookConnector::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    bridge->registerCallback("KZFacebookConnector::validateTokenCallback", kCallbackGroup, this,
                             bridge_selector(KZFacebookConnector::validateTokenCallback));
    bridge->registerCallback(kLoginCallback, kCallbackGroup, this, bridge_selector(KZFacebookConnector::loginCallback));
    bridge->registerCallback("KZFacebookConnector::logoutCallback", kCallbackGroup, this,
                             bridge_selector(KZFacebookConnector::logoutCallback));
    bridge->registerCallback("KZFacebookConnector::shareCallback", kCallbackGroup, this,
                             bridge_selector(KZFacebookConnector::shareCallback));
    bridge->registerCallback("KZFacebookConnector::requestCallback", kCallbackGroup, this,
                             bridge_selector(KZFacebookConnector::requestCallback));
    bridge->registerCallback("KZFacebookConnector::requestMeCallback", kCallbackGroup, this,
                             bridge_selector(KZFacebookConnector::requestMeCallback));
    bridge->registerCallback("KZFacebookConnector::inviteCallback", kCallbackGroup, this,
                             bridge_selector(KZFacebookConnector::inviteCallback));
    return true;
}

void KZFacebookConnector::setActiveSession(const char* appId, const char* schemeSuffix,
                                           const std::vector<std::string>& permissions)
{
    pf::Dictionary* params = message("setActiveSession");
    setIfPresent(params, "appId", appId);
    setIfPresent(params, "schemeSuffix", schemeSuffix);
    // The list is sent even when it is empty, unlike the parameters in request().
    pf::Array* list = pf::Array::create();
    for (const std::string& permission : permissions)
        list->addObject(pf::String::create(permission));
    params->setObject(list, "permissions");
    send(params);
}

void KZFacebookConnector::loginWithUI(bool isWithUI, const char* successCallback, const char* failCallback)
{
    pf::Dictionary* params = message("loginWithUI");
    params->setObject(pf::Bool::create(isWithUI), "isWithUI");
    setIfPresent(params, "successCallback", successCallback);
    // Spelled in lower case on the way out; the answer says "failCallback".
    setIfPresent(params, "failcallback", failCallback);
    send(params);
}

// Names no follow-up, so the caller learns the outcome from the login notifications.
void KZFacebookConnector::loginWithUI(bool isWithUI)
{
    loginWithUI(isWithUI, nullptr, nullptr);
}

void KZFacebookConnector::logout(const char* callback)
{
    pf::Dictionary* params = message("logout");
    setIfPresent(params, "callback", callback);
    send(params);
}

// Only asks; the session state changes in validateTokenCallback() once the answer is there.
void KZFacebookConnector::validateToken(const char* callback)
{
    pf::Dictionary* params = message("validateToken");
    setIfPresent(params, "callback", callback);
    send(params);
}

void KZFacebookConnector::share(const char* link, const char* picture, const char* name, const char* caption,
                                const char* description, const char* callback)
{
    pf::Dictionary* params = message("share");
    setIfPresent(params, "link", link);
    setIfPresent(params, "picture", picture);
    setIfPresent(params, "name", name);
    setIfPresent(params, "caption", caption);
    setIfPresent(params, "description", description);
    setIfPresent(params, "callback", callback);
    send(params);
}

void KZFacebookConnector::share(const char* link, const char* picture, const char* name, const char* description,
                                const char* callback)
{
    share(link, picture, name, " ", description, callback);
}

void KZFacebookConnector::invite(const char* title, const char* message, const char* to, const char* callback)
{
    // Qualified because the parameter called message hides the helper function here.
    pf::Dictionary* params = kz::message("invite");
    setIfPresent(params, "title", title);
    setIfPresent(params, "message", message);
    setIfPresent(params, "to", to);
    setIfPresent(params, "callback", callback);
    send(params);
}

void KZFacebookConnector::request(const char* graphPath, const std::map<std::string, std::string>& parameters,
                                  const char* httpMethod, const char* callback)
{
    pf::Dictionary* params = message("request");
    setIfPresent(params, "graphPath", graphPath);
    if (!parameters.empty()) {
        pf::Dictionary* values = pf::Dictionary::create();
        for (const auto& entry : parameters)
            values->setObject(pf::String::create(entry.second), entry.first);
        params->setObject(values, "parameters");
    }
    setIfPresent(params, "httpMethod", httpMethod);
    setIfPresent(params, "callback", callback);
    send(params);
}

// The answer takes two steps: requestCallback() receives it like any graph answer, then its
// forward() passes a copy to requestMeCallback() under the name given here.
void KZFacebookConnector::requestMe()
{
    request("me", {}, "GET", "KZFacebookConnector::requestMeCallback");
}

// Reports changes of the session, not every answer. Starting closed with no token, an answer with
// an open session and token "abc" changes both, so the player's graph object is requested and
// success is announced. The same answer again changes neither and ends without a notification or a
// follow-up.
void KZFacebookConnector::loginCallback(pf::Node*, void* data)
{
    Reply reply(data);
    bool sessionChanged = false;
    if (const pf::Bool* open = reply.flag("isSessionOpen")) {
        // Compared before the field is overwritten, otherwise no change could be seen; the token
        // below is treated the same way.
        sessionChanged = open->getValue() != m_isSessionOpen;
        m_isSessionOpen = open->getValue();
    } else if (reply.has("isSessionOpen")) {
        kz::log("KZFacebookConnector: \"isSessionOpen\" is not a boolean; the session is unchanged");
    }
    bool tokenChanged = false;
    const pf::String* token = reply.text("accessToken");
    if (token) {
        tokenChanged = token->getString() != m_accessToken;
        m_accessToken = token->getString();
    }
    // A new token has already been stored at this point, so a token refresh within an open session
    // is kept although nothing is announced.
    if (!sessionChanged) return;

    if (m_isSessionOpen && tokenChanged) {
        requestMe();
        // The token pointer cannot be null here, because tokenChanged becomes true only when the
        // answer carried a token.
        pf::NotificationCenter::shared()->postNotification(kLoginDidSucceedNotification,
                                                           pf::String::create(token->getString()));
        forward(reply.dict, "successCallback");
    } else {
        pf::NotificationCenter::shared()->postNotification(kLoginDidFailNotification);
        postIdentityChange(KZDevice::getDeviceIdentifier(), nullptr, "android");
        forward(reply.dict, "failCallback");
    }
}

// An unfinished validation leaves the session and token untouched, but the follow-up still runs.
// An answer with neither flag reads as done and valid and so opens the session.
void KZFacebookConnector::validateTokenCallback(pf::Node*, void* data)
{
    Reply reply(data);
    // Missing answers count as done and valid, as the Java side has always
    // been read; an answer of another kind is taken as not done.
    auto readFlag = [&reply](const char* key) {
        if (const pf::Bool* value = reply.flag(key)) return value->getValue();
        if (!reply.has(key)) return true;
        kz::log("KZFacebookConnector: \"%s\" is not a boolean; taken as false", key);
        return false;
    };
    const bool done = readFlag("isValidationDone");
    const bool valid = readFlag("isValid");
    if (done) {
        if (valid) {
            m_isSessionOpen = true;
        } else {
            // The player falls back to the device identifier; with both other texts null, the
            // identity carries the id alone.
            postIdentityChange(KZDevice::getDeviceIdentifier(), nullptr, nullptr);
            m_isSessionOpen = false;
        }
        if (const pf::String* token = reply.text("accessToken")) m_accessToken = token->getString();
    }
    forward(reply.dict, "callback");
}

// Ends the session whatever the answer contains, even when it is null. Emptying the token matters
// for the next login: loginCallback() announces success only if the token differs from the stored
// one, so a login that returns the same token would otherwise not count.
void KZFacebookConnector::logoutCallback(pf::Node*, void* data)
{
    Reply reply(data);
    // The state is reset before anything is posted, so observers that ask the connector already
    // find the session closed.
    m_isSessionOpen = false;
    m_accessToken.clear();
    postIdentityChange(KZDevice::getDeviceIdentifier(), nullptr, "android");
    pf::NotificationCenter::shared()->postNotification(kDidLogoutNotification);
    forward(reply.dict, "callback");
}

// Keeps nothing from the answer; the result is only of interest to the follow-up the caller named.
void KZFacebookConnector::shareCallback(pf::Node*, void* data)
{
    Reply reply(data);
    forward(reply.dict, "callback");
}

void KZFacebookConnector::requestCallback(pf::Node*, void* data)
{
    Reply reply(data);
    forward(reply.dict, "callback");
}

void KZFacebookConnector::inviteCallback(pf::Node*, void* data)
{
    Reply reply(data);
    forward(reply.dict, "callback");
}

// Turns the graph object into the player's identity. An answer without a result text, or one that
// does not parse to an object, leaves the Facebook id as it was.
void KZFacebookConnector::requestMeCallback(pf::Node*, void* data)
{
    Reply reply(data);
    const pf::String* result = reply.text("result");
    if (!result) return;
    Json::Value me;
    // The object check has to come before the lookups by key below, which JsonCpp does not allow
    // on other kinds such as arrays or numbers.
    if (!KZJsonReader::parse(result->getString(), me) || !me.isObject()) {
        kz::log("KZFacebookConnector: the player's graph object is not readable; identity unchanged");
        return;
    }
    // A missing key reads as a null value, so this one test covers both an absent id and one that
    // is not a text.
    if (!me["id"].isString()) return;
    m_facebookId = me["id"].asString();
    // Without a name the id is still stored, but no identity change is posted.
    if (me["name"].isString()) {
        const std::string name = me["name"].asString();
        postIdentityChange(m_facebookId, name.c_str(), "facebook");
    }
}

// Does nothing when the answer is null or names no callback under the key, so callers need no
// check. The follow-up gets a copy because it runs after the calling callback has returned, when
// that callback's Reply has released the original.
void KZFacebookConnector::forward(const pf::Dictionary* answer, const char* key)
{
    if (!answer) return;
    const auto* name = dynamic_cast<const pf::String*>(answer->objectForKey(key));
    if (!name || name->length() == 0) return;
    // An equal dictionary of its own, delivered like an answer at the next tick.
    pf::JavaBridge::shared()->handOn(name->getString(), pf::Dictionary::createWithDictionary(answer));
}

// The id is always present, while a null name or device is left out, so observers have to cope
// with missing keys.
void KZFacebookConnector::postIdentityChange(const std::string& id, const char* name, const char* device)
{
    pf::Dictionary* identity = pf::Dictionary::create();
    identity->setObject(pf::String::create(id), "id");
    setIfPresent(identity, "name", name);
    setIfPresent(identity, "device", device);
    pf::NotificationCenter::shared()->postNotification(KZCloudConnector::kCheckForNIDChangeNotification, identity);
}

} // namespace kz
