/*
 * Holds the requests in sending order and mirrors the saved ones in a document file, so that they
 * outlive a restart. The client takes the front request with getTopRequest while the queue is
 * neither processing nor paused, then removes it or moves it to the end. Adding, removing or
 * moving a saved request rewrites the stored queue; marking calls done does not, and shows in the
 * file only at the next save.
 */
#include "KZCloudRequestQueue.h"

#include "KZFormat.h"
#include "KZSecureJSONDocument.h"
#include "cloud/KZCloudConnector.h"
#include "pf/platform/FileUtils.h"
#include "pf/system/Clock.h"

namespace kz {

namespace {

const char* const kQueueKey = "queue";
const char* const kHTTPErrorKey = "MoveToEndOnHTTPError";
const char* const kBadResponseKey = "MoveToEndOnBadResponseError";
const char* const kParsingErrorKey = "MoveToEndOnResponseParsingError";
const char* const kCallsKey = "calls";
const char* const kMethodKey = "method";
const char* const kParamsKey = "params";
const char* const kTypeKey = "type";

// The file is local but may have been edited: every member is read only when
// it has the kind written, anything else reads as its default.
bool readFlag(const Json::Value& object, const char* key)
{
    // The const lookup yields a null value for a missing key and inserts nothing. A missing flag
    // therefore reads as false, although a newly made request starts with all three flags true.
    const Json::Value& value = object[key];
    return value.isBool() && value.asBool();
}

} // namespace

// Stamps start at the current time in seconds and grow by one per request handed out. A later run
// thus starts above the earlier stamps, provided the clock was not set back and fewer than one
// request per second went out on average.
KZCloudRequestQueue::KZCloudRequestQueue(const std::string& fileName, const std::string& fileKey)
    : lastCallStamp(static_cast<int>(pf::sys::time(nullptr))),
      document(std::make_unique<KZSecureJSONDocument>(fileName, pf::FileUtils::shared()->getWritablePath(), fileKey))
{
    document->setIsDataSavedAsBinary(true);
}

KZCloudRequestQueue::~KZCloudRequestQueue() = default;

bool KZCloudRequestQueue::getIsProcessing() const
{
    return isProcessing;
}

bool KZCloudRequestQueue::getIsPaused() const
{
    return isPaused;
}

int KZCloudRequestQueue::getLastCallStamp() const
{
    return lastCallStamp;
}

// Returns false only when the document itself fails to load; unusable content still returns true,
// with an empty queue. Requests are appended to those already held, so a second load would
// duplicate them.
bool KZCloudRequestQueue::load()
{
    if (!document->load()) return false;
    const bool logging = KZCloudConnector::getIsLogEnabled();
    Json::Value& root = document->getDocument();
    // The order of the tests matters: isMember may be asked only of an object. A missing queue
    // member is accepted and simply means that nothing was stored.
    const bool readable =
        !document->getIsUnreadable() && root.isObject() && (!root.isMember(kQueueKey) || root[kQueueKey].isArray());
    if (!readable) {
        // Kept for a look, never replayed: the next save starts a new file.
        log("KZCloudRequestQueue: %s holds no queue; the queue starts empty", document->getFilePath().c_str());
        document->setUnreadableFileAside();
        root = Json::Value(Json::objectValue);
        return true;
    }
    const Json::Value& queue = root[kQueueKey];
    if (!queue.isArray()) return true;

    int requestNumber = 0;
    for (const Json::Value& stored : queue) {
        if (!stored.isObject()) continue;
        KZCloudRequest request(KZCloudRequest::kRequestTypeCalls);
        // The file holds neither this flag nor the request type. Without setting it here, the next
        // save would leave the restored request out.
        request.setIsSaved(true);
        request.setMoveToEndOnHTTPError(readFlag(stored, kHTTPErrorKey));
        request.setMoveToEndOnBadResponseError(readFlag(stored, kBadResponseKey));
        request.setMoveToEndOnResponseParsingError(readFlag(stored, kParsingErrorKey));
        request.setRequestStamp(0);
        request.setProcessDelay(1);
        if (logging) {
            log("Request #%i", ++requestNumber);
            log("\tMoveToEndOnHTTPError:%s", boolToString(request.getMoveToEndOnHTTPError()));
            log("\tMoveToEndOnBadResponseError:%s", boolToString(request.getMoveToEndOnBadResponseError()));
            log("\tMoveToEndOnResponseParsingError:%s", boolToString(request.getMoveToEndOnResponseParsingError()));
        }

        const Json::Value& calls = stored[kCallsKey];
        if (calls.isArray()) {
            int callNumber = 0;
            for (const Json::Value& storedCall : calls) {
                if (!storedCall.isObject()) continue;
                const Json::Value& method = storedCall[kMethodKey];
                // A method of the wrong kind becomes an empty name and missing parameters become
                // null; the call is still added.
                KZCloudCall call(method.isString() ? method.asString() : std::string(), storedCall[kParamsKey]);
                call.setIsSaved(true);
                const Json::Value& type = storedCall[kTypeKey];
                if (type.isInt()) call.setType(static_cast<KZCloudCall::CallType>(type.asInt()));
                if (logging) {
                    log("\t\tCall #%i:", ++callNumber);
                    log("\t\tMethod: %s.", call.getMethod().c_str());
                    log("\t\tParameters:");
                }
                request.addCall(call);
            }
        }
        // A request whose calls were all unusable is dropped, since it would have nothing to send.
        if (!request.getCalls().empty()) requests.push_back(request);
    }
    return true;
}

// Rebuilds the stored queue from memory each time. Of three calls in a saved request, one done and
// one not flagged as saved, only the third is written, so answered calls are not sent again after
// a restart.
bool KZCloudRequestQueue::save()
{
    Json::Value queue(Json::arrayValue);
    for (const KZCloudRequest& request : requests) {
        if (!request.getIsSaved()) continue;
        Json::Value calls(Json::arrayValue);
        for (const KZCloudCall& call : request.getCalls()) {
            if (!call.getIsSaved() || call.getIsDone()) continue;
            Json::Value stored(Json::objectValue);
            stored[kMethodKey] = call.getMethod();
            stored[kParamsKey] = call.getParams();
            stored[kTypeKey] = static_cast<int>(call.getType());
            calls.append(stored);
        }
        // The request gets no entry in the file but stays in the list in memory.
        if (calls.empty()) continue;
        Json::Value object(Json::objectValue);
        object[kHTTPErrorKey] = request.getMoveToEndOnHTTPError();
        object[kBadResponseKey] = request.getMoveToEndOnBadResponseError();
        object[kParsingErrorKey] = request.getMoveToEndOnResponseParsingError();
        object[kCallsKey] = calls;
        queue.append(object);
    }
    Json::Value& root = document->getDocument();
    // A damaged file loads as a non-object; start the next file afresh.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    root[kQueueKey] = queue;
    return document->save();
}

// Drops leading requests that have no active call, except a session re-authentication, which may
// go out without one. The pointer names the list's own element and holds until that request is
// removed. Null means the queue is busy, paused or empty.
KZCloudRequest* KZCloudRequestQueue::getTopRequest()
{
    if (!canProceedToNextRequest()) return nullptr;
    while (!requests.empty()) {
        KZCloudRequest& top = requests.front();
        if (top.getActiveCallsCount() == 0 && top.getType() != KZCloudRequest::kRequestTypeSessionReAuth) {
            removeTopRequest();
            continue;
        }
        // Each handout takes a new stamp, so a retried request does not reuse its old one: with
        // the counter at 1000, the first try gets 1000 and the next handout 1001.
        top.setRequestStamp(lastCallStamp++);
        return &top;
    }
    return nullptr;
}

bool KZCloudRequestQueue::removeTopRequest()
{
    if (requests.empty()) return true;
    // Read before the pop, which destroys the request.
    const bool saved = requests.front().getIsSaved();
    requests.pop_front();
    if (saved) save();
    return true;
}

void KZCloudRequestQueue::moveTopRequestToEnd()
{
    if (requests.empty()) return;
    const bool saved = requests.front().getIsSaved();
    // splice keeps the element itself, so a pointer the client holds still
    // names the request at its new place.
    requests.splice(requests.end(), requests, requests.begin());
    // The order in the file must follow the move, or a restart would bring the request back at its
    // former place.
    if (saved) save();
}

void KZCloudRequestQueue::addRequestAtEnd(const KZCloudRequest& request)
{
    requests.push_back(request);
    if (request.getIsSaved()) save();
}

void KZCloudRequestQueue::addRequestOnTop(const KZCloudRequest& request)
{
    // A session request must keep its lead, and a front request being processed must stay in front
    // because removeTopRequest takes whatever is there. Adding B to a session request followed by
    // A gives session, B, A.
    if (!requests.empty() && (requests.front().getType() != KZCloudRequest::kRequestTypeCalls || isProcessing)) {
        requests.insert(std::next(requests.begin()), request);
    } else {
        requests.push_front(request);
    }
    if (request.getIsSaved()) save();
}

void KZCloudRequestQueue::markVolatileCallsAsDone()
{
    for (KZCloudRequest& request : requests)
        request.markVolatileCallsAsDone();
}

void KZCloudRequestQueue::removeAllRequestsWithoutActiveCalls()
{
    // Destroys the matching elements, the front one included, so a pointer from getTopRequest may
    // no longer be valid afterwards. The file is left as it was.
    requests.remove_if([](const KZCloudRequest& request) { return request.getActiveCallsCount() == 0; });
}

bool KZCloudRequestQueue::canProceedToNextRequest() const
{
    return !isProcessing && !isPaused;
}

int KZCloudRequestQueue::getSize() const
{
    return static_cast<int>(requests.size());
}

// Covers the front request too, even while it is being processed. Emptied requests stay in the
// list until getTopRequest or removeAllRequestsWithoutActiveCalls drops them.
int KZCloudRequestQueue::markCallsAsDoneForMethodNamed(const std::string& name)
{
    int marked = 0;
    for (KZCloudRequest& request : requests)
        marked += request.markCallsAsDoneForMethodNamed(name);
    return marked;
}

} // namespace kz
