#pragma once
// The cloud client's ordered list of requests and its signed copy on disk:
// requests marked saved survive a restart (every change that touches one
// rewrites the file). It hands out the signing stamps and never lets a new
// top request overtake a session request or the request in flight.

#include "cloud/KZCloudRequest.h"

#include <list>
#include <memory>
#include <string>

namespace kz {

class KZSecureJSONDocument;

class KZCloudRequestQueue final {
public:
    KZCloudRequestQueue(const std::string& fileName, const std::string& fileKey);
    ~KZCloudRequestQueue();

    KZCloudRequestQueue(const KZCloudRequestQueue&) = delete;
    KZCloudRequestQueue& operator=(const KZCloudRequestQueue&) = delete;

    virtual bool getIsProcessing() const;
    virtual bool getIsPaused() const;
    virtual int getLastCallStamp() const;

    // Set and cleared by the cloud client around a request in flight.
    void setIsProcessing(bool processing) { isProcessing = processing; }

    // False when there is no file.
    bool load();
    bool save();

    // The request to send next, stamped; null while processing or paused or
    // when empty. Valid until that request is removed or moved.
    KZCloudRequest* getTopRequest();
    bool removeTopRequest();
    void moveTopRequestToEnd();
    void addRequestAtEnd(const KZCloudRequest& request);
    // First, or second when the first is a session request or in flight.
    void addRequestOnTop(const KZCloudRequest& request);

    void markVolatileCallsAsDone();
    void removeAllRequestsWithoutActiveCalls();
    bool canProceedToNextRequest() const;
    int getSize() const;
    int markCallsAsDoneForMethodNamed(const std::string& name);

    // In queue order; for the cloud client and tests.
    const std::list<KZCloudRequest>& getRequests() const { return requests; }

private:
    bool isProcessing = false;
    bool isPaused = false;
    int lastCallStamp;
    // A list, so the request in flight keeps its address while others are
    // inserted around it.
    std::list<KZCloudRequest> requests;
    std::unique_ptr<KZSecureJSONDocument> document;
};

} // namespace kz
