#pragma once
// The framework's one asynchronous HTTP client: requests are performed one
// after another on a worker thread through libcurl, and a per-frame step on
// the main thread hands each response back to its requester, one per frame.

#include "network/KZHTTPRequest.h"
#include "network/KZHTTPResponse.h"

#include "pf/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kz {

class KZHTTPClient : public pf::Ref {
public:
    // Created on first use; the dispatcher is scheduled and paused at once.
    static KZHTTPClient& getInstance();
    // The instance when one exists, else null (never creates one).
    static KZHTTPClient* existingInstance();
    // Unschedules the dispatcher and releases the client. The worker is told
    // to quit, the transfer in progress is stopped and the worker joined;
    // queued requests and undelivered responses are released without callbacks.
    static void destroyInstance();

    // Starts the worker on first use; a null request only starts it.
    void send(KZHTTPRequest* request);
    // The per-frame step (scheduler only): at most one response per frame.
    void dispatchResponseCallbacks(float dt);
    // Ends the transfer in progress at the library's next callback; raised
    // while idle, it is cleared when the next transfer starts.
    void stopCurrentTransfer();

    // Debug: lists the cookies a transfer handle knows on standard output.
    static void print_cookies(void* curlHandle);

    virtual std::string getCookiesFilePath() const;

    int getTimeoutForConnect() const { return m_timeoutForConnect; }
    int getTimeoutForRead() const { return m_timeoutForRead; }
    bool isThrottleEnabled() const { return m_throttleEnabled; }
    std::int64_t getThrottleValue() const { return m_throttleValue; }
    bool isProxyEnabled() const { return m_proxyEnabled; }
    std::string getProxyHost() const { return m_proxyHost; }
    int getProxyPort() const { return m_proxyPort; }
    // Bytes a response's body may hold (its headers too): a transfer that
    // would pass it is stopped and fails (succeed false, code -1).
    std::size_t getResponseSizeLimit() const { return m_responseSizeLimit; }

    // Redirects followed (GET and DELETE); the next one fails the request.
    static const int kMaxRedirects = 5;

    // Requests sent whose responses have not been delivered yet.
    int getPendingCount() const { return m_pendingCount; }
    // A request queued or being transferred (its response not queued yet).
    bool hasTransferInFlight() const;
    // A response queued and not yet handed to its requester.
    bool hasResponseWaiting() const;
    // Blocks (real time) until no transfer is in flight; false when the
    // limit ran out first. For the host's and the tests' frame stepping.
    bool waitUntilNoTransferInFlight(double seconds) const;
    bool isDispatcherPaused() const;

    // Extra trusted certificates (a PEM file) for the server checks; peer and
    // host verification stay on whatever is set. Empty: the system's store.
    void setCertificateAuthorityFile(const std::string& path);
    std::string getCertificateAuthorityFile() const;

    // Test-only: replaces the 30 s / 60 s limits, in milliseconds (0 goes
    // back to the normal values), so failure paths run in a few seconds.
    void setTimeoutsForTesting(long connectMs, long readMs);

    struct Shared;

protected:
    KZHTTPClient();
    ~KZHTTPClient() override;

private:
    void lazyInitThreadSemphore();
    void resumeDispatcher();
    // Worker side: the response takes over the queue's reference to the request.
    static KZHTTPResponse* adoptRequest(KZHTTPRequest* request);
    // Main thread: resumes the dispatcher of the client that owns `shared`, if it still exists.
    static void resumeDispatcherFor(const std::weak_ptr<Shared>& shared);

    std::string m_cookiesFilePath;
    int m_timeoutForConnect = 30;
    int m_timeoutForRead = 60;
    bool m_throttleEnabled = false;
    std::int64_t m_throttleValue = 0;
    bool m_proxyEnabled = false;
    std::string m_proxyHost;
    int m_proxyPort = 0;
    // The largest real answer is a picture of a few hundred KB.
    std::size_t m_responseSizeLimit = 4 * 1024 * 1024;

    int m_pendingCount = 0;
    // State the worker shares; it outlives neither the client nor the worker.
    std::shared_ptr<Shared> m_shared;
};

} // namespace kz
