/*
 * Owns its body bytes and one reference on the callback target until destruction.
 */
#include "network/KZHTTPRequest.h"

namespace kz {

KZHTTPRequest::KZHTTPRequest() = default;

KZHTTPRequest::~KZHTTPRequest()
{
    pf::safeRelease(m_target);
}

void KZHTTPRequest::setRequestData(const char* data, std::size_t length)
{
    // Null data gives an empty body, whatever length says.
    if (!data) length = 0;
    m_requestData.assign(data, data + length);
}

void KZHTTPRequest::setResponseCallback(pf::Ref* target, SEL_HttpResponse selector)
{
    pf::assignRetained(m_target, target);
    m_selector = selector;
}

} // namespace kz
