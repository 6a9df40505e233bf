// 1000 small GETs through the HTTP client to the loopback server, frames
// stepped without waiting, next to a bare loop that makes a new easy handle
// per transfer with the same options and cookie file, in the same run.
// Target: the client at most 1.2 times the bare loop's time.

#include "network/KZHTTPClient.h"

#include "support/server/ScriptedServer.h"

#include "pf/base/Ref.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times the same 1000 GETs twice per iteration, first through bareLoop and then through
// throughClient, against one loopback server, and reports the ratio of the summed times. Both
// return how many requests succeeded, so shortfalls from either side add up in failures, and the
// target counts as met only when there are none. The client's side steps frames until its Counter
// has seen every response, so that waiting is part of its time.
constexpr int kRequests = 1000;

// The client's response target. answered goes up for failures too, which lets the wait in
// throughClient end when requests fail; succeeded feeds the failure count.
class Counter : public pf::Ref {
public:
    void onResponse(kz::KZHTTPClient*, kz::KZHTTPResponse* response)
    {
        ++answered;
        if (response->isSucceed()) ++succeeded;
    }
    int answered = 0;
    int succeeded = 0;
};

// libcurl takes a return other than size * count as a write error and ends the transfer, so the
// full size is returned.
size_t appendBytes(char* data, size_t size, size_t count, void* userData)
{
    auto* bytes = static_cast<std::vector<char>*>(userData);
    bytes->insert(bytes->end(), data, data + size * count);
    return size * count;
}

int noAbort(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return 0;
}

// The client's options for a GET, on a fresh handle each time.
int bareLoop(const std::string& url, const std::string& cookies)
{
    int succeeded = 0;
    char errorBuffer[CURL_ERROR_SIZE];
    for (int i = 0; i < kRequests; ++i) {
        std::vector<char> body;
        std::vector<char> header;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendBytes);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header);
        // libcurl calls the progress function only with NOPROGRESS at 0; noAbort's 0 lets the
        // transfer go on.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, noAbort);
        // Naming a file turns on the cookie engine and has it read; the jar is written at
        // curl_easy_cleanup, so both costs fall inside the timed loop.
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookies.c_str());
        curl_easy_setopt(curl, CURLOPT_COOKIEJAR, cookies.c_str());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        long code = -1;
        // A transfer can end in CURLE_OK with an error status such as 404, so the code is checked
        // too.
        if (curl_easy_perform(curl) == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK &&
            code == 200)
            ++succeeded;
        curl_easy_cleanup(curl);
    }
    return succeeded;
}

int throughClient(const std::string& url)
{
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    Counter* counter = new Counter();
    for (int i = 0; i < kRequests; ++i) {
        auto* request = new kz::KZHTTPRequest();
        request->setRequestType(kz::KZHTTPRequest::kHttpGet);
        request->setUrl(url);
        request->setResponseCallback(counter, httpresponse_selector(Counter::onResponse));
        client.send(request);
        request->release();
    }
    // All 1000 requests are handed over before the first frame is stepped here; the counter's
    // reference is held until the last answer has used it.
    while (counter->answered < kRequests)
        pf::test::step(1.0f / 60);
    const int succeeded = counter->succeeded;
    counter->release();
    return succeeded;
}

void BM_HttpClientVsBareLoop_Target1_2x(benchmark::State& state)
{
    pf::test::resetAll();
    bimtest::ScriptedServer server;
    server.route("GET", "/ping", [](const bimtest::ServerRequest&) {
        return bimtest::ServerReply::text("pong").header("Set-Cookie", "s=1; Path=/");
    });
    if (!server.start()) {
        state.SkipWithError("loopback server did not start");
        return;
    }
    const std::string url = server.url("/ping");
    const std::string cookies = pf::FileUtils::shared()->getWritablePath() + "kzhttpcookies";
    // Done here, or the first curl_easy_init would do it inside the timed bare loop.
    curl_global_init(CURL_GLOBAL_DEFAULT);

    double bareSeconds = 0;
    double clientSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto bareStart = Clock::now();
        failures += kRequests - bareLoop(url, cookies);
        const auto clientStart = Clock::now();
        failures += kRequests - throughClient(url);
        const auto clientEnd = Clock::now();
        const double bare = std::chrono::duration<double>(clientStart - bareStart).count();
        const double client = std::chrono::duration<double>(clientEnd - clientStart).count();
        bareSeconds += bare;
        clientSeconds += client;
        state.SetIterationTime(client);
    }
    // Totals over all iterations, not a mean of ratios: 0.50 s bare and 0.55 s client give 1.10,
    // within the 1.20 target.
    const double ratio = bareSeconds > 0 ? clientSeconds / bareSeconds : 0;
    state.counters["bare_ms"] = bareSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["client_ms"] = clientSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ratio;
    state.counters["failures"] = failures;
    char label[96];
    std::snprintf(label, sizeof label, "client/bare %.2fx (target <= 1.20x): %s", ratio,
                  ratio <= 1.2 && failures == 0 ? "met" : "MISSED");
    state.SetLabel(label);
    kz::KZHTTPClient::destroyInstance();
    pf::test::resetAll();
}

// Five iterations make 5 * 2 * 1000 = 10000 GETs; manual time makes the client's share, passed to
// SetIterationTime, the reported time.
BENCHMARK(BM_HttpClientVsBareLoop_Target1_2x)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
