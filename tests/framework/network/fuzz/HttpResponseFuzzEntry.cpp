/*
 * Turns one fuzz input into a complete HTTP answer and runs it through the client's receiving
 * path. The first three bytes set the limits, and the rest is split into header and body and fed
 * in blocks to two sinks that share a stop flag. The result is finished into a response and passed
 * to a cloud connector with a queued request. Objects are built anew for each input and the shared
 * pool and log are emptied at the end.
 */
#include "HttpResponseFuzzEntry.h"

#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "framework/cloud/fuzz/CloudFuzzEntries.h"
#include "network/KZHTTPRequest.h"
#include "network/KZHTTPResponse.h"
#include "network/KZHTTPResponseSink.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace httpfuzz {

namespace {

const char* const kQueueFile = "httpfuzzqueue.data";
const char* const kQueueKey = "0123456789";

// What the library would do with the bytes: hand them over block by block
// and abort at the first block the sink does not take whole.
bool feed(kz::KZHTTPResponseSink& sink, const std::string& bytes, std::size_t block, std::atomic<bool>& stop,
          std::size_t stopBefore, std::size_t& calls)
{
    for (std::size_t at = 0; at < bytes.size(); at += block) {
        // calls runs on from header to body, so stopBefore counts blocks across both. It is raised
        // before the comparison and starts at 1, which is why 0 never stops anything.
        if (++calls == stopBefore) stop = true;
        std::string piece = bytes.substr(at, block);
        if (kz::KZHTTPResponseSink::append(piece.data(), 1, piece.size(), &sink) != piece.size()) return false;
    }
    return true;
}

// The status of the last status line, as the library reports it; -1 without one.
long statusOf(const std::string& header)
{
    long status = -1;
    std::size_t at = 0;
    while ((at = header.find("HTTP/", at)) != std::string::npos) {
        const std::size_t space = header.find(' ', at);
        // Steps past this match; otherwise find would return the same position forever.
        at += 5;
        if (space == std::string::npos) break;
        char* end = nullptr;
        const long code = std::strtol(header.c_str() + space + 1, &end, 10);
        // Rejects a missing number or one outside 100 to 999 and keeps the earlier status:
        // "HTTP/1.1 302 Found" followed by "HTTP/1.1 99999" gives 302.
        if (end != header.c_str() + space + 1 && code >= 100 && code <= 999) status = code;
    }
    return status;
}

} // namespace

int responseInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    cloudfuzz::startFramework();
    const std::size_t limit = std::size_t{64} << (data[0] & 7);
    // Between 1 and 256, never 0, since feed advances by this amount and would not end otherwise.
    const std::size_t block = 1 + static_cast<std::size_t>(data[1]);
    const std::size_t stopBefore = data[2];
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t blank = rest.find("\r\n\r\n");
    // The blank line stays with the header. Without one, everything is header and the body is
    // empty.
    const std::string header = blank == std::string::npos ? rest : rest.substr(0, blank + 4);
    const std::string body = blank == std::string::npos ? std::string() : rest.substr(blank + 4);

    // Removes a queue file left by an earlier input, so the outcome does not depend on it.
    std::remove((cloudfuzz::folder() + kQueueFile).c_str());
    auto* connector = new kz::KZCloudConnector("140", "fuzz-key", "2", kz::KZCloudConnector::kArchProduction,
                                               kz::KZCloudConnector::kDefaultAppPath, kQueueFile, kQueueKey, false);
    auto* document = new kz::KZCloudUserDataDocument("HttpFuzzSave", "123456789");
    document->load();
    connector->setUserDataDocument(document);
    connector->addRequestBack(
        connector->createRequest(std::vector<kz::KZCloudCall>{connector->checkSaveStatus(1, 2), connector->getConfig()},
                                 false),
        false);

    auto* request = new kz::KZHTTPRequest();
    request->setRequestType(kz::KZHTTPRequest::kHttpPost);
    request->setUserData(connector->getqueue()->getTopRequest());
    auto* response = new kz::KZHTTPResponse(request);
    request->release();

    std::atomic<bool> stop{false};
    kz::KZHTTPResponseSink headerSink(response->getResponseHeader(), &stop, limit);
    kz::KZHTTPResponseSink bodySink(response->getResponseData(), &stop, limit);
    std::size_t calls = 0;
    // If the header sink refuses a block, the body is not fed at all.
    const bool whole = feed(headerSink, header, block, stop, stopBefore, calls) &&
                       feed(bodySink, body, block, stop, stopBefore, calls);
    const long status = statusOf(header);
    kz::KZHTTPResponseSink::finish(*response, whole && status != -1, status, "Failure writing output to destination",
                                   bodySink, headerSink);
    // The limit holds for each buffer separately; aborting makes a breach visible to the fuzzer as
    // a crash.
    if (response->getResponseData()->size() > limit || response->getResponseHeader()->size() > limit) std::abort();

    connector->requestFinished(nullptr, response);
    response->release();
    connector->release();
    pf::AutoreleasePool::shared().drain();
    pf::LogCapture::clear();
    return 0;
}

} // namespace httpfuzz
