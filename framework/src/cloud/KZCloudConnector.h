#pragma once
// Client of the maker's cloud-save and social web service: keeps a session,
// sends the persistent queue's requests one at a time as signed form POSTs,
// hands each reply to its call's callback, keeps the local save in step with
// the service's copy and offers one builder per service call. Main thread
// only.

#include "cloud/KZCloudCall.h"
#include "cloud/KZCloudRequest.h"

#include "pf/base/Ref.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Node;
}

namespace kz {

class KZCloudConflictPopup;
class KZCloudConnectorDelegate;
class KZCloudRequestQueue;
class KZCloudUserDataDocument;
class KZHTTPClient;
class KZHTTPResponse;

class KZCloudConnector : public pf::Ref {
public:
    enum KZCloudConnectorArch {
        kArchDevelopment = 0,
        kArchPreProduction = 1,
        kArchProduction = 2,
    };

    enum SyncState {
        kSyncStateSynchronizing = 0,
        kSyncStateOffline = 1,
        kSyncStateIdle = 2,
    };

    static const char* const kSynchronizationStateChangedNotification;
    static const char* const kUserDataDidPullNotification;
    static const char* const kCheckForNIDChangeNotification;
    static const char* const kRequestSucceededNotification;
    static const char* const kRequestFailedNotification;
    static const char* const kFBTokenInvalidNotification;
    static const char* const kAUIDDidChangeNotification;
    static const char* const kGetAppleRatesReceivedNotification;
    static const char* const kGetEuroRatesReceivedNotification;

    static const char* const kDefaultAppPath;
    static const char* const kDefaultQueueFileName;
    static const char* const kDefaultQueueFileKey;

    // Needs the framework started. Loads the queue and processes it at once.
    KZCloudConnector(const std::string& appId, const std::string& apiKey, const std::string& apiVersion,
                     KZCloudConnectorArch arch, const std::string& appPath, const std::string& queueFileName,
                     const std::string& queueFileKey, bool isFacebookSyncOnly);
    ~KZCloudConnector() override;

    // The connector the game made active; null before.
    static KZCloudConnector* getActiveConnector();
    static void setIsLogEnabled(bool enabled);
    static bool getIsLogEnabled();

    // Adds the frame time to the time since the last reply, then processes.
    void update(float dt) override;

    virtual pf::Node* getPopupDisplayTarget() const;
    virtual void setPopupDisplayTarget(pf::Node* target);
    virtual KZCloudConnectorArch getArch() const;
    virtual const std::string& getAppPath() const;
    virtual const std::string& getAppId() const;
    // Never logged.
    virtual const std::string& getApiKey() const;
    virtual const std::string& getApiVersion() const;
    // Null without a session. Never logged.
    virtual const std::string* getToken() const;
    virtual const std::string& getAuthURL() const;
    virtual const std::string& getCallURL() const;
    virtual KZCloudRequestQueue* getqueue() const;
    virtual bool getIsSynchronizationQueued() const;
    virtual int getSyncState() const;
    virtual bool getIsInConflict() const;
    virtual bool getIsFacebookSyncOnly() const;
    virtual const Json::Value& getLastPulledCloudResultsDocument() const;
    virtual KZCloudUserDataDocument* getUserDataDocument() const;
    // Takes the document; null and the document already set are ignored.
    virtual void setUserDataDocument(KZCloudUserDataDocument* document);
    virtual float getTimeElapsedSinceLastRequest() const;
    virtual bool getCanShowConflictPopup() const;
    virtual void setCanShowConflictPopup(bool canShow);
    virtual KZCloudConflictPopup* getConflictPopup() const;
    virtual void setConflictPopup(KZCloudConflictPopup* popup);
    virtual KZCloudConnectorDelegate* getDelegate() const;
    // Not retained.
    virtual void setDelegate(KZCloudConnectorDelegate* delegate);

    // Queues a "pushData" of the local save.
    virtual void doPush();

    // Reply callbacks of the service calls; each gets the reply text (a
    // std::string*). Subclasses override the ones they need.
    virtual void getConfigCallback(void* reply);
    virtual void getFriendsCallback(void* reply);
    virtual void setNotificationTokenCallback(void* reply);
    virtual void setActionCallback(void* reply);
    virtual void setInboxCallback(void* reply);
    virtual void getInboxCallback(void* reply);
    virtual void deleteInboxCallback(void* reply);
    virtual void sendNotificationCallback(void* reply);
    virtual void sendFacebookNotificationCallback(void* reply);
    virtual void sendOpenGraphCallback(void* reply);
    virtual void setCRMCallback(void* reply);
    virtual void resetVersionCallback(void* reply);
    virtual void getAppleRatesCallback(void* reply);
    virtual void getEuroRatesCallback(void* reply);
    virtual void getHistoryCallback(void* reply);
    virtual void setMyScoreCallback(void* reply);

    // --- Requests and their processing ---
    KZCloudRequest createRequest(const KZCloudCall& call, bool saved);
    KZCloudRequest createRequest(const std::vector<KZCloudCall>& calls, bool saved);
    void addRequestBack(const KZCloudRequest& request, bool process);
    void addRequestFront(const KZCloudRequest& request, bool process);
    void addRequestAtEndAndProcessQueue(const KZCloudRequest& request);
    void addRequestOnTopAndProcessQueue(const KZCloudRequest& request);

    void processQueue();
    void sendRequest(KZCloudRequest* request, const std::string& url);
    void requestFinished(KZHTTPClient* client, KZHTTPResponse* response);
    void proceedToNextRequest(bool succeeded);
    // A batch reply's "results" in order, else the whole reply alone.
    static void checkBatch(const Json::Value& reply, std::vector<Json::Value>& results);
    // True when every call of the request was answered or cancelled. When
    // the request went out as a batch and every result carries an integer
    // "id", each result goes to the call of that number; else by position.
    bool processCallbacks(KZCloudRequest* request, const std::vector<Json::Value>& results);
    // SHA-1 of the text followed by the signing constant, in hex.
    static void computeHash(const std::string& text, std::string& out);

    // --- Session ---
    void sessionAuth();
    void sessionAuthCallback(void* reply);
    void queueSessionReAuth();
    void sessionReAuth();
    void checkForNIDChange(pf::Ref* object);
    void sendRemoteNotificationToken(pf::Ref* object);
    void networkStatusChanged(pf::Ref* object = nullptr);

    // --- Save synchronisation ---
    void synchronize(bool force);
    void chooseConflictSolverStrategy();
    void showConflictPopup();
    void useLocalDataToSolveConflict(pf::Ref* object = nullptr);
    void useDistantDataToSolveConflict(pf::Ref* object = nullptr);
    void finalizeSynchronization(pf::Ref* object = nullptr);
    KZCloudCall checkSaveStatus(int uniqueID, int version);
    KZCloudCall pushData(const std::string& data, int version);
    KZCloudCall pullData();
    void checkSaveStatusCallback(void* reply);
    void pushDataCallback(void* reply);
    void pullDataCallback(void* reply);

    // --- Service calls ---
    KZCloudCall getConfig();
    KZCloudCall getFriends(const std::string& accessToken, const std::string& fields);
    KZCloudCall setNotificationToken(const std::string& token);
    KZCloudCall setAction(const std::string& type, const std::string& data);
    KZCloudCall setInbox(const std::string& auid, const std::string& data);
    KZCloudCall getInbox();
    KZCloudCall deleteInbox(int index);
    KZCloudCall sendNotification(const std::string& auid, const std::string& message, const std::string& type);
    KZCloudCall sendFacebookNotification(const std::string& fbuid, const std::string& message, const std::string& type);
    KZCloudCall sendOpenGraph(const std::string& accessToken, const std::string& action, const std::string& object,
                              const std::string& data, const std::string& options);
    // fbToken may be null.
    KZCloudCall setCRM(const std::string& data, const char* fbToken);
    KZCloudCall resolveConflict();
    KZCloudCall resetVersion();
    // currency may be null.
    KZCloudCall getAppleRates(const char* currency);
    // The date is sent only with a currency; both may be null.
    KZCloudCall getEuroRates(const char* currency, const char* date);
    KZCloudCall getHistory();
    KZCloudCall setMyScore(int score);
    void resolveConflictCallback(void* reply);
    // Queues "getAppleRates" then "getEuroRates" for the currency.
    void getRates(const char* currency);

protected:
    // The game's connector registers itself here when it creates the one
    // instance; the connector is released at teardown.
    static void setActiveConnector(KZCloudConnector* connector);

private:
    // One call's result: its callback, or the error code's handling.
    void deliverResult(KZCloudCall& call, const Json::Value& result);

    void setSyncState(int state);
    void pauseUpdate();
    void resumeUpdate();
    KZCloudCall makeCall(const char* method, const Json::Value& params, SEL_CloudCallback callback,
                         KZCloudCall::CallType type, bool isVolatile, bool isSaved);
    void replaceUserDataWithPulled(const Json::Value& results);

    pf::Node* popupDisplayTarget = nullptr;
    KZCloudConnectorArch arch;
    std::string appPath;
    std::string appId;
    std::string apiKey;
    std::string apiVersion;
    std::unique_ptr<std::string> token;
    std::string authURL;
    std::string callURL;
    std::unique_ptr<KZCloudRequestQueue> queue;
    bool isSynchronizationQueued = false;
    int syncState = kSyncStateIdle;
    bool isInConflict = false;
    bool isFacebookSyncOnly;
    Json::Value lastPulledCloudResultsDocument;
    std::unique_ptr<KZCloudUserDataDocument> userDataDocument;
    float timeElapsedSinceLastRequest = 0.0f;
    bool canShowConflictPopup = false;
    KZCloudConflictPopup* conflictPopup = nullptr;
    KZCloudConnectorDelegate* delegate = nullptr;
    bool updatePaused = true;
    // The request last sent and the indices of the calls its batch numbered.
    const KZCloudRequest* numberedRequest = nullptr;
    std::vector<std::size_t> numberedCalls;
};

} // namespace kz
