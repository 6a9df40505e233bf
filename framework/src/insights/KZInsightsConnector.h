#pragma once
// Sends the queued analytics events to the maker's analytics service: a
// per-frame timer takes the leading run of events of one identity, posts it
// as one JSON batch and, on success, removes exactly the events of that batch.
// One connector, the active one, serves the whole process.

#include "insights/KZInsightsEvent.h"
#include "insights/KZInsightsEventQueue.h"

#include "pf/base/Ref.h"

#include <memory>
#include <string>

namespace kz {

class KZHTTPClient;
class KZHTTPResponse;

class KZInsightsConnector : public pf::Ref {
public:
    static constexpr const char* kQueueFileName = "insights.data";
    static constexpr const char* kPath = "/api";
    static constexpr const char* kDefaultEndpoint = "https://insights.invalid";
    static constexpr const char* kDefaultQueueKey = "kZi4";
    static constexpr float kDefaultDispatchDelay = 20.0f;
    static constexpr float kFirstDispatchDelay = 5.0f;
    static constexpr float kOfflineRetryDelay = 10.0f;

    // Loads the queue file and starts the per-frame timer (first attempt 5 s later).
    explicit KZInsightsConnector(int applicationId);
    ~KZInsightsConnector() override;
    // new + autorelease.
    static KZInsightsConnector* create(int applicationId);

    // Creates one with application id 0 when none is active.
    static KZInsightsConnector* getActiveConnector();
    // Retains the new one and releases the previous one.
    static void setActiveConnector(KZInsightsConnector* connector);

    void update(float dt) override;
    virtual int getApplicationId() const;
    virtual void setApplicationId(int applicationId);
    virtual float getDispatchDelay() const;
    virtual void setDispatchDelay(float delay);
    virtual KZInsightsEventQueue* getQueue();

    // Queues a copy, saved at once; false when the file was not written.
    bool addEvent(const KZInsightsEvent& event);

    // Traces of the connector and of its queue's loading; off at start.
    static void setIsLogEnabled(bool enabled);
    static bool getIsLogEnabled();

    // The analytics service's scheme and host ("/api" is added); a setting so
    // the service can move and tests can point it at a local server. Read at
    // each send.
    static void setEndpoint(const std::string& endpoint);
    static const std::string& getEndpoint();
    // The queue file's integrity key, read when a connector is made.
    static void setQueueKey(const std::string& key);
    static const std::string& getQueueKey();

    // The steps of one attempt: the network check, the send, the answer.
    void processQueue();
    void dispatch();
    void dispatchDone(KZHTTPClient* client, KZHTTPResponse* response);

    float getTimer() const { return m_timer; }
    bool getIsBusy() const { return m_isBusy; }

private:
    void endAttempt(float wait);

    int m_applicationId;
    float m_dispatchDelay = kDefaultDispatchDelay;
    std::unique_ptr<KZInsightsEventQueue> m_queue;
    float m_timer = kFirstDispatchDelay;
    bool m_isBusy = false;
};

} // namespace kz
