/*
 * Runs HTTP requests one at a time on a worker thread and delivers the answers on the main thread.
 * send() queues a retained request and starts the worker if needed; the worker performs the
 * transfer with libcurl, queues a response and asks the main thread to resume the dispatcher,
 * which hands out one response per step and pauses when nothing is pending. State used by both
 * threads lives in Shared, whose two queues have a mutex each. The destructor joins the worker,
 * then releases what is left in the queues.
 */
#include "network/KZHTTPClient.h"

#include "network/KZHTTPResponseSink.h"

#include "pf/system/MainThread.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Harness.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace kz {

namespace {

KZHTTPClient* s_instance = nullptr;

const char* const kCookiesFileName = "kzhttpcookies";

// First in, first out over one buffer that keeps its capacity: a deque takes
// a new block whenever its ends cross one, which put an allocation into a
// frame that only handed a request over.
template <typename T>
class Fifo {
public:
    Fifo() { m_items.reserve(16); }
    bool empty() const { return m_head == m_items.size(); }
    T* front() const { return m_items[m_head]; }
    void pop_front()
    {
        if (++m_head == m_items.size()) clear();
    }
    void push_back(T* item)
    {
        // Room taken by what was already taken out is used again before the buffer grows.
        if (m_head > 0 && m_items.size() == m_items.capacity()) {
            // With 16 slots full and 3 already taken, the 13 left move to the front and the new
            // item becomes the 14th, without an allocation.
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        m_items.push_back(item);
    }
    void clear()
    {
        m_items.clear();
        m_head = 0;
    }
    // Iteration starts at the head, so items already taken are not visited; the client's
    // destructor relies on this to release only what is left.
    auto begin() const { return m_items.begin() + static_cast<std::ptrdiff_t>(m_head); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T*> m_items;
    std::size_t m_head = 0;
};

} // namespace

// Everything the worker touches. The client owns it and joins the worker
// before letting it go, so the worker never sees a destroyed client.
struct KZHTTPClient::Shared {
    // The first two guard the queues; the third pairs with wake so that a signal cannot slip
    // between the worker's check and its wait.
    std::mutex requestMutex;
    std::mutex responseMutex;
    std::mutex sleepMutex;
    std::condition_variable wake;
    // Signalled under the response mutex whenever a response is queued.
    mutable std::condition_variable responseQueued;

    Fifo<KZHTTPRequest> requests;
    Fifo<KZHTTPResponse> responses;

    std::atomic<bool> quit{false};
    std::atomic<bool> stop{false};
    // Sent requests whose responses are not queued yet.
    std::atomic<int> inFlight{0};

    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Copied from the client when the worker starts; fixed afterwards.
    std::string cookiesFilePath;
    long timeoutForConnectMs = 0;
    long timeoutForReadMs = 0;
    bool throttleEnabled = false;
    std::int64_t throttleValue = 0;
    bool proxyEnabled = false;
    std::string proxyHost;
    long proxyPort = 0;
    std::size_t responseSizeLimit = 0;

    std::atomic<long> testConnectMs{0};
    std::atomic<long> testReadMs{0};
    std::mutex settingsMutex;
    std::string certificateAuthorityFile;

    std::thread worker;

    static KZHTTPResponse* adopt(KZHTTPRequest* request) { return KZHTTPClient::adoptRequest(request); }
    static void resume(const std::weak_ptr<Shared>& handle) { KZHTTPClient::resumeDispatcherFor(handle); }
};

namespace {

using Shared = KZHTTPClient::Shared;

using Sink = KZHTTPResponseSink;

// The library calls this during a transfer, and a result other than 0 aborts it. The exchange
// consumes the stop, so one stop ends one transfer.
int abortTransferCallback(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    std::atomic<bool>* stop = static_cast<std::atomic<bool>*>(userData);
    return stop->exchange(false) ? 1 : 0;
}

// One transfer handle and its header list, freed together.
class CURLRaii {
public:
    CURLRaii() : m_curl(curl_easy_init()) {}
    ~CURLRaii()
    {
        // Cleaning the handle up writes the cookie file, so the next
        // transfer reads what this one received.
        if (m_curl) curl_easy_cleanup(m_curl);
        // The library keeps a pointer to the header list rather than a copy, so the list is freed
        // after the handle.
        if (m_headers) curl_slist_free_all(m_headers);
    }
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    // False for a missing handle or a refused option; callers give up at the first false, before
    // any transfer starts.
    template <class T> bool setOption(CURLoption option, T value)
    {
        return m_curl && curl_easy_setopt(m_curl, option, value) == CURLE_OK;
    }

    bool init(Shared& shared, KZHTTPRequest* request, Sink* body, Sink* header);
    // Returns true when the library completed the transfer; `code` gets the status then.
    bool perform(long* code);

private:
    CURL* m_curl;
    curl_slist* m_headers = nullptr;
};

bool configureCurlHandle(CURLRaii& handle, Shared& shared)
{
    if (shared.proxyEnabled) {
        if (!handle.setOption(CURLOPT_PROXY, shared.proxyHost.c_str())) return false;
        if (!handle.setOption(CURLOPT_PROXYPORT, shared.proxyPort)) return false;
    }
    if (!handle.setOption(CURLOPT_ERRORBUFFER, shared.errorBuffer)) return false;
    // Keeps the library from using signals for timeouts, which does not suit a transfer outside
    // the main thread.
    if (!handle.setOption(CURLOPT_NOSIGNAL, 1L)) return false;
    // A test value of 50 wins over a configured 60000, while 0 leaves the configured one. Despite
    // its name, the read timeout limits the whole transfer, connecting included.
    const long readMs = shared.testReadMs.load() > 0 ? shared.testReadMs.load() : shared.timeoutForReadMs;
    const long connectMs = shared.testConnectMs.load() > 0 ? shared.testConnectMs.load() : shared.timeoutForConnectMs;
    if (!handle.setOption(CURLOPT_TIMEOUT_MS, readMs)) return false;
    if (!handle.setOption(CURLOPT_CONNECTTIMEOUT_MS, connectMs)) return false;
    if (shared.throttleEnabled &&
        !handle.setOption(CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(shared.throttleValue)))
        return false;
    if (!handle.setOption(CURLOPT_SSL_VERIFYPEER, 1L)) return false;
    if (!handle.setOption(CURLOPT_SSL_VERIFYHOST, 2L)) return false;
    std::string caFile;
    {
        // Copied under the lock because the setter may run during a transfer; an empty path leaves
        // the library's own default.
        std::lock_guard<std::mutex> lock(shared.settingsMutex);
        caFile = shared.certificateAuthorityFile;
    }
    if (!caFile.empty() && !handle.setOption(CURLOPT_CAINFO, caFile.c_str())) return false;
#if LIBCURL_VERSION_NUM >= 0x075500
    // URLs come from replies too (an ad's picture, a redirect): only the web's
    // schemes are fetched, never a local file or another protocol.
    if (!handle.setOption(CURLOPT_PROTOCOLS_STR, "http,https")) return false;
    if (!handle.setOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")) return false;
#else
    if (!handle.setOption(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS))) return false;
    if (!handle.setOption(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS))) return false;
#endif
    // Only counts where redirects are followed, which the GET and DELETE functions turn on.
    if (!handle.setOption(CURLOPT_MAXREDIRS, static_cast<long>(KZHTTPClient::kMaxRedirects))) return false;
    return true;
}

bool CURLRaii::init(Shared& shared, KZHTTPRequest* request, Sink* body, Sink* header)
{
    if (!m_curl) return false;
    if (!configureCurlHandle(*this, shared)) return false;
    const std::vector<std::string> lines = request->getHeaders();
    if (!lines.empty()) {
        for (const std::string& line : lines) {
            // A failed append returns null and leaves the old list intact, so the result goes
            // through a second variable to let the destructor free what was built.
            curl_slist* grown = curl_slist_append(m_headers, line.c_str());
            if (!grown) return false;
            m_headers = grown;
        }
        if (!setOption(CURLOPT_HTTPHEADER, m_headers)) return false;
    }
    // Set after the client's own limit, so a request's throttle replaces it.
    if (request->isThrottleEnabled() &&
        !setOption(CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(request->getThrottleValue())))
        return false;
    if (!setOption(CURLOPT_URL, request->getUrl())) return false;
    if (!setOption(CURLOPT_WRITEFUNCTION, &KZHTTPResponseSink::append)) return false;
    if (!setOption(CURLOPT_WRITEDATA, body)) return false;
    if (!setOption(CURLOPT_HEADERFUNCTION, &KZHTTPResponseSink::append)) return false;
    if (!setOption(CURLOPT_HEADERDATA, header)) return false;
    // Progress reporting is off by default; without this the abort callback would not be called.
    if (!setOption(CURLOPT_NOPROGRESS, 0L)) return false;
    if (!setOption(CURLOPT_XFERINFOFUNCTION, abortTransferCallback)) return false;
    if (!setOption(CURLOPT_XFERINFODATA, &shared.stop)) return false;
    const std::string cookies = shared.cookiesFilePath;
    // Naming the file to read also turns cookie handling on; the jar is the same file, so cookies
    // carry over from one handle to the next.
    if (!setOption(CURLOPT_COOKIEFILE, cookies.c_str())) return false;
    if (!setOption(CURLOPT_COOKIEJAR, cookies.c_str())) return false;
    return true;
}

// A completed transfer counts whatever its status, so a 404 returns true. On failure the caller's
// code is left untouched, which performRequest relies on.
bool CURLRaii::perform(long* code)
{
    if (curl_easy_perform(m_curl) != CURLE_OK) return false;
    long status = -1;
    if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return false;
    *code = status;
    return true;
}

// The body pointer handed to the library is never null: with a null body
// and POST on, the library would read the body from standard input.
const char* bodyPointer(KZHTTPRequest* request)
{
    return request->getRequestDataSize() ? request->getRequestData() : "";
}

int finish(CURLRaii& handle, long* code)
{
    long status = -1;
    if (!handle.perform(&status)) return 1;
    *code = status;
    return status == 200 ? 0 : 1;
}

// GET is the library's default method, so none is set. The handle is local, so its cleanup writes
// the cookies out before the next transfer starts.
int performGetRequest(Shared& shared, KZHTTPRequest* request, Sink* body, long* code, Sink* header)
{
    CURLRaii handle;
    if (!handle.init(shared, request, body, header)) return 1;
    if (!handle.setOption(CURLOPT_FOLLOWLOCATION, 1L)) return 1;
    return finish(handle, code);
}

// Redirects are not followed here or for PUT, so a 302 is delivered as the status.
int performPostRequest(Shared& shared, KZHTTPRequest* request, Sink* body, long* code, Sink* header)
{
    CURLRaii handle;
    if (!handle.init(shared, request, body, header)) return 1;
    if (!handle.setOption(CURLOPT_POST, 1L)) return 1;
    // The library does not copy the body, so the request must stay alive and unchanged until the
    // transfer ends.
    if (!handle.setOption(CURLOPT_POSTFIELDS, bodyPointer(request))) return 1;
    // An explicit size lets a body contain zero bytes; otherwise the library would stop at the
    // first one.
    if (!handle.setOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->getRequestDataSize())))
        return 1;
    return finish(handle, code);
}

int performPutRequest(Shared& shared, KZHTTPRequest* request, Sink* body, long* code, Sink* header)
{
    CURLRaii handle;
    if (!handle.init(shared, request, body, header)) return 1;
    // Replaces only the method word; the body options below still make the library send the data
    // as it does for a POST.
    if (!handle.setOption(CURLOPT_CUSTOMREQUEST, "PUT")) return 1;
    if (!handle.setOption(CURLOPT_POSTFIELDS, bodyPointer(request))) return 1;
    if (!handle.setOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->getRequestDataSize())))
        return 1;
    return finish(handle, code);
}

int performDeleteRequest(Shared& shared, KZHTTPRequest* request, Sink* body, long* code, Sink* header)
{
    CURLRaii handle;
    if (!handle.init(shared, request, body, header)) return 1;
    if (!handle.setOption(CURLOPT_CUSTOMREQUEST, "DELETE")) return 1;
    if (!handle.setOption(CURLOPT_FOLLOWLOCATION, 1L)) return 1;
    return finish(handle, code);
}

void performRequest(Shared& shared, KZHTTPResponse* response)
{
    KZHTTPRequest* request = response->getHttpRequest();
    Sink body(response->getResponseData(), &shared.stop, shared.responseSizeLimit);
    Sink header(response->getResponseHeader(), &shared.stop, shared.responseSizeLimit);
    // Stays -1 unless a transfer completes: a refused option, a timeout or an abort all end with
    // -1, a 500 with 500.
    long code = -1;
    // The buffer is reused by every transfer, so an old message must not be taken for this one's.
    shared.errorBuffer[0] = '\0';
    switch (request->getRequestType()) {
    case KZHTTPRequest::kHttpGet:
        performGetRequest(shared, request, &body, &code, &header);
        break;
    case KZHTTPRequest::kHttpPost:
        performPostRequest(shared, request, &body, &code, &header);
        break;
    case KZHTTPRequest::kHttpPut:
        performPutRequest(shared, request, &body, &code, &header);
        break;
    case KZHTTPRequest::kHttpDelete:
        performDeleteRequest(shared, request, &body, &code, &header);
        break;
    default:
        // No method: answered without a transfer, and reported as a success.
        response->setResponseCode(-1);
        response->setSucceed(true);
        return;
    }
    // The status is set only when the library completed the transfer; the
    // per-method result adds nothing to it.
    KZHTTPResponseSink::finish(*response, code != -1, code, shared.errorBuffer, body, header);
}

// The strong pointer keeps the state alive for the thread; the weak one goes into main-thread
// tasks, which may run after the client is gone.
void httpWorkerThread(std::shared_ptr<Shared> shared, std::weak_ptr<Shared> handle)
{
    while (!shared->quit) {
        KZHTTPRequest* request = nullptr;
        {
            // Held only to take the request, so send() does not wait for a transfer.
            std::lock_guard<std::mutex> lock(shared->requestMutex);
            if (!shared->requests.empty()) {
                request = shared->requests.front();
                shared->requests.pop_front();
            }
        }
        if (!request) {
            // The queue is checked again under the sleep mutex, which send
            // holds while signalling, so a request queued meanwhile is seen.
            std::unique_lock<std::mutex> sleep(shared->sleepMutex);
            bool empty;
            {
                std::lock_guard<std::mutex> lock(shared->requestMutex);
                empty = shared->requests.empty();
            }
            // quit is also set under the sleep mutex, so it cannot change between this test and
            // the wait. A spurious wake only repeats the loop.
            if (empty && !shared->quit) shared->wake.wait(sleep);
            continue;
        }

        shared->stop = false;
        KZHTTPResponse* response = Shared::adopt(request);
        performRequest(*shared, response);
        {
            std::lock_guard<std::mutex> lock(shared->responseMutex);
            shared->responses.push_back(response);
        }
        // The scheduler is the main thread's: the resume is handed over. It is
        // queued before the transfer stops counting as in flight, so a frame
        // stepped after waiting for that always delivers the response.
        pf::runOnMainThread([handle] { Shared::resume(handle); });
        {
            // The count drops under the mutex the waiter holds while testing it, so the
            // notification cannot be missed.
            std::lock_guard<std::mutex> lock(shared->responseMutex);
            --shared->inFlight;
            shared->responseQueued.notify_all();
        }
    }
}

} // namespace

KZHTTPClient& KZHTTPClient::getInstance()
{
    if (!s_instance) {
        s_instance = new KZHTTPClient();
        pf::SingletonRegistry::add(&s_instance, pf::SingletonRegistry::kServices, [] { destroyInstance(); });
    }
    return *s_instance;
}

KZHTTPClient* KZHTTPClient::existingInstance()
{
    return s_instance;
}

void KZHTTPClient::destroyInstance()
{
    KZHTTPClient* client = s_instance;
    if (!client) return;
    // Cleared first, so a response step still running sees that this client is no longer current
    // and leaves the scheduler alone.
    s_instance = nullptr;
    if (pf::Director* director = pf::Director::existing()) director->getScheduler()->unscheduleAllForTarget(client);
    // Drops the creation reference; a step in progress holds its own, so deletion then waits for
    // its end.
    client->release();
}

KZHTTPClient::KZHTTPClient() : m_shared(std::make_shared<Shared>())
{
    m_cookiesFilePath = pf::FileUtils::shared()->getWritablePath() + kCookiesFileName;
    pf::Scheduler* scheduler = pf::Director::shared()->getScheduler();
    // Scheduled once and paused at once: an idle client takes no steps until the worker has a
    // response.
    scheduler->scheduleSelector(schedule_selector(KZHTTPClient::dispatchResponseCallbacks), this, 0.0f, false);
    scheduler->pauseTarget(this);
}

KZHTTPClient::~KZHTTPClient()
{
    if (s_instance == this) s_instance = nullptr;
    Shared& shared = *m_shared;
    if (shared.worker.joinable()) {
        {
            std::lock_guard<std::mutex> sleep(shared.sleepMutex);
            shared.quit = true;
            shared.stop = true;
            shared.wake.notify_all();
        }
        shared.worker.join();
    }
    // The worker is gone: what it left is released here, on the main thread.
    for (KZHTTPRequest* request : shared.requests)
        request->release();
    shared.requests.clear();
    for (KZHTTPResponse* response : shared.responses)
        response->release();
    shared.responses.clear();
}

std::string KZHTTPClient::getCookiesFilePath() const
{
    return m_cookiesFilePath;
}

// Starts the worker on the first send. The settings below are copied only then, so changing them
// later has no effect on this client; a timeout of 30 s becomes 30000 ms.
void KZHTTPClient::lazyInitThreadSemphore()
{
    Shared& shared = *m_shared;
    if (shared.worker.joinable()) return;
    static std::once_flag globalInit;
    // The library's global setup belongs to the process, so a second client must not repeat it.
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    shared.cookiesFilePath = getCookiesFilePath();
    shared.timeoutForConnectMs = m_timeoutForConnect * 1000L;
    shared.timeoutForReadMs = m_timeoutForRead * 1000L;
    shared.throttleEnabled = m_throttleEnabled;
    shared.throttleValue = m_throttleValue;
    shared.proxyEnabled = m_proxyEnabled;
    shared.proxyHost = m_proxyHost;
    shared.proxyPort = m_proxyPort;
    shared.responseSizeLimit = m_responseSizeLimit;
    shared.quit = false;
    shared.worker = std::thread(httpWorkerThread, m_shared, std::weak_ptr<Shared>(m_shared));
}

void KZHTTPClient::send(KZHTTPRequest* request)
{
    lazyInitThreadSemphore();
    if (!request) return;
    Shared& shared = *m_shared;
    // Counts requests until their response is dispatched, while inFlight ends earlier, once the
    // response is queued.
    ++m_pendingCount;
    request->retain();
    // Retained and counted before queuing, because the worker may take the request and finish it
    // at once.
    ++shared.inFlight;
    {
        std::lock_guard<std::mutex> lock(shared.requestMutex);
        shared.requests.push_back(request);
    }
    std::lock_guard<std::mutex> sleep(shared.sleepMutex);
    shared.wake.notify_one();
}

// Delivers at most one response per step, so three waiting take three steps.
void KZHTTPClient::dispatchResponseCallbacks(float)
{
    KZHTTPResponse* response = nullptr;
    {
        // Released before the callback, which may call back into functions that take this mutex.
        std::lock_guard<std::mutex> lock(m_shared->responseMutex);
        if (!m_shared->responses.empty()) {
            response = m_shared->responses.front();
            m_shared->responses.pop_front();
        }
    }
    // A callback may destroy the client; it stays alive until this step ends.
    retain();
    if (response) {
        // Lowered before the callback: with one pending, a callback that sends again brings it
        // from 0 back to 1 and the dispatcher is not paused.
        --m_pendingCount;
        KZHTTPRequest* request = response->getHttpRequest();
        pf::Ref* target = request ? request->getTarget() : nullptr;
        SEL_HttpResponse selector = request ? static_cast<SEL_HttpResponse>(request->getSelector()) : nullptr;
        if (target && selector) (target->*selector)(this, response);
        // A callback that wants the response afterwards must retain it.
        response->release();
    }
    if (m_pendingCount == 0 && s_instance == this) {
        if (pf::Director* director = pf::Director::existing()) director->getScheduler()->pauseTarget(this);
    }
    // May destroy this object, so no member may be used after it.
    release();
}

// Affects only the transfer under way; queued requests still run, and the stopped one is still
// answered.
void KZHTTPClient::stopCurrentTransfer()
{
    m_shared->stop = true;
}

bool KZHTTPClient::hasTransferInFlight() const
{
    return m_shared->inFlight.load() > 0;
}

bool KZHTTPClient::hasResponseWaiting() const
{
    std::lock_guard<std::mutex> lock(m_shared->responseMutex);
    return !m_shared->responses.empty();
}

// False when the time runs out first. Callbacks are not run here; the dispatcher does that later.
bool KZHTTPClient::waitUntilNoTransferInFlight(double seconds) const
{
    // Most frames have nothing out: the count drops only after the answer
    // and its resume are queued, so seeing it at 0 sees those too.
    if (m_shared->inFlight.load() == 0) return true;
    std::unique_lock<std::mutex> lock(m_shared->responseMutex);
    return m_shared->responseQueued.wait_for(lock, std::chrono::duration<double>(seconds),
                                             [this] { return m_shared->inFlight.load() == 0; });
}

bool KZHTTPClient::isDispatcherPaused() const
{
    pf::Director* director = pf::Director::existing();
    return !director || director->getScheduler()->isTargetPaused(const_cast<KZHTTPClient*>(this));
}

// Read again for each transfer, so unlike the settings copied at the start it can change while the
// worker runs.
void KZHTTPClient::setCertificateAuthorityFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_shared->settingsMutex);
    m_shared->certificateAuthorityFile = path;
}

std::string KZHTTPClient::getCertificateAuthorityFile() const
{
    std::lock_guard<std::mutex> lock(m_shared->settingsMutex);
    return m_shared->certificateAuthorityFile;
}

void KZHTTPClient::setTimeoutsForTesting(long connectMs, long readMs)
{
    m_shared->testConnectMs = connectMs;
    m_shared->testReadMs = readMs;
}

void KZHTTPClient::resumeDispatcher()
{
    if (pf::Director* director = pf::Director::existing()) director->getScheduler()->resumeTarget(this);
}

// Runs as a main-thread task that may come late: a destroyed client fails the lock or the
// comparison, so its resume does not reach a client created since.
void KZHTTPClient::resumeDispatcherFor(const std::weak_ptr<Shared>& handle)
{
    std::shared_ptr<Shared> shared = handle.lock();
    if (s_instance && shared && s_instance->m_shared == shared) s_instance->resumeDispatcher();
}

// The reference taken in send() passes to the response, so the worker does not release the request
// itself.
KZHTTPResponse* KZHTTPClient::adoptRequest(KZHTTPRequest* request)
{
    return new KZHTTPResponse(request, KZHTTPResponse::AdoptTag{});
}

void KZHTTPClient::print_cookies(void* curlHandle)
{
    std::printf("Cookies, curl knows:\n");
    curl_slist* cookies = nullptr;
    // The list becomes the caller's and is freed below.
    const CURLcode result = curl_easy_getinfo(static_cast<CURL*>(curlHandle), CURLINFO_COOKIELIST, &cookies);
    if (result != CURLE_OK) {
        std::fprintf(stderr, "Curl curl_easy_getinfo failed: %s\n", curl_easy_strerror(result));
        std::exit(1);
    }
    int number = 1;
    for (curl_slist* each = cookies; each; each = each->next, ++number)
        std::printf("[%d]: %s\n", number, each->data);
    if (number == 1) std::printf("(none)\n");
    curl_slist_free_all(cookies);
}

} // namespace kz
