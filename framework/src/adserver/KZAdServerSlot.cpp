/*
 * Runs one ad slot through a repeating cycle: a timer fetches the server's reply, the reply's type
 * picks the ad to build, and update() shows that ad once it is cached and a display target is set.
 * Showing it schedules the next fetch. m_cachedAd holds the ad waiting to be shown and m_isCaching
 * blocks further fetches until it has been displayed or dropped. The base addresses are shared by
 * all slots, and a slot works only between start() and stop().
 */
#include "adserver/KZAdServerSlot.h"

#include "KZConsistency.h"
#include "KZFormat.h"
#include "KZJsonReader.h"
#include "KZStringUtils.h"
#include "adserver/KZAdServerConnector.h"
#include "adserver/KZAdServerImageBannerAd.h"
#include "adserver/KZAdServerInterstitialAd.h"
#include "adserver/KZAdServerTextBannerAd.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "initializer/KZSharedInfos.h"
#include "network/KZHTTPClient.h"
#include "network/KZHTTPRequest.h"
#include "network/KZHTTPResponse.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/scene/Director.h"
#include "pf/scene/Node.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Harness.h"

#include <climits>

namespace kz {

namespace {

// The maker's hosts; the game and its tests point them elsewhere at run time.
constexpr const char* kDefaultDevelopmentBaseAddress = "https://adserver-development.invalid";
constexpr const char* kDefaultProductionBaseAddress = "https://adserver.invalid";

std::string s_developmentBaseAddress = kDefaultDevelopmentBaseAddress;
std::string s_productionBaseAddress = kDefaultProductionBaseAddress;

void registerAddressReset()
{
    // One reset action restores both addresses, so either setter can register it.
    pf::SingletonRegistry::add(&s_developmentBaseAddress, pf::SingletonRegistry::kServices, [] {
        s_developmentBaseAddress = kDefaultDevelopmentBaseAddress;
        s_productionBaseAddress = kDefaultProductionBaseAddress;
    });
}

bool logEnabled()
{
    return KZAdServerConnector::getIsLogEnabled();
}

pf::Scheduler* scheduler()
{
    return pf::Director::shared()->getScheduler();
}

// Unscheduling never brings up a director: a slot may outlive the engine's
// teardown, held by a request still in the HTTP client's queue.
void unscheduleAll(pf::Ref* target)
{
    pf::Director* director = pf::Director::existing();
    if (director && director->getScheduler()) director->getScheduler()->unscheduleAllForTarget(target);
}

std::string escaped(std::string value)
{
    escapeValue(value);
    return value;
}

// Wi-Fi is tested first; with neither kind of connection the text is empty and the request still
// carries the key.
const char* connectionType()
{
    if (KZNetworkManager::getIsConnectedToNetworkViaWIFI()) return "wifi";
    if (KZNetworkManager::getIsConnectedToNetworkViaWWAN()) return "other";
    return "";
}

bool hasType(const Json::Value& json, const char* type)
{
    // Indexing a JSON value that is not an object is an error in JsonCpp, so the kind is checked
    // first; a missing "type" then reads as null and does not match.
    if (!json.isObject()) return false;
    const Json::Value& value = json["type"];
    return value.isString() && value.asString() == type;
}

} // namespace

KZAdServerSlot::KZAdServerSlot(int slotId, Arch arch) : m_slotId(slotId), m_arch(arch)
{
    KZ_CONSISTENCY_CHECK(KZInitializer::getIsFrameworkInitialized(), "Framework does not seems to be initialized");
    // Both addresses are fixed at construction, so a base address set later affects only slots
    // created after it.
    m_clickURL = makeClickURL();
    m_fetchURL = makeFetchURL();
}

KZAdServerSlot::~KZAdServerSlot()
{
    // The scheduler must not keep timers that point to a destroyed slot.
    unscheduleAll(this);
    pf::safeRelease(m_displayTarget);
    pf::safeRelease(m_cachedAd);
}

void KZAdServerSlot::setDevelopmentBaseAddress(const std::string& address)
{
    s_developmentBaseAddress = address;
    registerAddressReset();
}

void KZAdServerSlot::setProductionBaseAddress(const std::string& address)
{
    s_productionBaseAddress = address;
    registerAddressReset();
}

std::string KZAdServerSlot::getBaseAddress(Arch arch)
{
    return arch == kArchDevelopment ? s_developmentBaseAddress : s_productionBaseAddress;
}

std::string KZAdServerSlot::makeFetchURL() const
{
    std::string url = getBaseAddress(m_arch);
    if (m_arch == kArchDevelopment) url += std::string("/") + kDevelopmentAppPath;
    return url + "/" + kServicePath;
}

std::string KZAdServerSlot::makeClickURL() const
{
    return makeFetchURL() + kClickPath;
}

void KZAdServerSlot::setDisplayTarget(pf::Node* target)
{
    pf::assignRetained(m_displayTarget, target);
}

void KZAdServerSlot::start()
{
    // A second start() on a running slot changes nothing: it neither resets the display count nor
    // schedules another fetch.
    if (m_isStarted) return;
    m_refreshCount = 0;
    if (logEnabled()) log("Start Ad Slot #%i", m_slotId);
    m_isStarted = true;
    scheduleUpdate();
    refreshSlotWithDelay(kStartDelay);
}

// releaseTarget decides whether the slot lets go of the node it draws into, dropCache whether it
// gives up the waiting ad. The connector stops with (true, false), so the ad survives for a later
// start; update() uses (false, true) to replace a bad ad in the same place.
void KZAdServerSlot::stop(bool releaseTarget, bool dropCache)
{
    if (logEnabled()) log("Stop Ad Slot #%i", m_slotId);
    m_isStarted = false;
    if (releaseTarget) pf::safeRelease(m_displayTarget);
    if (dropCache) {
        m_isCaching = false;
        pf::safeRelease(m_cachedAd);
    }
    // This cancels the frame update and any pending fetch or retry. A request already sent still
    // gets its answer, which jSONDataFetched ignores while the slot is stopped.
    unscheduleAll(this);
}

void KZAdServerSlot::scheduleUpdate()
{
    scheduler()->scheduleUpdateForTarget(this, 0, false);
}

void KZAdServerSlot::refreshSlotWithDelay(float seconds)
{
    scheduler()->scheduleOnce(schedule_selector(KZAdServerSlot::fetchTimer), this, seconds, false);
}

void KZAdServerSlot::fetchTimer(float)
{
    fetchJSONData();
}

std::string KZAdServerSlot::makeRequestBody() const
{
    std::string body;
    // Puts "&" before each pair but the first and escapes the value only, as the keys are fixed
    // plain words: slot 7 starts the body with "slotId=7&uid=".
    auto add = [&body](const char* key, const std::string& value) {
        if (!body.empty()) body += '&';
        body += key;
        body += '=';
        body += escaped(value);
    };
    add("slotId", std::to_string(m_slotId));
    add("uid", KZDevice::getDeviceIdentifier());
    add("locale", KZDevice::getLocale());
    add("connectionType", connectionType());
    add("OS", "android");
    add("auid", KZSharedInfos::getAUID());
    add("openudid", KZDevice::getOpenUDID());
    add("odin", KZDevice::getODIN());
    add("ifa", KZDevice::getIdentifierForAdvertising());
    add("adtrackenabled", KZDevice::getIsAdvertisingTrackingEnabled() ? "1" : "0");
    return body;
}

void KZAdServerSlot::fetchJSONData()
{
    // A stopped slot must not fetch, and neither must one whose previous ad has not been shown
    // yet, or the new reply would compete with it.
    if (!m_isStarted || m_cachedAd || m_isCaching) return;
    const std::string body = makeRequestBody();
    if (logEnabled()) {
        log("Fetch Ad Slot #%i", m_slotId);
        log("======= Call =======\nURL: %s\nParameters: %s\n====================", m_fetchURL.c_str(), body.c_str());
    }
    auto* request = new KZHTTPRequest();
    request->setRequestType(KZHTTPRequest::kHttpPost);
    request->setUrl(m_fetchURL);
    request->setRequestData(body.data(), body.size());
    // Before any connector there is no line; an empty one would end the request's headers.
    const std::string& userAgent = KZAdServerConnector::getUserAgent();
    if (!userAgent.empty()) request->setHeaders({userAgent});
    request->setResponseCallback(this, httpresponse_selector(KZAdServerSlot::jSONDataFetched));
    KZHTTPClient::getInstance().send(request);
    request->release();
}

// Parsing comes first, then the check for an object, because "type" may only be looked up in one.
// The text [1] is valid JSON yet gives kReplyNoType.
KZAdServerSlot::ReplyStatus KZAdServerSlot::readReply(const std::string& body, Json::Value& reply, std::string& errors)
{
    if (!KZJsonReader::parse(body, reply, &errors)) return kReplyNotJSON;
    if (!reply.isObject() || !reply["type"].isString()) return kReplyNoType;
    return kReplyOK;
}

void KZAdServerSlot::jSONDataFetched(KZHTTPClient*, KZHTTPResponse* response)
{
    // The state may have changed while the request was under way: an answer that finds the slot
    // stopped or already holding an ad is dropped.
    if (!m_isStarted || m_cachedAd || !response) return;
    const std::vector<char>* data = response->getResponseData();
    const std::string body = data ? std::string(data->begin(), data->end()) : std::string();
    if (logEnabled())
        log("======= Response =======\nSlot ID: %i\nResponse: %s\n====================", m_slotId, body.c_str());

    Json::Value reply;
    std::string errors;
    switch (readReply(body, reply, errors)) {
    case kReplyNotJSON:
        if (logEnabled()) log("======= JSON Parsing Error =======\n%s\n====================", errors.c_str());
        refreshSlotWithDelay(kRetryDelay);
        return;
    case kReplyNoType:
        if (logEnabled()) log("======= Error : Type not found =======");
        refreshSlotWithDelay(kRetryDelay);
        return;
    case kReplyOK:
        break;
    }

    // The ad reads these two from its own copy of the reply when it builds the click report, so it
    // never needs the slot, which it may outlive. Values the server sent under the same keys are
    // overwritten.
    reply["clickurl"] = m_clickURL;
    reply["slot"] = m_slotId;
    if (isInterstitial(reply)) {
        makeInterstitialAd(reply);
        // An interstitial is shown once per start: after one display update() holds back the next
        // cached ad until stop() and start() set the count to 0 again.
        m_refreshMaxCount = 1;
        m_isCaching = true;
    } else if (isImageBanner(reply)) {
        makeImageBannerAd(reply);
        m_isCaching = true;
    } else if (isTextBanner(reply)) {
        makeTextBannerAd(reply);
        m_isCaching = true;
    } else {
        // An unknown type is handled like an unreadable reply, with a new fetch after the retry
        // delay.
        refreshSlotWithDelay(kRetryDelay);
    }
}

bool KZAdServerSlot::isInterstitial(const Json::Value& json)
{
    return hasType(json, "interstitial");
}

bool KZAdServerSlot::isImageBanner(const Json::Value& json)
{
    return hasType(json, "banner");
}

bool KZAdServerSlot::isTextBanner(const Json::Value& json)
{
    return hasType(json, "text");
}

// Takes over the reference the caller got from new, so there is no extra retain; any ad held
// before is released first.
void KZAdServerSlot::cacheAd(KZAdServerAd* ad, const Json::Value& json)
{
    pf::safeRelease(m_cachedAd);
    m_cachedAd = ad;
    if (!m_cachedAd->initWithJSON(json)) pf::safeRelease(m_cachedAd);
}

void KZAdServerSlot::makeInterstitialAd(const Json::Value& json)
{
    cacheAd(new KZAdServerInterstitialAd(this), json);
}

void KZAdServerSlot::makeImageBannerAd(const Json::Value& json)
{
    cacheAd(new KZAdServerImageBannerAd(this), json);
}

void KZAdServerSlot::makeTextBannerAd(const Json::Value& json)
{
    cacheAd(new KZAdServerTextBannerAd(this), json);
}

void KZAdServerSlot::update(float)
{
    if (m_cachedAd && !m_cachedAd->getIsValid()) {
        // The target is kept and the bad ad dropped, then start() schedules a new fetch.
        // m_cachedAd is null afterwards, so the rest of this pass displays nothing.
        stop(false, true);
        start();
    }
    const bool cached = m_cachedAd && m_cachedAd->getIsCached();
    if (logEnabled()) log(cached ? "Ad Slot #%i is cached." : "Check Ad Slot #%i", m_slotId);
    if (!cached || !m_displayTarget) return;
    // A maximum of 0 means no limit.
    if (m_refreshMaxCount != 0 && m_refreshCount >= m_refreshMaxCount) return;

    if (logEnabled()) log("Display Ad Slot #%i", m_slotId);
    // Cleared on display so that the fetch scheduled by checkRefresh is let through.
    m_isCaching = false;
    ++m_refreshCount;
    // The previous ad leaves the target before the new one enters, so the target shows one ad at a
    // time.
    m_displayTarget->removeAllChildren();
    m_displayTarget->addChild(m_cachedAd);
    // Must run before the release below, because the reply is read from the ad itself.
    checkRefresh(m_cachedAd->getJson());
    // The display target holds the ad from here on.
    pf::safeRelease(m_cachedAd);
}

// Gives the seconds until the next fetch, with 0 for a missing, negative or unusable value. The
// number 30 and the texts "30" and "30s" all give 30, while -5, "-5" and the number 2.5 give 0.
float KZAdServerSlot::readRefreshDelay(const Json::Value& json)
{
    if (!json.isObject()) return 0.0f;
    const Json::Value& refresh = json["refresh"];
    if (refresh.isInt()) return refresh.asInt() > 0 ? static_cast<float>(refresh.asInt()) : 0.0f;
    // Reached only by whole numbers too large for an int, such as 3000000000.
    if (refresh.isUInt()) return static_cast<float>(refresh.asUInt());
    if (!refresh.isString()) return 0.0f;
    // Digits only: a sign or a space ends the number, so "-5" cannot wrap round
    // to a delay that never ends.
    unsigned long seconds = 0;
    for (char c : refresh.asString()) {
        if (c < '0' || c > '9') break;
        // The limit is tested before multiplying, so seconds * 10 + 9 still fits; a longer number
        // sticks at ULONG_MAX instead of wrapping to a short delay.
        seconds = seconds > (ULONG_MAX - 9) / 10 ? ULONG_MAX : seconds * 10 + static_cast<unsigned long>(c - '0');
    }
    return static_cast<float>(seconds);
}

void KZAdServerSlot::checkRefresh(const Json::Value& json)
{
    // A delay of 0 still schedules a fetch, so the next ad is loaded right after this one is
    // shown.
    refreshSlotWithDelay(readRefreshDelay(json));
}

} // namespace kz
