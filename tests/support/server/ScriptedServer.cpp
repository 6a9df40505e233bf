/*
 * Runs a small HTTP server on one background thread that accepts a connection, reads one request,
 * records it, picks a handler and a fault, answers and closes. start() and startTls() open the
 * listening socket before the thread begins; stop() joins the thread before it releases the socket
 * and the TLS context. Routes, faults and recorded requests are shared with the test's thread
 * under m_mutex, but handlers run without that lock. m_changed signals both a new request and the
 * order to stop. Waiting is done in short slices or under socket time-outs, so that a stop is
 * noticed soon.
 */
#include "support/server/ScriptedServer.h"

#include "support/server/TestCertificates.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bimtest {

namespace {

// Tested before each further read, so the collected bytes can pass this limit by up to one
// 16384-byte buffer.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;
constexpr long kRequestLimitMs = 5000;
// Longest single wait in poll(); it sets how late a waiting loop notices m_stopping or a passed
// deadline.
constexpr int kPollSliceMs = 50;

// Uses the steady clock, so setting the wall clock cannot stretch or cut a deadline. Only the
// difference between two results has a meaning.
long nowMs()
{
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The cast to unsigned char is needed because tolower() is undefined for negative values, which
// bytes above 127 can be in a plain char.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// HTTP gives these statuses no body, so answer() adds no Content-Length and sends no body bytes
// for them.
bool bodyless(int status)
{
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

} // namespace

// One accepted socket, plain or behind TLS.
class ScriptedServer::Connection {
public:
    // Takes over both handles and releases them in the destructor. `ssl` is null on a plain
    // connection; otherwise its handshake is already done.
    Connection(int fd, SSL* ssl) : m_fd(fd), m_ssl(ssl) {}
    ~Connection()
    {
        // The TLS close notice must go out while the socket is open. SSL_free() leaves a
        // descriptor set with SSL_set_fd() open, so close() is still needed. After resetNow() both
        // orderly endings are skipped, since they would tell the peer of a normal close before the
        // reset.
        if (m_ssl) {
            if (!m_reset) SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        if (m_fd >= 0) {
            if (!m_reset) shutdown(m_fd, SHUT_WR);
            close(m_fd);
        }
    }

    // >0 bytes read, 0 the peer closed, -1 nothing before the deadline or an error.
    int readSome(char* buffer, std::size_t capacity, long deadlineMs, const std::atomic<bool>& stopping)
    {
        for (;;) {
            // Bytes that OpenSSL has already decrypted no longer show on the socket, so poll()
            // could wait in vain for them; they are read straight away.
            if (!m_ssl || SSL_pending(m_ssl) == 0) {
                pollfd pfd{m_fd, POLLIN, 0};
                const int ready = poll(&pfd, 1, kPollSliceMs);
                if (ready < 0) return -1;
                if (ready == 0) {
                    // An empty slice is the moment to look at the stop flag and the deadline;
                    // otherwise another slice begins.
                    if (stopping || nowMs() >= deadlineMs) return -1;
                    continue;
                }
            }
            if (!m_ssl) {
                const ssize_t got = recv(m_fd, buffer, capacity, 0);
                return got < 0 ? -1 : static_cast<int>(got);
            }
            const int got = SSL_read(m_ssl, buffer, static_cast<int>(capacity));
            if (got > 0) return got;
            const int error = SSL_get_error(m_ssl, got);
            // No application data yet, for instance because only part of a TLS record has come, so
            // the wait starts over.
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) continue;
            return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
        }
    }

    // Repeats until all bytes are taken, because one call may accept only a part. A send time-out
    // counts as failure, and some of the data may have gone out by then.
    bool writeAll(const char* data, std::size_t length)
    {
        while (length > 0) {
            int wrote;
            if (m_ssl) {
                wrote = SSL_write(m_ssl, data, static_cast<int>(length));
            } else {
                wrote = static_cast<int>(send(m_fd, data, length, MSG_NOSIGNAL));
            }
            if (wrote <= 0) return false;
            data += wrote;
            length -= static_cast<std::size_t>(wrote);
        }
        return true;
    }

    // Closes with a reset (no orderly shutdown).
    void resetNow()
    {
        // Lingering switched on with zero seconds makes the later close() drop unsent data and
        // send a reset. Nothing happens on the wire until the destructor runs.
        linger hard{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        m_reset = true;
    }

private:
    int m_fd;
    SSL* m_ssl;
    bool m_reset = false;
};

ScriptedServer::ScriptedServer() = default;

ScriptedServer::~ScriptedServer()
{
    stop();
}

// Replacing a handler keeps a fault already set on that route, so route() and misbehave() can be
// called in either order.
void ScriptedServer::route(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool prefix = !path.empty() && path.back() == '*';
    const std::string stem = prefix ? path.substr(0, path.size() - 1) : path;
    for (Route& r : m_routes) {
        if (r.method == method && r.path == stem && r.prefix == prefix) {
            r.handler = std::move(handler);
            return;
        }
    }
    m_routes.push_back(Route{method, stem, prefix, std::move(handler), ServerFault()});
}

void ScriptedServer::misbehave(const std::string& method, const std::string& path, const ServerFault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool prefix = !path.empty() && path.back() == '*';
    const std::string stem = prefix ? path.substr(0, path.size() - 1) : path;
    for (Route& r : m_routes) {
        if (r.method == method && r.path == stem && r.prefix == prefix) {
            r.fault = fault;
            return;
        }
    }
    // A route without a handler carries only the fault. findHandler() still lets another matching
    // route, such as a wider prefix, supply the reply.
    m_routes.push_back(Route{method, stem, prefix, nullptr, fault});
}

void ScriptedServer::misbehaveAll(const ServerFault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_globalFault = fault;
}

// Routes that were added only to hold a fault stay in the list, but with neither handler nor fault
// findHandler() passes over them.
void ScriptedServer::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_globalFault = ServerFault();
    for (Route& r : m_routes)
        r.fault = ServerFault();
}

bool ScriptedServer::start()
{
    if (m_running) return false;
    m_tls = false;
    return startListening();
}

// Loads the certificate and key into a new context and checks that they belong together before it
// listens. The context is kept in m_sslContext until stop(), or freed here if any step fails.
bool ScriptedServer::startTls(const TestCertificates& certificates)
{
    if (m_running || !certificates.ok()) return false;
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) return false;
    BIO* certBio = BIO_new_mem_buf(certificates.serverCertificatePem().data(),
                                   static_cast<int>(certificates.serverCertificatePem().size()));
    BIO* keyBio =
        BIO_new_mem_buf(certificates.serverKeyPem().data(), static_cast<int>(certificates.serverKeyPem().size()));
    X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    const bool loaded = cert && key && SSL_CTX_use_certificate(context, cert) == 1 &&
                        SSL_CTX_use_PrivateKey(context, key) == 1 && SSL_CTX_check_private_key(context) == 1;
    // The context holds its own references to the certificate and key, so these are released on
    // success as well. The free functions accept null, which covers a failed load.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!loaded) {
        SSL_CTX_free(context);
        return false;
    }
    m_sslContext = context;
    m_tls = true;
    if (startListening()) return true;
    SSL_CTX_free(context);
    m_sslContext = nullptr;
    return false;
}

// The socket is already listening when this returns, so a client may connect at once and waits in
// the backlog until run() accepts it.
bool ScriptedServer::startListening()
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) return false;
    const int yes = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() then reads the chosen one back for
    // m_port.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listenFd, 64) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    // Both flags are set before the thread exists, so run() does not see an old stop order and its
    // own final m_running = false cannot be overwritten here.
    m_stopping = false;
    m_running = true;
    m_thread = std::thread(&ScriptedServer::run, this);
    return true;
}

// Can be called again, or after the thread has ended by itself, since each resource is checked
// first. Routes and recorded requests are kept. It joins the server's thread, so it must not be
// called from a handler.
void ScriptedServer::stop()
{
    {
        // Setting the flag under the lock keeps pause() from testing it, missing the notice and
        // then sleeping out its whole interval.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The thread uses the listening socket and the TLS context, so it must be gone before either
    // is released.
    if (m_thread.joinable()) m_thread.join();
    if (m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
    }
    if (m_sslContext) {
        SSL_CTX_free(static_cast<SSL_CTX*>(m_sslContext));
        m_sslContext = nullptr;
    }
    m_running = false;
}

// The port is known only after a successful start; before that the address ends in ":0".
std::string ScriptedServer::baseUrl() const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

std::string ScriptedServer::url(const std::string& pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

std::vector<ServerRequest> ScriptedServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::size_t ScriptedServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

ServerRequest ScriptedServer::lastRequest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.empty() ? ServerRequest() : m_requests.back();
}

void ScriptedServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// Counts what is recorded since the last clearRequests(), not since this call. False means the
// time ran out first. A request is recorded before its handler runs, so true does not mean that it
// was answered.
bool ScriptedServer::waitForRequests(std::size_t count, double seconds) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_requests.size() >= count; });
}

void ScriptedServer::run()
{
    // A peer that hung up must not kill the test process through SIGPIPE.
    sigset_t pipe;
    // send() is given MSG_NOSIGNAL, but SSL_write() writes to the socket without it, so the signal
    // is blocked for this whole thread.
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    long idleSince = nowMs();
    while (!m_stopping) {
        pollfd pfd{m_listenFd, POLLIN, 0};
        const int ready = poll(&pfd, 1, kPollSliceMs);
        if (ready <= 0) {
            // idleSince moves on after each served connection or failed handshake, so the time
            // spent serving does not count as idle.
            if (nowMs() - idleSince > m_idleLimitMs) break;
            continue;
        }
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Bounds each blocking receive and send to two seconds. SSL_accept() has no poll slices of
        // its own, so without this a silent client would hold the thread, and stop() with it.
        timeval limit{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        SSL* ssl = nullptr;
        if (m_tls) {
            ssl = SSL_new(static_cast<SSL_CTX*>(m_sslContext));
            if (!ssl || SSL_set_fd(ssl, fd) != 1 || SSL_accept(ssl) != 1) {
                // A client that does not trust the certificate ends up here.
                ERR_clear_error();
                SSL_free(ssl);
                close(fd);
                idleSince = nowMs();
                continue;
            }
        }
        {
            // The inner scope ends the connection here, so the client sees the close before the
            // next accept.
            Connection connection(fd, ssl);
            serve(connection);
        }
        // SSL_get_error() also looks at the thread's error queue, so leftovers from this
        // connection could make the next one look broken.
        ERR_clear_error();
        idleSince = nowMs();
    }
    // Stopped by itself: refuse connections from now on.
    if (!m_stopping && m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
    }
    m_running = false;
}

// Takes one request from reading to reply. One that cannot be read in full is dropped without an
// answer and is not recorded.
void ScriptedServer::serve(Connection& connection)
{
    ServerRequest request;
    request.overTls = m_tls;
    if (!readRequest(connection, request)) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the fault is chosen, so requests that get a reset or no answer are
        // counted too.
        m_requests.push_back(request);
    }
    m_changed.notify_all();

    ServerFault fault;
    Handler handler = findHandler(request, fault);
    ServerReply reply;
    // The handler runs only for faults that keep some part of its reply. With a 500, a redirect, a
    // reset or the like it is not called, so its state stays as it was. It runs outside m_mutex,
    // so it may itself call route() or requests().
    if (fault.kind == ServerFault::kNone || fault.kind == ServerFault::kSlowDrip ||
        fault.kind == ServerFault::kTruncatedBody || fault.kind == ServerFault::kEmptyBody ||
        fault.kind == ServerFault::kReplacedBody) {
        reply = handler ? handler(request) : ServerReply::text("no route", 404);
    }
    answer(connection, request, std::move(reply), fault);
}

// Collects bytes up to the blank line, splits the request line and headers, then reads the body by
// Content-Length. One deadline, set at the start, is shared by the header and body reads.
bool ScriptedServer::readRequest(Connection& connection, ServerRequest& request)
{
    const long deadline = nowMs() + kRequestLimitMs;
    std::string data;
    char buffer[16384];
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHeaderBytes) return false;
        const int got = connection.readSome(buffer, sizeof buffer, deadline, m_stopping);
        if (got <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(got));
    }

    const std::string head = data.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4 on, with path "/a" and query "x=1". With no first space the sum wraps to 0, which is
    // harmless because the next line rejects it.
    const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) request.query = request.target.substr(question + 1);

    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        // Moves on before the colon test, so a line skipped for lack of a colon cannot loop for
        // ever. The last header finds no further line break and ends the loop.
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }

    std::size_t contentLength = 0;
    const std::string lengthText = request.header("Content-Length");
    if (!lengthText.empty()) {
        char* end = nullptr;
        const unsigned long long parsed = std::strtoull(lengthText.c_str(), &end, 10);
        // Rejects text without leading digits. A number too large for the type comes back as its
        // maximum, so the size test catches it as well.
        if (end == lengthText.c_str() || parsed > kMaxBodyBytes) return false;
        contentLength = static_cast<std::size_t>(parsed);
    }
    // The last read may already hold the start of the body; it begins after the 4 bytes of the
    // blank line.
    request.body = data.substr(headerEnd + 4);
    // Such a client may hold its body back until it is told to go on, so the interim answer must
    // come before the read loop. It is left out when the body is already here.
    if (request.body.size() < contentLength && lowered(request.header("Expect")) == "100-continue") {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        if (!connection.writeAll(kContinue, sizeof kContinue - 1)) return false;
    }
    while (request.body.size() < contentLength) {
        const int got = connection.readSome(buffer, sizeof buffer, deadline, m_stopping);
        if (got <= 0) return false;
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    // Cuts off bytes beyond the announced length; without a Content-Length the body becomes empty.
    request.body.resize(contentLength);

    request.queryList = ServerRequest::decodeFields(request.query);
    // A later value replaces an earlier one of the same name here, so repeated names have to be
    // read from the list.
    for (const auto& [name, value] : request.queryList)
        request.queryFields[name] = value;
    // Tests only the start of the type, so a charset parameter after it does no harm.
    if (lowered(request.header("Content-Type")).rfind("application/x-www-form-urlencoded", 0) == 0) {
        request.formList = ServerRequest::decodeFields(request.body);
        for (const auto& [name, value] : request.formList)
            request.formFields[name] = value;
    }
    return true;
}

ScriptedServer::Handler ScriptedServer::findHandler(const ServerRequest& request, ServerFault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Exact paths rank above every prefix, longer prefixes above shorter
    // ones, and among equals a route for the method above one for "*".
    auto rank = [&](const Route& r) -> long {
        if (r.method != "*" && r.method != request.method) return -1;
        const long methodBonus = r.method == "*" ? 0 : 1;
        if (!r.prefix) return r.path == request.path ? 2000000 + methodBonus : -1;
        if (request.path.compare(0, r.path.size(), r.path) != 0) return -1;
        // Doubling the length leaves room for the method: one more character outweighs a matching
        // method. A lone "*" has an empty stem and ranks 0 or 1.
        return static_cast<long>(r.path.size()) * 2 + methodBonus;
    };
    Route* handlerRoute = nullptr;
    Route* faultRoute = nullptr;
    long handlerRank = -1;
    long faultRank = -1;
    for (Route& r : m_routes) {
        const long at = rank(r);
        if (at < 0) continue;
        if (r.handler && at > handlerRank) {
            handlerRank = at;
            handlerRoute = &r;
        }
        if (r.fault.kind != ServerFault::kNone && r.fault.times != 0 && at > faultRank) {
            faultRank = at;
            faultRoute = &r;
        }
    }
    ServerFault* chosen = faultRoute ? &faultRoute->fault : nullptr;
    // The global fault applies only when no matching route has an active one, so a route's own
    // fault is used up first.
    if (!chosen && m_globalFault.kind != ServerFault::kNone && m_globalFault.times != 0) chosen = &m_globalFault;
    if (chosen) {
        // Copied out while the lock is held, because the test may change it during the answer. A
        // count of 1 drops to 0 and no longer matches; -1 is left alone and does not wear off.
        fault = *chosen;
        if (chosen->times > 0) --chosen->times;
    }
    // Returned as a copy, so the handler stays valid after the lock is gone, even if the test
    // replaces the route meanwhile.
    return handlerRoute ? handlerRoute->handler : Handler();
}

// True when the full time has passed, false when the server is stopping. Notices about new
// requests also wake it, but the condition sends it back to wait out the rest.
bool ScriptedServer::pause(long ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

void ScriptedServer::answer(Connection& connection, const ServerRequest& request, ServerReply reply,
                            const ServerFault& fault)
{
    // Cases that return write their own bytes or none. Those that break only alter the reply,
    // which is then sent in the usual way below.
    switch (fault.kind) {
    case ServerFault::kNoAnswer: {
        // Holds the connection until the client gives up (or the server stops).
        char buffer[512];
        const long deadline = nowMs() + m_idleLimitMs;
        while (!m_stopping && nowMs() < deadline) {
            const int got = connection.readSome(buffer, sizeof buffer, nowMs() + kPollSliceMs, m_stopping);
            if (got == 0) return;
        }
        return;
    }
    case ServerFault::kReset:
        connection.resetNow();
        return;
    case ServerFault::kEndlessChunked: {
        static const char kHead[] = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                    "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        if (!connection.writeAll(kHead, sizeof kHead - 1)) return;
        char size[32];
        // The size line is hexadecimal: 65536 bytes give "10000". The chunk is built once and sent
        // again and again, without the zero-size chunk that would end the body.
        const int sizeLength = std::snprintf(size, sizeof size, "%x\r\n", fault.dripBytes);
        std::string chunk(size, static_cast<std::size_t>(sizeLength));
        chunk.append(static_cast<std::size_t>(fault.dripBytes), '[');
        chunk += "\r\n";
        // Ends when a write fails (the peer is gone or stopped reading for
        // the send time-out) or the server stops.
        while (!m_stopping && connection.writeAll(chunk.data(), chunk.size())) {
        }
        return;
    }
    case ServerFault::kGarbage: {
        static const char kGarbage[] = "\x13\x37\xfe garbage, no HTTP here \x01\x02\r\n\r\n";
        connection.writeAll(kGarbage, sizeof kGarbage - 1);
        return;
    }
    case ServerFault::kStatus500:
        reply = ServerReply::text("Internal Server Error", 500);
        break;
    case ServerFault::kRedirect:
        reply = ServerReply::redirect(fault.redirectStatus, fault.location);
        break;
    case ServerFault::kEmptyBody:
        // The length is worked out further down, so an emptied or replaced body is announced with
        // its new size unless the handler set Content-Length itself.
        reply.body.clear();
        break;
    case ServerFault::kReplacedBody:
        reply.body = fault.body;
        break;
    default:
        break;
    }
    (void)request;

    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + ServerReply::reasonPhrase(reply.status) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : reply.headers) {
        if (lowered(name) == "content-length") hasLength = true;
        head += name + ": " + value + "\r\n";
    }
    const bool noBody = bodyless(reply.status);
    if (!hasLength && !noBody) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!connection.writeAll(head.data(), head.size()) || noBody) return;

    if (fault.kind == ServerFault::kTruncatedBody) {
        // The header has announced the full size: of 11 bytes only 5 are sent, and the close
        // leaves the client 6 short.
        connection.writeAll(reply.body.data(), reply.body.size() / 2);
        return;
    }
    if (fault.kind == ServerFault::kSlowDrip) {
        // A step of 0 would never advance the loop; slowDrip() raises such values to 1. With 10
        // bytes and a step of 4 the writes are 4, 4 and 2, each after a pause.
        const std::size_t step = static_cast<std::size_t>(fault.dripBytes);
        for (std::size_t at = 0; at < reply.body.size(); at += step) {
            if (!pause(fault.dripIntervalMs)) return;
            const std::size_t count = std::min(step, reply.body.size() - at);
            if (!connection.writeAll(reply.body.data() + at, count)) return;
        }
        return;
    }
    connection.writeAll(reply.body.data(), reply.body.size());
}

} // namespace bimtest
