#pragma once
// Shared pieces of the HTTP client tests: a receiver that records each
// response with the frame it arrived in, and the send-wait-step helper.

#include "network/KZHTTPClient.h"

#include "pf/base/Ref.h"
#include "pf/scene/Director.h"
#include "pf/base/Thread.h"
#include "pf/test/Frame.h"

#include <string>
#include <vector>

namespace httptest {

struct Received {
    unsigned int frame = 0;
    bool onMainThread = false;
    bool succeed = false;
    int code = 0;
    std::string body;
    std::string header;
    std::string error;
    void* userData = nullptr;
    std::string url;
};

class Receiver : public pf::Ref {
public:
    Receiver() = default;

    void onResponse(kz::KZHTTPClient*, kz::KZHTTPResponse* response)
    {
        Received r;
        r.frame = pf::Director::shared()->getTotalFrames();
        r.onMainThread = pf::isMainThread();
        r.succeed = response->isSucceed();
        r.code = response->getResponseCode();
        r.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        r.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
        r.error = response->getErrorBuffer();
        r.userData = response->getHttpRequest()->getUserData();
        r.url = response->getHttpRequest()->getUrl();
        received.push_back(r);
    }

    std::vector<Received> received;
};

// A request with the given method and URL answered to `receiver` (null: no target).
inline kz::KZHTTPRequest* makeRequest(kz::KZHTTPRequest::HttpRequestType type, const std::string& url,
                                      Receiver* receiver, const std::string& body = std::string())
{
    auto* request = new kz::KZHTTPRequest();
    request->setRequestType(type);
    request->setUrl(url);
    if (!body.empty()) request->setRequestData(body.data(), body.size());
    if (receiver) request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    return request;
}

// Sends, releases the caller's reference, waits (real time, 5 s at most)
// until the worker has queued the response, then steps frames until it is
// delivered. False when either wait ran out.
inline bool sendAndDeliver(kz::KZHTTPRequest* request, Receiver& receiver)
{
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    const std::size_t before = receiver.received.size();
    client.send(request);
    request->release();
    if (!client.waitUntilNoTransferInFlight(5.0)) return false;
    return pf::test::runUntil([&] { return receiver.received.size() > before; }, 10);
}

} // namespace httptest
