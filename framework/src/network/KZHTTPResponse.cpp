/*
 * Either constructor leaves the response owning one reference on a non-null request, which the
 * destructor gives back; only the first adds it.
 */
#include "network/KZHTTPResponse.h"

#include "network/KZHTTPRequest.h"

namespace kz {

KZHTTPResponse::KZHTTPResponse(KZHTTPRequest* request) : m_httpRequest(request)
{
    if (m_httpRequest) m_httpRequest->retain();
}

KZHTTPResponse::KZHTTPResponse(KZHTTPRequest* request, AdoptTag) : m_httpRequest(request) {}

KZHTTPResponse::~KZHTTPResponse()
{
    pf::safeRelease(m_httpRequest);
}

} // namespace kz
