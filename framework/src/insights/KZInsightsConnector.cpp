/*
 * Drives the sending of queued analytics events, one batch at a time. update counts a timer down
 * and starts an attempt; processQueue checks the network, dispatch posts the batch, and
 * dispatchDone removes the sent events when the request succeeded. Each attempt finishes in
 * endAttempt, which sets the next wait and clears m_isBusy. The endpoint, the queue key and the
 * log switch are shared by all connectors, while timer, queue and delay belong to each one.
 */
#include "insights/KZInsightsConnector.h"

#include "KZFormat.h"
#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsEventFactory.h"
#include "network/KZHTTPClient.h"
#include "network/KZHTTPLogDump.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Harness.h"

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kz {

namespace {

// Holds one reference of its own, released by the registered teardown.
KZInsightsConnector* s_activeConnector = nullptr;
bool s_isLogEnabled = false;
unsigned int s_totalCleared = 0;

struct Settings {
    std::string endpoint = KZInsightsConnector::kDefaultEndpoint;
    // The endpoint with the path, made when the endpoint is set, so a send
    // builds no URL of its own.
    std::string url = std::string(KZInsightsConnector::kDefaultEndpoint) + KZInsightsConnector::kPath;
    std::string queueKey = KZInsightsConnector::kDefaultQueueKey;
};

Settings& settings()
{
    // Built on first use, so it is ready even when another static's initialisation asks for it.
    static Settings s;
    return s;
}

// Settings and switches outlive any connector; tests start each case from the defaults.
void registerSettingsReset()
{
    pf::SingletonRegistry::add(&settings(), pf::SingletonRegistry::kServices, [] {
        settings() = Settings();
        s_isLogEnabled = false;
        s_totalCleared = 0;
    });
}

void registerActiveConnectorTeardown()
{
    pf::SingletonRegistry::add(&s_activeConnector, pf::SingletonRegistry::kServices,
                               [] { pf::safeRelease(s_activeConnector); });
}

// The push token is the one credential an event carries; dumps show it masked.
std::string batchTextForLog(const std::string& body)
{
    // Masking works on a parsed copy, so the body that is sent keeps the real token.
    Json::Value shown;
    std::string error;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // A fixed text stands in for a body that does not parse, so its raw content, which could
    // include the token, stays out of the log.
    if (!reader->parse(body.data(), body.data() + body.size(), &shown, &error) || !shown.isObject())
        return "(unreadable batch)";
    Json::Value& events = shown["events"];
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        Json::Value& event = events[i];
        // The type checks come first because JsonCpp rejects a string key on a non-object and
        // asInt on a value that cannot be converted. The isMember test keeps the mask from adding
        // an "ev" to an event that had none.
        if (event.isObject() && event["eid"].isInt() && event["eid"].asInt() == KZInsightsEventFactory::kToken &&
            event.isMember("ev"))
            event["ev"] = KZHTTPLogDump::kHidden;
    }
    std::string text;
    KZSecureJSONDocument::getValueAsString(shown, text, false);
    return text;
}

} // namespace

KZInsightsConnector::KZInsightsConnector(int applicationId)
    : m_applicationId(applicationId),
      m_queue(std::make_unique<KZInsightsEventQueue>(kQueueFileName, settings().queueKey))
{
    m_queue->load();
    pf::Director::shared()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

KZInsightsConnector::~KZInsightsConnector()
{
    // There may be no director left at this point, and then there is no scheduler to leave either.
    if (pf::Director* director = pf::Director::existing())
        if (pf::Scheduler* scheduler = director->getScheduler()) scheduler->unscheduleUpdateForTarget(this);
}

KZInsightsConnector* KZInsightsConnector::create(int applicationId)
{
    auto* connector = new KZInsightsConnector(applicationId);
    connector->autorelease();
    return connector;
}

KZInsightsConnector* KZInsightsConnector::getActiveConnector()
{
    if (!s_activeConnector) {
        // Not autoreleased, unlike create: the reference from new is the one s_activeConnector
        // holds.
        s_activeConnector = new KZInsightsConnector(0);
        registerActiveConnectorTeardown();
    }
    return s_activeConnector;
}

void KZInsightsConnector::setActiveConnector(KZInsightsConnector* connector)
{
    // Setting the connector that is already active changes no reference count.
    if (connector == s_activeConnector) return;
    pf::assignRetained(s_activeConnector, connector);
    registerActiveConnectorTeardown();
}

void KZInsightsConnector::update(float dt)
{
    // The timer must drop below zero: from 5.0 with frames of 0.5 s it reaches exactly 0 after ten
    // frames, and the eleventh starts the attempt. It keeps falling while a batch is out, but
    // m_isBusy holds back a second attempt, and endAttempt then overwrites the value.
    m_timer -= dt;
    if (m_timer < 0.0f && !m_isBusy) {
        m_isBusy = true;
        processQueue();
    }
}

int KZInsightsConnector::getApplicationId() const
{
    return m_applicationId;
}

void KZInsightsConnector::setApplicationId(int applicationId)
{
    m_applicationId = applicationId;
}

float KZInsightsConnector::getDispatchDelay() const
{
    return m_dispatchDelay;
}

void KZInsightsConnector::setDispatchDelay(float delay)
{
    // Takes effect when the next attempt ends; the countdown already running is not changed. With
    // 12 s left, a new delay of 60 is first used after those 12 s and the attempt that follows.
    m_dispatchDelay = delay;
}

KZInsightsEventQueue* KZInsightsConnector::getQueue()
{
    return m_queue.get();
}

bool KZInsightsConnector::addEvent(const KZInsightsEvent& event)
{
    // Only queues the event; it leaves with a later batch, when the timer next runs out.
    return m_queue->addEvent(event);
}

void KZInsightsConnector::setIsLogEnabled(bool enabled)
{
    s_isLogEnabled = enabled;
    registerSettingsReset();
}

bool KZInsightsConnector::getIsLogEnabled()
{
    return s_isLogEnabled;
}

void KZInsightsConnector::setEndpoint(const std::string& endpoint)
{
    settings().endpoint = endpoint;
    // Must change together with endpoint, since dispatch reads only url. The path is simply
    // appended, so an endpoint ending in a slash would give a double slash.
    settings().url = endpoint + kPath;
    registerSettingsReset();
}

const std::string& KZInsightsConnector::getEndpoint()
{
    return settings().endpoint;
}

void KZInsightsConnector::setQueueKey(const std::string& key)
{
    // A connector that already exists keeps the key its queue was made with.
    settings().queueKey = key;
    registerSettingsReset();
}

const std::string& KZInsightsConnector::getQueueKey()
{
    return settings().queueKey;
}

void KZInsightsConnector::processQueue()
{
    if (KZNetworkManager::getIsConnectedToNetwork()) {
        dispatch();
    } else {
        // The queue is untouched, and the next check comes after 10 s instead of the usual
        // dispatch delay.
        endAttempt(kOfflineRetryDelay);
    }
}

void KZInsightsConnector::dispatch()
{
    if (m_queue->getSize() == 0) {
        // An attempt with nothing to send must end here too, otherwise m_isBusy would stay set and
        // this connector would never send again.
        endAttempt(m_dispatchDelay);
        return;
    }
    // Put together from the events' kept forms straight into the request's
    // body: the send allocates what building its request does, however much
    // longer this batch is than the last.
    std::vector<char> body;
    m_queue->makeBatchBody(body);
    if (s_isLogEnabled)
        log("%s", KZHTTPLogDump::frame("Event", batchTextForLog(std::string(body.begin(), body.end()))).c_str());

    static const std::vector<std::string> headers{"Content-type: application/json"};
    auto* request = new KZHTTPRequest();
    request->setRequestType(KZHTTPRequest::kHttpPost);
    request->setUrl(settings().url);
    // The move takes the bytes out of body, so the log trace has to be made before this line.
    request->setRequestData(std::move(body));
    request->setHeaders(headers);
    // From here the attempt stays open until dispatchDone runs; no other step on this path clears
    // m_isBusy.
    request->setResponseCallback(this, httpresponse_selector(KZInsightsConnector::dispatchDone));
    KZHTTPClient::getInstance().send(request);
    request->release();
}

void KZInsightsConnector::dispatchDone(KZHTTPClient*, KZHTTPResponse* response)
{
    if (response) {
        if (s_isLogEnabled) {
            const std::vector<char>& data = *response->getResponseData();
            const std::string text(data.begin(), data.end());
            log("%s", KZHTTPLogDump::response(text).c_str());
        }
        // Only the status counts: the body is the service's business. A
        // connector replaced while its batch was out no longer owns the file:
        // the active one has loaded those events and sends them itself.
        if (response->isSucceed() && this != s_activeConnector) {
            log("KZInsightsConnector: answer for a replaced connector; its events stay with the active one");
        } else if (response->isSucceed()) {
            // Reached only on success. After a failed or null response nothing is removed, so the
            // events remain queued for the next attempt.
            const unsigned int cleared = m_queue->clearBatched();
            // Runs across all connectors: 12 events cleared on top of an earlier 30 give 42.
            s_totalCleared += cleared;
            if (s_isLogEnabled) log("Events cleared: %u\nTotal cleared: %u", cleared, s_totalCleared);
        }
    }
    // Runs for every outcome, null response included, so a failure waits the same delay as a
    // success.
    endAttempt(m_dispatchDelay);
}

void KZInsightsConnector::endAttempt(float wait)
{
    m_timer = wait;
    // The one place that ends the busy state, so every path out of an attempt has to come through
    // here.
    m_isBusy = false;
}

} // namespace kz
