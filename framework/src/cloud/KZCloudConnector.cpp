#include "KZCloudConnector.h"

#include "KZConsistency.h"
#include "KZFormat.h"
#include "KZJsonReader.h"
#include "KZSecureJSONDocument.h"
#include "KZStringUtils.h"
#include "SHA1.h"
#include "cloud/KZCloudConflictPopup.h"
#include "cloud/KZCloudConnectorDelegate.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "initializer/KZInitializer.h"
#include "initializer/KZSharedInfos.h"
#include "network/KZHTTPClient.h"
#include "network/KZHTTPLogDump.h"
#include "network/KZHTTPRequest.h"
#include "network/KZHTTPResponse.h"
#include "networkstatus/KZNetworkManager.h"
#include "notification/KZNotification.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Float.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kz {

const char* const KZCloudConnector::kSynchronizationStateChangedNotification =
    "KZCloudConnector::kSynchronizationStateChangedNotification";
const char* const KZCloudConnector::kUserDataDidPullNotification = "KZCloudConnector::kUserDataDidPullNotification";
const char* const KZCloudConnector::kCheckForNIDChangeNotification = "KZCloudConnector::kCheckForNIDChangeNotification";
const char* const KZCloudConnector::kRequestSucceededNotification = "KZCloudConnector::kRequestSucceededNotification";
const char* const KZCloudConnector::kRequestFailedNotification = "KZCloudConnector::kRequestFailedNotification";
const char* const KZCloudConnector::kFBTokenInvalidNotification = "KZCloudConnector::kFBTokenInvalidNotification";
const char* const KZCloudConnector::kAUIDDidChangeNotification = "KZCloudConnector::kAUIDDidChangeNotification";
const char* const KZCloudConnector::kGetAppleRatesReceivedNotification =
    "KZCloudConnector::kGetAppleRatesReceivedNotification";
const char* const KZCloudConnector::kGetEuroRatesReceivedNotification =
    "KZCloudConnector::kGetEuroRatesReceivedNotification";

const char* const KZCloudConnector::kDefaultAppPath = "framework-vantelo-v2.1";
const char* const KZCloudConnector::kDefaultQueueFileName = "cloudqueue.data";
// Integrity constant of the queue file (tamper evidence, not a secret).
const char* const KZCloudConnector::kDefaultQueueFileKey = "5830291746";

namespace {

const char* const kServiceFolder = "cloud";
const char* const kAuthEndpoint = "auth";
const char* const kCallEndpoint = "call";
// The auth request normally leaves at once; after failed transfers it waits
// one more second each time, up to this.
const int kMaxAuthRetryDelay = 60;
const int kPopupZOrder = 5000000;

KZCloudConnector* s_activeConnector = nullptr;
bool s_isLogEnabled = false;

// Replies come from the network: every member is read through these, which
// never throw on a value of the wrong kind.
const Json::Value& member(const Json::Value& value, const char* key)
{
    if (!value.isObject()) return Json::Value::nullSingleton();
    return value[key];
}

bool hasMember(const Json::Value& value, const char* key)
{
    return value.isObject() && value.isMember(key);
}

bool isCallReply(const Json::Value& reply)
{
    const Json::Value& type = member(reply, "type");
    return type.isString() && type.asString() == "call" && hasMember(reply, "results");
}

// The reader's first line of complaint, for a log line.
std::string firstLine(const std::string& errors)
{
    std::string line = errors.substr(0, errors.find('\n'));
    if (line.rfind("* ", 0) == 0) line.erase(0, 2);
    return line;
}

bool parseReply(void* reply, Json::Value& out)
{
    if (!reply) return false;
    std::string errors;
    if (KZJsonReader::parse(*static_cast<const std::string*>(reply), out, &errors)) return true;
    log("KZCloudConnector: a reply is not JSON (%s)", firstLine(errors).c_str());
    return false;
}

int intOr(const Json::Value& value, int fallback)
{
    return value.isInt() ? value.asInt() : fallback;
}

} // namespace

KZCloudConnector::KZCloudConnector(const std::string& appId, const std::string& apiKey, const std::string& apiVersion,
                                   KZCloudConnectorArch arch, const std::string& appPath,
                                   const std::string& queueFileName, const std::string& queueFileKey,
                                   bool isFacebookSyncOnly)
    : arch(arch), appPath(appPath), appId(appId), apiKey(apiKey), apiVersion(apiVersion),
      isFacebookSyncOnly(isFacebookSyncOnly), lastPulledCloudResultsDocument(Json::objectValue)
{
    KZ_CONSISTENCY_CHECK(KZInitializer::getIsFrameworkInitialized(), "Framework does not seems to be initialized");
    isSynchronizationQueued = false;
    queue = std::make_unique<KZCloudRequestQueue>(queueFileName, queueFileKey);
    queue->load();

    const std::string base =
        KZCloudConnectorSettings::getBaseAddress(arch) + "/" + appPath + "/" + kServiceFolder + "/";
    authURL = base + kAuthEndpoint;
    callURL = base + kCallEndpoint;

    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(KZCloudConnector::checkForNIDChange),
                        kCheckForNIDChangeNotification);
    center->addObserver(this, notification_selector(KZCloudConnector::useLocalDataToSolveConflict),
                        KZCloudConflictPopup::kUseLocalDataNotification);
    center->addObserver(this, notification_selector(KZCloudConnector::useDistantDataToSolveConflict),
                        KZCloudConflictPopup::kUseDistantDataNotification);
    center->addObserver(this, notification_selector(KZCloudConnector::finalizeSynchronization),
                        KZCloudConflictPopup::kCloseNotification);
    center->addObserver(this, notification_selector(KZCloudConnector::sendRemoteNotificationToken),
                        KZNotification::kSendRemoteNotificationTokenNotification);
    center->addObserver(this, notification_selector(KZCloudConnector::networkStatusChanged),
                        KZNetworkManager::kNetworkStatusChangedNotification);

    pf::Director::shared()->getScheduler()->scheduleUpdateForTarget(this, 0, true);
    updatePaused = true;
    processQueue();
}

KZCloudConnector::~KZCloudConnector()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    if (pf::Director* director = pf::Director::existing()) director->getScheduler()->unscheduleUpdateForTarget(this);
    pf::safeRelease(popupDisplayTarget);
    pf::safeRelease(conflictPopup);
    if (s_activeConnector == this) s_activeConnector = nullptr;
}

KZCloudConnector* KZCloudConnector::getActiveConnector()
{
    return s_activeConnector;
}

void KZCloudConnector::setActiveConnector(KZCloudConnector* connector)
{
    s_activeConnector = connector;
    pf::SingletonRegistry::add(&s_activeConnector, pf::SingletonRegistry::kServices, [] {
        KZCloudConnector* connector = s_activeConnector;
        s_activeConnector = nullptr;
        if (connector) connector->release();
    });
}

void KZCloudConnector::setIsLogEnabled(bool enabled)
{
    s_isLogEnabled = enabled;
}

bool KZCloudConnector::getIsLogEnabled()
{
    return s_isLogEnabled;
}

void KZCloudConnector::update(float dt)
{
    timeElapsedSinceLastRequest += dt;
    processQueue();
}

// --- Accessors ---

pf::Node* KZCloudConnector::getPopupDisplayTarget() const
{
    return popupDisplayTarget;
}

void KZCloudConnector::setPopupDisplayTarget(pf::Node* target)
{
    if (target == popupDisplayTarget) return;
    pf::assignRetained(popupDisplayTarget, target);
}

KZCloudConnector::KZCloudConnectorArch KZCloudConnector::getArch() const
{
    return arch;
}

const std::string& KZCloudConnector::getAppPath() const
{
    return appPath;
}

const std::string& KZCloudConnector::getAppId() const
{
    return appId;
}

const std::string& KZCloudConnector::getApiKey() const
{
    return apiKey;
}

const std::string& KZCloudConnector::getApiVersion() const
{
    return apiVersion;
}

const std::string* KZCloudConnector::getToken() const
{
    return token.get();
}

const std::string& KZCloudConnector::getAuthURL() const
{
    return authURL;
}

const std::string& KZCloudConnector::getCallURL() const
{
    return callURL;
}

KZCloudRequestQueue* KZCloudConnector::getqueue() const
{
    return queue.get();
}

bool KZCloudConnector::getIsSynchronizationQueued() const
{
    return isSynchronizationQueued;
}

int KZCloudConnector::getSyncState() const
{
    return syncState;
}

bool KZCloudConnector::getIsInConflict() const
{
    return isInConflict;
}

bool KZCloudConnector::getIsFacebookSyncOnly() const
{
    return isFacebookSyncOnly;
}

const Json::Value& KZCloudConnector::getLastPulledCloudResultsDocument() const
{
    return lastPulledCloudResultsDocument;
}

KZCloudUserDataDocument* KZCloudConnector::getUserDataDocument() const
{
    return userDataDocument.get();
}

void KZCloudConnector::setUserDataDocument(KZCloudUserDataDocument* document)
{
    if (!document || document == userDataDocument.get()) return;
    userDataDocument.reset(document);
}

float KZCloudConnector::getTimeElapsedSinceLastRequest() const
{
    return timeElapsedSinceLastRequest;
}

bool KZCloudConnector::getCanShowConflictPopup() const
{
    return canShowConflictPopup;
}

void KZCloudConnector::setCanShowConflictPopup(bool canShow)
{
    canShowConflictPopup = canShow;
}

KZCloudConflictPopup* KZCloudConnector::getConflictPopup() const
{
    return conflictPopup;
}

void KZCloudConnector::setConflictPopup(KZCloudConflictPopup* popup)
{
    if (popup == conflictPopup) return;
    pf::assignRetained(conflictPopup, popup);
}

KZCloudConnectorDelegate* KZCloudConnector::getDelegate() const
{
    return delegate;
}

void KZCloudConnector::setDelegate(KZCloudConnectorDelegate* value)
{
    delegate = value;
}

// --- Requests and their processing ---

KZCloudRequest KZCloudConnector::createRequest(const KZCloudCall& call, bool saved)
{
    KZCloudRequest request(KZCloudRequest::kRequestTypeCalls);
    request.setIsSaved(saved);
    request.addCall(call);
    return request;
}

KZCloudRequest KZCloudConnector::createRequest(const std::vector<KZCloudCall>& calls, bool saved)
{
    KZCloudRequest request(KZCloudRequest::kRequestTypeCalls);
    request.setIsSaved(saved);
    for (const KZCloudCall& call : calls)
        request.addCall(call);
    return request;
}

void KZCloudConnector::addRequestBack(const KZCloudRequest& request, bool process)
{
    queue->addRequestAtEnd(request);
    if (process) processQueue();
}

void KZCloudConnector::addRequestFront(const KZCloudRequest& request, bool process)
{
    queue->addRequestOnTop(request);
    if (process) processQueue();
}

void KZCloudConnector::addRequestAtEndAndProcessQueue(const KZCloudRequest& request)
{
    addRequestBack(request, true);
}

void KZCloudConnector::addRequestOnTopAndProcessQueue(const KZCloudRequest& request)
{
    addRequestFront(request, true);
}

void KZCloudConnector::pauseUpdate()
{
    if (updatePaused) return;
    pf::Director::shared()->getScheduler()->pauseTarget(this);
    updatePaused = true;
}

void KZCloudConnector::resumeUpdate()
{
    if (!updatePaused) return;
    pf::Director::shared()->getScheduler()->resumeTarget(this);
    updatePaused = false;
}

void KZCloudConnector::setSyncState(int state)
{
    if (syncState == state) return;
    syncState = state;
    pf::NotificationCenter::shared()->postNotification(kSynchronizationStateChangedNotification);
}

void KZCloudConnector::processQueue()
{
    if (!KZNetworkManager::getIsConnectedToNetwork()) {
        resumeUpdate();
        setSyncState(kSyncStateOffline);
        return;
    }

    KZCloudRequest* top = queue->getTopRequest();
    if (!top) return;

    // Sessions and synchronisation read the document; a queue file's requests
    // wait for the owner to set it.
    if (!userDataDocument) {
        queue->setIsProcessing(false);
        resumeUpdate();
        return;
    }

    if (!token && top->getType() == KZCloudRequest::kRequestTypeCalls) {
        sessionAuth();
        queue->setIsProcessing(false);
        resumeUpdate();
        return;
    }

    if (isSynchronizationQueued && syncState == kSyncStateOffline) setSyncState(kSyncStateSynchronizing);

    if (static_cast<float>(top->getProcessDelay()) > timeElapsedSinceLastRequest) {
        queue->setIsProcessing(false);
        resumeUpdate();
        return;
    }

    pauseUpdate();
    const int active = top->getActiveCallsCount();
    switch (top->getType()) {
    case KZCloudRequest::kRequestTypeCalls:
        if (active > 0) {
            queue->setIsProcessing(true);
            sendRequest(top, callURL);
        }
        break;
    case KZCloudRequest::kRequestTypeSessionAuth:
        if (active > 0) {
            queue->setIsProcessing(true);
            sendRequest(top, authURL);
        }
        break;
    case KZCloudRequest::kRequestTypeSessionReAuth:
        sessionReAuth();
        break;
    }
}

void KZCloudConnector::computeHash(const std::string& text, std::string& out)
{
    out = SHA1::hexDigest(text + KZCloudConnectorSettings::getSigningConstant());
}

void KZCloudConnector::sendRequest(KZCloudRequest* request, const std::string& url)
{
    std::string body;
    request->getFormattedRequestData(body);
    // A batch numbers the calls not done, in order; kept for its reply,
    // since a call may be cancelled while the request is out.
    numberedRequest = request;
    numberedCalls.clear();
    for (std::size_t i = 0; i < request->getCalls().size(); ++i)
        if (!request->getCalls()[i].getIsDone()) numberedCalls.push_back(i);
    // The app id is a setting and the token the service's; escaping leaves
    // their usual letters and digits as they are and keeps any other byte
    // from starting a parameter of its own.
    std::string value = appId;
    escapeValue(value);
    body += "&appid=" + value;
    if (token) {
        value = *token;
        escapeValue(value);
        body += "&token=" + value;
    }
    const std::string stamp = std::to_string(request->getRequestStamp());
    std::string hash;
    computeHash(stamp, hash);
    body += "&t=" + stamp + "&h=" + hash;

    // The dump hides the session token, the API key and the social tokens.
    if (s_isLogEnabled) log("%s", KZHTTPLogDump::call(body).c_str());

    KZHTTPRequest* http = new KZHTTPRequest();
    http->setRequestType(KZHTTPRequest::kHttpPost);
    http->setRequestData(body.data(), body.size());
    http->setUrl(url);
    http->setResponseCallback(this, httpresponse_selector(KZCloudConnector::requestFinished));
    http->setUserData(request);
    KZHTTPClient::getInstance().send(http);
    http->release();
}

void KZCloudConnector::requestFinished(KZHTTPClient*, KZHTTPResponse* response)
{
    timeElapsedSinceLastRequest = 0.0f;
    pf::NotificationCenter* center = pf::NotificationCenter::shared();

    if (!response) {
        center->postNotification(kRequestFailedNotification);
        if (syncState == kSyncStateSynchronizing) setSyncState(kSyncStateOffline);
        proceedToNextRequest(false);
        return;
    }

    // Only the top request is ever in flight; anything else is a stray reply.
    KZCloudRequest* request = static_cast<KZCloudRequest*>(response->getHttpRequest()->getUserData());
    if (queue->getRequests().empty() || request != &queue->getRequests().front()) {
        log("KZCloudConnector: a reply for no request in flight is ignored");
        queue->setIsProcessing(false);
        processQueue();
        return;
    }

    if (!response->isSucceed()) {
        // A copy: observers may keep it beyond the request's life in the queue.
        KZCloudRequest* failed = new KZCloudRequest(*request);
        failed->autorelease();
        pf::Dictionary* info = pf::Dictionary::create();
        info->setObject(failed, "request");
        info->setObject(pf::String::create(response->getErrorBuffer()), "error");
        center->postNotification(kRequestFailedNotification, info);
        if (syncState == kSyncStateSynchronizing) setSyncState(kSyncStateOffline);
        // Without this the auth request, which waits 0 s, would be sent
        // again at once, as fast as the service can fail it.
        if (request->getType() == KZCloudRequest::kRequestTypeSessionAuth)
            request->setProcessDelay(std::min(request->getProcessDelay() + 1, kMaxAuthRetryDelay));
        if (request->getMoveToEndOnHTTPError()) queue->moveTopRequestToEnd();
        proceedToNextRequest(false);
        return;
    }

    const std::vector<char>* bytes = response->getResponseData();
    const std::string body = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    if (s_isLogEnabled) log("%s", KZHTTPLogDump::response(body).c_str());

    Json::Value reply;
    std::string errors;
    if (!KZJsonReader::parse(body, reply, &errors)) {
        log("KZCloudConnector: a reply is not JSON (%s); the request stays queued", firstLine(errors).c_str());
        request->setProcessDelay(request->getProcessDelay() + 1);
        if (request->getMoveToEndOnResponseParsingError()) queue->moveTopRequestToEnd();
        if (syncState == kSyncStateSynchronizing) setSyncState(kSyncStateOffline);
        proceedToNextRequest(false);
        return;
    }

    if (isSynchronizationQueued && syncState == kSyncStateOffline) setSyncState(kSyncStateSynchronizing);
    std::vector<Json::Value> results;
    checkBatch(reply, results);
    const bool answered = processCallbacks(request, results);
    if (!answered) {
        request->setProcessDelay(request->getProcessDelay() + 1);
        if (request->getMoveToEndOnBadResponseError()) queue->moveTopRequestToEnd();
    }
    proceedToNextRequest(answered);
}

void KZCloudConnector::proceedToNextRequest(bool succeeded)
{
    if (succeeded) {
        queue->removeTopRequest();
        pf::NotificationCenter::shared()->postNotification(kRequestSucceededNotification);
    }
    queue->setIsProcessing(false);
    processQueue();
}

void KZCloudConnector::checkBatch(const Json::Value& reply, std::vector<Json::Value>& results)
{
    results.clear();
    const Json::Value& type = member(reply, "type");
    const Json::Value& method = member(reply, "method");
    const Json::Value& list = member(reply, "results");
    if (type.isString() && type.asString() == "call" && method.isString() && method.asString() == "batch" &&
        list.isArray() && !hasMember(reply, "error")) {
        for (const Json::Value& result : list)
            results.push_back(result);
        return;
    }
    results.push_back(reply);
}

void KZCloudConnector::deliverResult(KZCloudCall& call, const Json::Value& result)
{
    const std::string method = call.getMethod();
    if (hasMember(result, "error")) {
        const Json::Value& code = member(result["error"], "code");
        if (!code.isInt()) {
            log("KZCloudConnector: an error reply for %s carries no readable code", method.c_str());
            return;
        }
        switch (code.asInt()) {
        case 6:
            call.markAsDone();
            if (s_isLogEnabled) log("Callback cancelled due to missing method name.");
            break;
        case 7:
            call.markAsDone();
            if (s_isLogEnabled) log("Callback cancelled due to unknown method: %s.", method.c_str());
            break;
        case 8:
            call.markAsDone();
            if (s_isLogEnabled) log("Callback cancelled due to missing argument for method: %s.", method.c_str());
            break;
        case 9:
            if (s_isLogEnabled) log("Session closed due to invalid cloud token.");
            token.reset();
            break;
        case 10:
            if (s_isLogEnabled) log("%s callback cancelled due to invalid FB token.", method.c_str());
            pf::NotificationCenter::shared()->postNotification(kFBTokenInvalidNotification, pf::String::create(method));
            call.markAsDone();
            break;
        default:
            break;
        }
        return;
    }

    std::string text;
    KZSecureJSONDocument::getValueAsString(result, text, false);
    // Marked first and run from a copy: the callback may queue requests
    // or change identities, which touches this request's calls.
    const KZCloudCallback callback = call.getCallback();
    call.markAsDone();
    callback.execute(&text);
}

bool KZCloudConnector::processCallbacks(KZCloudRequest* request, const std::vector<Json::Value>& results)
{
    std::vector<KZCloudCall>& calls = request->getCalls();
    // The calls as the batch numbered them when it was sent; for a request
    // not sent from here, those not done, in order.
    std::vector<std::size_t> numbered;
    if (request == numberedRequest) {
        numbered.swap(numberedCalls);
    } else {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (!calls[i].getIsDone()) numbered.push_back(i);
    }
    // The calls done are erased below: the numbering is good for one reply.
    numberedRequest = nullptr;
    numberedCalls.clear();
    const bool byId = numbered.size() > 1 && !results.empty() &&
                      std::all_of(results.begin(), results.end(), [](const Json::Value& result) {
                          const Json::Value& id = member(result, "id");
                          return (id.type() == Json::intValue || id.type() == Json::uintValue) && id.isInt();
                      });

    if (byId) {
        // A service that reorders, doubles or drops results still gives each
        // call its own; a call left without one stays active.
        std::vector<bool> answered(numbered.size(), false);
        for (const Json::Value& result : results) {
            const int id = result["id"].asInt();
            if (id < 0 || static_cast<std::size_t>(id) >= numbered.size()) {
                log("KZCloudConnector: a batch result for id %d names no call of the batch; ignored", id);
                continue;
            }
            if (answered[static_cast<std::size_t>(id)]) {
                log("KZCloudConnector: a second batch result for id %d is ignored", id);
                continue;
            }
            answered[static_cast<std::size_t>(id)] = true;
            KZCloudCall& call = calls[numbered[static_cast<std::size_t>(id)]];
            // An earlier callback may have cancelled it (a new identity drops volatile calls).
            if (!call.getIsDone()) deliverResult(call, result);
        }
    } else {
        std::size_t next = 0;
        for (std::size_t i = 0; i < calls.size() && next < results.size(); ++i) {
            if (calls[i].getIsDone()) continue;
            deliverResult(calls[i], results[next++]);
        }
    }

    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const KZCloudCall& call) { return call.getIsDone(); }),
                calls.end());
    return calls.empty();
}

// --- Session ---

void KZCloudConnector::sessionAuth()
{
    if (token || !userDataDocument) return;
    Json::Value params(Json::objectValue);
    params["key"] = apiKey;
    params["vapi"] = apiVersion;
    params["device"] = userDataDocument->getDevice();
    params["nid"] = userDataDocument->getNID();
    KZCloudCall call("", params, KZCloudCallback(this, cloud_callback_selector(KZCloudConnector::sessionAuthCallback)));
    call.setType(KZCloudCall::kCallTypeSessionAuth);

    KZCloudRequest request(KZCloudRequest::kRequestTypeSessionAuth);
    request.setMoveToEndOnHTTPError(false);
    request.setMoveToEndOnBadResponseError(false);
    request.setMoveToEndOnResponseParsingError(false);
    request.setProcessDelay(0);
    request.addCall(call);
    addRequestFront(request, false);
}

void KZCloudConnector::sessionAuthCallback(void* reply)
{
    Json::Value root;
    if (!parseReply(reply, root)) return;

    token.reset();
    const Json::Value& newToken = member(root, "token");
    if (newToken.isString()) {
        token = std::make_unique<std::string>(newToken.asString());
    } else if (s_isLogEnabled) {
        std::printf("KZCloudConnector: the auth reply holds no session token\n");
    }

    const Json::Value& auid = member(root, "auid");
    if (!auid.isString() || !userDataDocument || auid.asString() == userDataDocument->getAUID()) return;
    const std::string newAUID = auid.asString();
    KZSharedInfos::setAUID(newAUID);
    userDataDocument->setAUID(newAUID);
    userDataDocument->save(false);
    pf::NotificationCenter::shared()->postNotification(kAUIDDidChangeNotification, pf::String::create(newAUID));
}

void KZCloudConnector::queueSessionReAuth()
{
    queue->markVolatileCallsAsDone();
    KZCloudRequest request(KZCloudRequest::kRequestTypeSessionReAuth);
    request.setProcessDelay(0);
    addRequestBack(request, true);
}

void KZCloudConnector::sessionReAuth()
{
    queue->removeAllRequestsWithoutActiveCalls();
    token.reset();
    isInConflict = false;
    isSynchronizationQueued = false;
    setSyncState(kSyncStateIdle);
    const char* pushToken = KZNotification::sharedManager()->getToken();
    if (pushToken && *pushToken) sendRemoteNotificationToken(pf::String::create(pushToken));
    synchronize(false);
}

void KZCloudConnector::checkForNIDChange(pf::Ref* object)
{
    auto* infos = dynamic_cast<pf::Dictionary*>(object);
    if (!infos) return;
    auto* nid = dynamic_cast<pf::String*>(infos->objectForKey("id"));
    if (!nid || !userDataDocument || nid->getString() == userDataDocument->getNID()) return;

    if (auto* device = dynamic_cast<pf::String*>(infos->objectForKey("device"))) {
        const std::string current = KZSharedInfos::getDevice();
        KZSharedInfos::setPreviousDevice(current);
        userDataDocument->setPreviousDevice(current);
        if (current == "facebook") {
            const std::string previousFBID = KZSharedInfos::getNID();
            KZSharedInfos::setPreviousFBID(previousFBID);
            userDataDocument->setPreviousFBID(previousFBID);
        }
        KZSharedInfos::setDevice(device->getString());
        userDataDocument->setDevice(device->getString());
    }
    if (auto* name = dynamic_cast<pf::String*>(infos->objectForKey("name")))
        userDataDocument->setUserName(name->getString());

    KZSharedInfos::setNID(nid->getString());
    userDataDocument->setNID(nid->getString());
    userDataDocument->save(false);
    queueSessionReAuth();
}

void KZCloudConnector::sendRemoteNotificationToken(pf::Ref* object)
{
    auto* pushToken = dynamic_cast<pf::String*>(object);
    if (!pushToken) return;
    addRequestBack(createRequest(setNotificationToken(pushToken->getString()), false), true);
}

void KZCloudConnector::networkStatusChanged(pf::Ref*)
{
    if (isSynchronizationQueued) return;
    const bool connected = KZNetworkManager::getIsConnectedToNetwork();
    if (!connected && syncState != kSyncStateOffline) {
        setSyncState(kSyncStateOffline);
    } else if (connected && syncState == kSyncStateOffline) {
        setSyncState(kSyncStateIdle);
    }
}

// --- Save synchronisation ---

void KZCloudConnector::synchronize(bool force)
{
    const bool allowed = !isFacebookSyncOnly || KZSharedInfos::getDevice() == "facebook";
    if (isInConflict) {
        showConflictPopup();
        return;
    }
    if (isSynchronizationQueued) {
        setSyncState(kSyncStateSynchronizing);
        return;
    }
    if (!allowed) return;
    if (!userDataDocument) {
        log("KZCloudConnector: nothing to synchronise before the user-data document is set");
        return;
    }
    isSynchronizationQueued = true;
    setSyncState(kSyncStateSynchronizing);
    const KZCloudCall call =
        force ? checkSaveStatus(-1, -1)
              : checkSaveStatus(userDataDocument->getCloudUniqueID(), userDataDocument->getCloudVersion());
    addRequestFront(createRequest(call, false), true);
}

void KZCloudConnector::doPush()
{
    if (!userDataDocument) {
        log("KZCloudConnector: nothing to push before the user-data document is set");
        return;
    }
    std::string data;
    KZSecureJSONDocument::getValueAsString(
        member(userDataDocument->getDocument(), KZCloudUserDataDocument::kUserDataKey), data, false);
    KZCloudRequest request = createRequest(pushData(data, userDataDocument->getCloudVersion()), false);
    request.setProcessDelay(1);
    addRequestBack(request, true);
}

void KZCloudConnector::checkSaveStatusCallback(void* reply)
{
    Json::Value root;
    if (!parseReply(reply, root) || !isCallReply(root)) return;
    const Json::Value& results = root["results"];
    if (!results.isString()) return;
    const std::string status = results.asString();
    if (status == "PULL") {
        addRequestBack(createRequest(pullData(), false), true);
    } else if (status == "PUSH") {
        doPush();
    } else if (status == "SYNC") {
        isSynchronizationQueued = false;
        setSyncState(kSyncStateIdle);
    } else if (status == "CONFLICT") {
        isInConflict = true;
        addRequestBack(createRequest(pullData(), false), true);
    } else {
        log("KZCloudConnector: unknown save status %s", status.c_str());
    }
}

void KZCloudConnector::pushDataCallback(void* reply)
{
    Json::Value root;
    if (parseReply(reply, root) && isCallReply(root)) {
        const Json::Value& results = root["results"];
        const Json::Value& uniqueID = member(results, "UI");
        const Json::Value& version = member(results, "V");
        if (uniqueID.isInt() && version.isInt() && userDataDocument) {
            userDataDocument->setCloudUniqueID(uniqueID.asInt());
            userDataDocument->setCloudVersion(version.asInt());
            userDataDocument->save(false);
        }
    }
    isSynchronizationQueued = false;
    setSyncState(kSyncStateIdle);
}

void KZCloudConnector::pullDataCallback(void* reply)
{
    Json::Value root;
    if (!parseReply(reply, root) || !isCallReply(root)) return;
    const Json::Value& results = root["results"];
    if (!member(results, "data").isObject() || !member(results, "UI").isInt() || !member(results, "V").isInt()) {
        log("KZCloudConnector: a pull reply without data, UI and V is ignored");
        return;
    }
    lastPulledCloudResultsDocument = results;
    if (isInConflict) {
        chooseConflictSolverStrategy();
        return;
    }
    if (!userDataDocument) return;
    replaceUserDataWithPulled(results);
    userDataDocument->save(false);
    pf::NotificationCenter::shared()->postNotification(kUserDataDidPullNotification);
    isSynchronizationQueued = false;
    setSyncState(kSyncStateIdle);
}

void KZCloudConnector::replaceUserDataWithPulled(const Json::Value& results)
{
    Json::Value& root = userDataDocument->getDocument();
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    root[KZCloudUserDataDocument::kUserDataKey] = results["data"];
    userDataDocument->setCloudUniqueID(results["UI"].asInt());
    userDataDocument->setCloudVersion(results["V"].asInt());
}

void KZCloudConnector::chooseConflictSolverStrategy()
{
    const bool onFacebook = KZSharedInfos::getDevice() == "facebook";
    const std::string& previousDevice = KZSharedInfos::getPreviousDevice();
    const std::string& previousFBID = KZSharedInfos::getPreviousFBID();
    const std::string& nid = KZSharedInfos::getNID();

    int strategy = 2;
    bool askDelegate = false;
    if (onFacebook && previousFBID.empty()) {
        askDelegate = true; // a first social login
    } else if (previousDevice == "facebook" && !onFacebook) {
        strategy = 0; // logged out: the local save wins
    } else if (onFacebook && nid == previousFBID) {
        askDelegate = true; // the same social account as before
    } else if (!onFacebook && previousFBID.empty() && previousDevice.empty()) {
        askDelegate = true; // a device identity that never had another
    }
    if (askDelegate && delegate) strategy = delegate->chooseConflictSolverStrategy();

    switch (strategy) {
    case 0:
        useLocalDataToSolveConflict();
        break;
    case 1:
        useDistantDataToSolveConflict();
        break;
    case 2:
        showConflictPopup();
        break;
    default:
        log("KZCloudConnector: conflict strategy %d solves nothing", strategy);
        break;
    }
}

void KZCloudConnector::showConflictPopup()
{
    if (!canShowConflictPopup || KZCloudConflictPopup::getIsPopupDisplayed() || !conflictPopup) return;
    if (popupDisplayTarget) {
        popupDisplayTarget->addChild(conflictPopup);
        return;
    }
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!scene) {
        log("KZCloudConnector: no scene to show the conflict popup in");
        return;
    }
    scene->addChild(conflictPopup, kPopupZOrder);
}

void KZCloudConnector::useLocalDataToSolveConflict(pf::Ref*)
{
    doPush();
    isInConflict = false;
    finalizeSynchronization();
}

void KZCloudConnector::useDistantDataToSolveConflict(pf::Ref*)
{
    const Json::Value& pulled = lastPulledCloudResultsDocument;
    if (!userDataDocument || !member(pulled, "data").isObject() || !member(pulled, "UI").isInt() ||
        !member(pulled, "V").isInt()) {
        // The popup can be answered before the cloud's copy has arrived;
        // installing nothing would wipe the local save.
        log("KZCloudConnector: no cloud save to use yet, the conflict stays open");
        finalizeSynchronization();
        return;
    }
    replaceUserDataWithPulled(pulled);
    userDataDocument->save(false);
    pf::NotificationCenter::shared()->postNotification(kUserDataDidPullNotification);
    isInConflict = false;
    finalizeSynchronization();
}

void KZCloudConnector::finalizeSynchronization(pf::Ref*)
{
    isSynchronizationQueued = false;
    setSyncState(kSyncStateIdle);
}

KZCloudCall KZCloudConnector::checkSaveStatus(int uniqueID, int version)
{
    Json::Value params(Json::objectValue);
    params["UIl"] = uniqueID;
    params["Vl"] = version;
    return makeCall("checkSaveStatus", params, cloud_callback_selector(KZCloudConnector::checkSaveStatusCallback),
                    KZCloudCall::kCallTypeSync, true, false);
}

KZCloudCall KZCloudConnector::pushData(const std::string& data, int version)
{
    Json::Value params(Json::objectValue);
    params["data"] = data;
    params["Vl"] = version;
    return makeCall("pushData", params, cloud_callback_selector(KZCloudConnector::pushDataCallback),
                    KZCloudCall::kCallTypeSync, false, false);
}

KZCloudCall KZCloudConnector::pullData()
{
    return makeCall("pullData", Json::Value(Json::objectValue),
                    cloud_callback_selector(KZCloudConnector::pullDataCallback), KZCloudCall::kCallTypeSync, true,
                    false);
}

// --- Service calls ---

KZCloudCall KZCloudConnector::makeCall(const char* method, const Json::Value& params, SEL_CloudCallback callback,
                                       KZCloudCall::CallType type, bool isVolatile, bool isSaved)
{
    KZCloudCall call(method, params, KZCloudCallback(this, callback));
    call.setType(type);
    call.setIsVolatile(isVolatile);
    call.setIsSaved(isSaved);
    return call;
}

KZCloudCall KZCloudConnector::getConfig()
{
    return makeCall("getConfig", Json::Value(Json::objectValue),
                    cloud_callback_selector(KZCloudConnector::getConfigCallback), KZCloudCall::kCallTypeRead, false,
                    false);
}

KZCloudCall KZCloudConnector::getFriends(const std::string& accessToken, const std::string& fields)
{
    Json::Value params(Json::objectValue);
    params["accessToken"] = accessToken;
    params["fields"] = fields;
    return makeCall("getFriends", params, cloud_callback_selector(KZCloudConnector::getFriendsCallback),
                    KZCloudCall::kCallTypeRead, false, false);
}

KZCloudCall KZCloudConnector::setNotificationToken(const std::string& notificationToken)
{
    Json::Value params(Json::objectValue);
    params["notificationToken"] = notificationToken;
    return makeCall("setNotificationToken", params,
                    cloud_callback_selector(KZCloudConnector::setNotificationTokenCallback),
                    KZCloudCall::kCallTypeWrite, true, false);
}

KZCloudCall KZCloudConnector::setAction(const std::string& type, const std::string& data)
{
    Json::Value params(Json::objectValue);
    params["type"] = type;
    params["data"] = data;
    return makeCall("setAction", params, cloud_callback_selector(KZCloudConnector::setActionCallback),
                    KZCloudCall::kCallTypeWrite, true, true);
}

KZCloudCall KZCloudConnector::setInbox(const std::string& auid, const std::string& data)
{
    Json::Value params(Json::objectValue);
    params["auid"] = auid;
    params["data"] = data;
    return makeCall("setInbox", params, cloud_callback_selector(KZCloudConnector::setInboxCallback),
                    KZCloudCall::kCallTypeWrite, true, true);
}

KZCloudCall KZCloudConnector::getInbox()
{
    return makeCall("getInbox", Json::Value(Json::objectValue),
                    cloud_callback_selector(KZCloudConnector::getInboxCallback), KZCloudCall::kCallTypeRead, true,
                    false);
}

KZCloudCall KZCloudConnector::deleteInbox(int index)
{
    Json::Value params(Json::objectValue);
    params["index"] = index;
    return makeCall("deleteInbox", params, cloud_callback_selector(KZCloudConnector::deleteInboxCallback),
                    KZCloudCall::kCallTypeWrite, true, true);
}

KZCloudCall KZCloudConnector::sendNotification(const std::string& auid, const std::string& message,
                                               const std::string& type)
{
    Json::Value params(Json::objectValue);
    params["auid"] = auid;
    params["message"] = message;
    params["type"] = type;
    return makeCall("sendNotification", params, cloud_callback_selector(KZCloudConnector::sendNotificationCallback),
                    KZCloudCall::kCallTypeWrite, true, true);
}

KZCloudCall KZCloudConnector::sendFacebookNotification(const std::string& fbuid, const std::string& message,
                                                       const std::string& type)
{
    Json::Value params(Json::objectValue);
    params["fbuid"] = fbuid;
    params["message"] = message;
    params["type"] = type;
    return makeCall("sendFacebookNotification", params,
                    cloud_callback_selector(KZCloudConnector::sendFacebookNotificationCallback),
                    KZCloudCall::kCallTypeWrite, true, true);
}

KZCloudCall KZCloudConnector::sendOpenGraph(const std::string& accessToken, const std::string& action,
                                            const std::string& object, const std::string& data,
                                            const std::string& options)
{
    Json::Value params(Json::objectValue);
    params["accessToken"] = accessToken;
    params["action"] = action;
    params["object"] = object;
    params["data"] = data;
    if (!options.empty()) params["options"] = options;
    return makeCall("sendOpenGraph", params, cloud_callback_selector(KZCloudConnector::sendOpenGraphCallback),
                    KZCloudCall::kCallTypeWrite, true, false);
}

KZCloudCall KZCloudConnector::setCRM(const std::string& data, const char* fbToken)
{
    Json::Value params(Json::objectValue);
    params["data"] = data;
    if (fbToken) params["fbToken"] = fbToken;
    return makeCall("setCRM", params, cloud_callback_selector(KZCloudConnector::setCRMCallback),
                    KZCloudCall::kCallTypeWrite, true, true);
}

KZCloudCall KZCloudConnector::resolveConflict()
{
    return makeCall("resolveConflict", Json::Value(Json::objectValue),
                    cloud_callback_selector(KZCloudConnector::resolveConflictCallback), KZCloudCall::kCallTypeSync,
                    true, false);
}

KZCloudCall KZCloudConnector::resetVersion()
{
    return makeCall("resetVersion", Json::Value(Json::objectValue),
                    cloud_callback_selector(KZCloudConnector::resetVersionCallback), KZCloudCall::kCallTypeSync, true,
                    false);
}

KZCloudCall KZCloudConnector::getAppleRates(const char* currency)
{
    Json::Value params(Json::objectValue);
    if (currency) params["currency"] = currency;
    return makeCall("getAppleRates", params, cloud_callback_selector(KZCloudConnector::getAppleRatesCallback),
                    KZCloudCall::kCallTypeRead, true, false);
}

KZCloudCall KZCloudConnector::getEuroRates(const char* currency, const char* date)
{
    Json::Value params(Json::objectValue);
    if (currency) {
        params["currency"] = currency;
        if (date) params["date"] = date;
    }
    return makeCall("getEuroRates", params, cloud_callback_selector(KZCloudConnector::getEuroRatesCallback),
                    KZCloudCall::kCallTypeRead, true, false);
}

KZCloudCall KZCloudConnector::getHistory()
{
    Json::Value params(Json::objectValue);
    params["appid"] = appId;
    return makeCall("getHistory", params, cloud_callback_selector(KZCloudConnector::getHistoryCallback),
                    KZCloudCall::kCallTypeRead, true, false);
}

KZCloudCall KZCloudConnector::setMyScore(int score)
{
    Json::Value params(Json::objectValue);
    params["score"] = score;
    return makeCall("setMyScore", params, cloud_callback_selector(KZCloudConnector::setMyScoreCallback),
                    KZCloudCall::kCallTypeWrite, true, true);
}

void KZCloudConnector::getRates(const char* currency)
{
    addRequestBack(createRequest(getAppleRates(currency), false), true);
    addRequestBack(createRequest(getEuroRates(currency, nullptr), false), true);
}

// The replies of these calls are not read; subclasses override what they need.
void KZCloudConnector::getConfigCallback(void*) {}
void KZCloudConnector::getFriendsCallback(void*) {}
void KZCloudConnector::setNotificationTokenCallback(void*) {}
void KZCloudConnector::setActionCallback(void*) {}
void KZCloudConnector::setInboxCallback(void*) {}
void KZCloudConnector::getInboxCallback(void*) {}
void KZCloudConnector::deleteInboxCallback(void*) {}
void KZCloudConnector::sendNotificationCallback(void*) {}
void KZCloudConnector::sendFacebookNotificationCallback(void*) {}
void KZCloudConnector::sendOpenGraphCallback(void*) {}
void KZCloudConnector::setCRMCallback(void*) {}
void KZCloudConnector::resetVersionCallback(void*) {}
void KZCloudConnector::setMyScoreCallback(void*) {}
void KZCloudConnector::resolveConflictCallback(void*) {}

namespace {

// A missing rate reads as 0; one that is no number posts nothing.
bool readRate(void* reply, const char* key, float& rate)
{
    Json::Value root;
    if (!parseReply(reply, root)) return false;
    const Json::Value& value = member(member(root, "results"), key);
    if (value.isNull()) {
        rate = 0.0f;
        return true;
    }
    if (!value.isNumeric()) {
        log("KZCloudConnector: the rate %s is not a number", key);
        return false;
    }
    rate = value.asFloat();
    return true;
}

} // namespace

void KZCloudConnector::getAppleRatesCallback(void* reply)
{
    float rate = 0.0f;
    if (readRate(reply, "apple_rate", rate))
        pf::NotificationCenter::shared()->postNotification(kGetAppleRatesReceivedNotification, pf::Float::create(rate));
}

void KZCloudConnector::getEuroRatesCallback(void* reply)
{
    float rate = 0.0f;
    if (readRate(reply, "currency", rate))
        pf::NotificationCenter::shared()->postNotification(kGetEuroRatesReceivedNotification, pf::Float::create(rate));
}

void KZCloudConnector::getHistoryCallback(void* reply)
{
    Json::Value root;
    if (!parseReply(reply, root)) return;
    const Json::Value& results = member(root, "results");
    log("============ CLOUD HISTORY ===============");
    log("appid: %i\nUIs: %i\nVs: %i", intOr(member(results, "appid"), 0), intOr(member(results, "UIs"), 0),
        intOr(member(results, "Vs"), 0));
    const Json::Value& history = member(results, "history");
    if (history.isArray())
        for (const Json::Value& entry : history)
            log("\tUIs: %i, Vs: %i", intOr(member(entry, "UIl"), 0), intOr(member(entry, "Vl"), 0));
    log("==========================================");
}

} // namespace kz
