#pragma once
// The unit the cloud request queue keeps and sends as one form POST: calls in
// the order added, where a failed request goes in the queue, its signing
// stamp and how long it waits after the previous reply. Handled as a value:
// the queue copies requests in and out.

#include "cloud/KZCloudCall.h"

#include "pf/base/Ref.h"

#include <string>
#include <vector>

namespace kz {

class KZCloudRequest : public pf::Ref {
public:
    enum RequestType {
        kRequestTypeSessionAuth = 0,
        kRequestTypeSessionReAuth = 1,
        kRequestTypeCalls = 2,
    };

    explicit KZCloudRequest(RequestType type);
    KZCloudRequest(const KZCloudRequest& other);
    KZCloudRequest& operator=(const KZCloudRequest& other);
    ~KZCloudRequest() override;

    virtual RequestType getType() const;
    virtual bool getIsSaved() const;
    virtual void setIsSaved(bool isSaved);
    virtual bool getMoveToEndOnHTTPError() const;
    virtual void setMoveToEndOnHTTPError(bool move);
    virtual bool getMoveToEndOnBadResponseError() const;
    virtual void setMoveToEndOnBadResponseError(bool move);
    virtual bool getMoveToEndOnResponseParsingError() const;
    virtual void setMoveToEndOnResponseParsingError(bool move);
    virtual std::vector<KZCloudCall>& getCalls();
    virtual int getRequestStamp() const;
    virtual void setRequestStamp(int stamp);
    virtual int getProcessDelay() const;
    virtual void setProcessDelay(int seconds);

    const std::vector<KZCloudCall>& getCalls() const { return calls; }

    void addCall(const KZCloudCall& call);
    int getActiveCallsCount() const;
    bool isBatch() const;

    // False, with the text untouched, when no call is active.
    bool getFormattedRequestData(std::string& out) const;
    // "method=batch&batch=" and the escaped JSON array of the active calls.
    void makeFormattedBatchRequest(std::string& out) const;

    void markVolatileCallsAsDone();
    // Marks the active calls of that method done; returns how many.
    int markCallsAsDoneForMethodNamed(const std::string& name);

private:
    RequestType type;
    bool isSaved = false;
    bool moveToEndOnHTTPError = true;
    bool moveToEndOnBadResponseError = true;
    bool moveToEndOnResponseParsingError = true;
    std::vector<KZCloudCall> calls;
    int requestStamp = 0;
    int processDelay = 1;
};

} // namespace kz
