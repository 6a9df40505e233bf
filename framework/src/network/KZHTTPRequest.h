#pragma once
// One HTTP transfer to be made by KZHTTPClient: method, URL, body, extra
// header lines and the object and member function that receive the answer.

#include "pf/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kz {

class KZHTTPClient;
class KZHTTPResponse;

// The receiver's operation, called on the main thread with the client and the response.
using SEL_HttpResponse = void (pf::Ref::*)(KZHTTPClient* client, KZHTTPResponse* response);

class KZHTTPRequest : public pf::Ref {
public:
    enum HttpRequestType {
        kHttpGet = 0,
        kHttpPost = 1,
        kHttpPut = 2,
        kHttpDelete = 3,
        // No method set: the client answers without a transfer.
        kHttpUnknown = 4,
    };

    // Carries the member-function pointer and converts back to it.
    class _prxy {
    public:
        explicit _prxy(SEL_HttpResponse selector) : m_selector(selector) {}
        operator SEL_HttpResponse() const { return m_selector; }

    private:
        SEL_HttpResponse m_selector;
    };

    // The requester's reference: it sends the request, then releases it.
    KZHTTPRequest();
    ~KZHTTPRequest() override;

    void setRequestType(HttpRequestType type) { m_requestType = type; }
    HttpRequestType getRequestType() const { return m_requestType; }

    void setUrl(const char* url) { m_url = url ? url : ""; }
    void setUrl(const std::string& url) { m_url = url; }
    const char* getUrl() const { return m_url.c_str(); }

    // Copies exactly `length` bytes, zero bytes included.
    void setRequestData(const char* data, std::size_t length);
    // Takes over a body already put together, without copying it.
    void setRequestData(std::vector<char>&& data) { m_requestData = std::move(data); }
    char* getRequestData() { return m_requestData.data(); }
    std::size_t getRequestDataSize() const { return m_requestData.size(); }

    // Retains the target (and releases one set before).
    void setResponseCallback(pf::Ref* target, SEL_HttpResponse selector);
    pf::Ref* getTarget() const { return m_target; }
    _prxy getSelector() const { return _prxy(m_selector); }

    void setUserData(void* userData) { m_userData = userData; }
    void* getUserData() const { return m_userData; }

    // Each line is "Name: value", sent as it is.
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    std::vector<std::string> getHeaders() const { return m_headers; }

    bool isThrottleEnabled() const { return m_throttleEnabled; }
    std::int64_t getThrottleValue() const { return m_throttleValue; }

private:
    HttpRequestType m_requestType = kHttpUnknown;
    std::string m_url;
    std::vector<char> m_requestData;
    pf::Ref* m_target = nullptr;
    SEL_HttpResponse m_selector = nullptr;
    void* m_userData = nullptr;
    std::vector<std::string> m_headers;
    bool m_throttleEnabled = false;
    std::int64_t m_throttleValue = 0;
};

} // namespace kz

#define httpresponse_selector(s) static_cast<::kz::SEL_HttpResponse>(&s)
