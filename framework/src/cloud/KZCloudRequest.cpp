/*
 * Turns the calls of one request into the text of a form POST and tracks which of them still need
 * an answer. Calls marked done stay in the vector and are skipped, so the active ones are counted
 * afresh each time and the text can change shape between two sends. A single active call formats
 * itself; several go out together as a JSON array.
 */
#include "KZCloudRequest.h"

#include "KZSecureJSONDocument.h"
#include "KZStringUtils.h"

namespace kz {

KZCloudRequest::KZCloudRequest(RequestType type) : type(type) {}

// The reference count is the copy's own: only the fields travel.
KZCloudRequest::KZCloudRequest(const KZCloudRequest& other)
    : pf::Ref(), type(other.type), isSaved(other.isSaved), moveToEndOnHTTPError(other.moveToEndOnHTTPError),
      moveToEndOnBadResponseError(other.moveToEndOnBadResponseError),
      moveToEndOnResponseParsingError(other.moveToEndOnResponseParsingError), calls(other.calls),
      requestStamp(other.requestStamp), processDelay(other.processDelay)
{
}

// The base class is left out on purpose, so the target keeps its own reference count. A new field
// has to be added both here and in the copy constructor, or it is lost when the queue copies the
// request.
KZCloudRequest& KZCloudRequest::operator=(const KZCloudRequest& other)
{
    if (this == &other) return *this;
    type = other.type;
    isSaved = other.isSaved;
    moveToEndOnHTTPError = other.moveToEndOnHTTPError;
    moveToEndOnBadResponseError = other.moveToEndOnBadResponseError;
    moveToEndOnResponseParsingError = other.moveToEndOnResponseParsingError;
    calls = other.calls;
    requestStamp = other.requestStamp;
    processDelay = other.processDelay;
    return *this;
}

KZCloudRequest::~KZCloudRequest() = default;

KZCloudRequest::RequestType KZCloudRequest::getType() const
{
    return type;
}

bool KZCloudRequest::getIsSaved() const
{
    return isSaved;
}

void KZCloudRequest::setIsSaved(bool value)
{
    isSaved = value;
}

bool KZCloudRequest::getMoveToEndOnHTTPError() const
{
    return moveToEndOnHTTPError;
}

void KZCloudRequest::setMoveToEndOnHTTPError(bool move)
{
    moveToEndOnHTTPError = move;
}

bool KZCloudRequest::getMoveToEndOnBadResponseError() const
{
    return moveToEndOnBadResponseError;
}

void KZCloudRequest::setMoveToEndOnBadResponseError(bool move)
{
    moveToEndOnBadResponseError = move;
}

bool KZCloudRequest::getMoveToEndOnResponseParsingError() const
{
    return moveToEndOnResponseParsingError;
}

void KZCloudRequest::setMoveToEndOnResponseParsingError(bool move)
{
    moveToEndOnResponseParsingError = move;
}

// Gives the live vector, so marks made through it count for this request but not for copies taken
// earlier. An addCall may move the elements and invalidate references to them.
std::vector<KZCloudCall>& KZCloudRequest::getCalls()
{
    return calls;
}

int KZCloudRequest::getRequestStamp() const
{
    return requestStamp;
}

void KZCloudRequest::setRequestStamp(int stamp)
{
    requestStamp = stamp;
}

int KZCloudRequest::getProcessDelay() const
{
    return processDelay;
}

void KZCloudRequest::setProcessDelay(int seconds)
{
    processDelay = seconds;
}

// Leaves the request's own saved flag alone. The queue writes a call to its file only when both
// the request and the call are flagged as saved.
void KZCloudRequest::addCall(const KZCloudCall& call)
{
    calls.push_back(call);
}

int KZCloudRequest::getActiveCallsCount() const
{
    int count = 0;
    for (const KZCloudCall& call : calls)
        if (!call.getIsDone()) ++count;
    return count;
}

// Depends on what is still active, not on how many calls were added: three calls with two done is
// no longer a batch.
bool KZCloudRequest::isBatch() const
{
    return getActiveCallsCount() > 1;
}

bool KZCloudRequest::getFormattedRequestData(std::string& out) const
{
    const int active = getActiveCallsCount();
    if (active == 0) return false;
    if (active > 1) {
        makeFormattedBatchRequest(out);
        return true;
    }
    // Exactly one call is active at this point, so the first one not done is the one to send.
    for (const KZCloudCall& call : calls) {
        if (call.getIsDone()) continue;
        out = call.convertParametersForSingleRequest();
        break;
    }
    return true;
}

void KZCloudRequest::makeFormattedBatchRequest(std::string& out) const
{
    Json::Value batch(Json::arrayValue);
    int id = 0;
    for (const KZCloudCall& call : calls) {
        if (call.getIsDone()) continue;
        Json::Value object = call.convertParametersForBatchRequest();
        // Numbers the active calls only, so an id is not an index into the vector: with the first
        // of three calls done, the second gets 0 and the third gets 1. Whoever matches replies by
        // id must skip the done calls in the same way.
        object["id"] = id++;
        batch.append(object);
    }
    std::string text;
    KZSecureJSONDocument::getValueAsString(batch, text, false);
    // Escapes the JSON before the prefix is joined on, so that the prefix's own "&" and "=" still
    // separate the form fields.
    escapeValue(text);
    // Concatenated, not formatted into a bounded buffer: a large batch (a
    // whole save being pushed) must go out whole or the service could never
    // read it and the request would be retried for ever.
    out = "method=batch&batch=" + text;
}

void KZCloudRequest::markVolatileCallsAsDone()
{
    for (KZCloudCall& call : calls)
        if (call.getIsVolatile()) call.markAsDone();
}

// Tests for done before comparing names, so the result counts newly marked calls only; a repeat
// with the same name returns 0.
int KZCloudRequest::markCallsAsDoneForMethodNamed(const std::string& name)
{
    int marked = 0;
    for (KZCloudCall& call : calls) {
        if (call.getIsDone() || call.getMethod() != name) continue;
        call.markAsDone();
        ++marked;
    }
    return marked;
}

} // namespace kz
