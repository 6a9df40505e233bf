#pragma once
// The answer to one KZHTTPRequest: success flag, body and header bytes as
// received, the HTTP status and the transfer library's error text.

#include "pf/base/Ref.h"

#include <string>
#include <vector>

namespace kz {

class KZHTTPRequest;

class KZHTTPResponse : public pf::Ref {
public:
    // Retains the request for as long as the response lives.
    explicit KZHTTPResponse(KZHTTPRequest* request);
    ~KZHTTPResponse() override;

    KZHTTPRequest* getHttpRequest() const { return m_httpRequest; }

    bool isSucceed() const { return m_succeed; }
    void setSucceed(bool succeed) { m_succeed = succeed; }

    std::vector<char>* getResponseData() { return &m_responseData; }
    std::vector<char>* getResponseHeader() { return &m_responseHeader; }

    int getResponseCode() const { return m_responseCode; }
    void setResponseCode(int code) { m_responseCode = code; }

    const char* getErrorBuffer() const { return m_errorBuffer.c_str(); }
    void setErrorBuffer(const char* text) { m_errorBuffer = text ? text : ""; }

private:
    friend class KZHTTPClient;
    struct AdoptTag {};
    // Takes over a reference already held for the request, so the worker
    // thread never touches a reference count the main thread may be using.
    KZHTTPResponse(KZHTTPRequest* request, AdoptTag);

    KZHTTPRequest* m_httpRequest = nullptr;
    bool m_succeed = false;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    int m_responseCode = -1;
    std::string m_errorBuffer;
};

} // namespace kz
