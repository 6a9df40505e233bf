/*
 * Gathers a transfer's bytes block by block in append, then turns the outcome into the response's
 * code, success flag and error text in finish. The mark append leaves on a refused block tells
 * finish which error text to use.
 */
#include "network/KZHTTPResponseSink.h"

#include "network/KZHTTPResponse.h"

namespace kz {

std::size_t KZHTTPResponseSink::append(char* data, std::size_t size, std::size_t count, void* userData)
{
    KZHTTPResponseSink* sink = static_cast<KZHTTPResponseSink*>(userData);
    // size * count cannot overflow: the library hands over one buffer it holds.
    const std::size_t length = size * count;
    const std::size_t held = sink->m_bytes->size();
    // Testing held first keeps the subtraction from wrapping. With a limit of 100 and 90 held, 10
    // bytes fit and 11 are refused.
    if (held > sink->m_limit || length > sink->m_limit - held) {
        sink->m_pastLimit = true;
        return 0;
    }
    sink->m_bytes->insert(sink->m_bytes->end(), data, data + length);
    if (sink->m_stop && sink->m_stop->exchange(false)) return length + 1;
    return length;
}

void KZHTTPResponseSink::finish(KZHTTPResponse& response, bool performed, long code, const char* libraryError,
                                const KZHTTPResponseSink& body, const KZHTTPResponseSink& header)
{
    response.setResponseCode(performed ? static_cast<int>(code) : -1);
    // Only 200 counts: a completed transfer answered with 204 or 404 keeps its code but is marked
    // failed.
    response.setSucceed(performed && code == 200);
    if (response.isSucceed()) return;
    if (body.isPastLimit() || header.isPastLimit()) {
        response.setErrorBuffer(limitText(body.getLimit()).c_str());
    } else {
        response.setErrorBuffer(libraryError);
    }
}

std::string KZHTTPResponseSink::limitText(std::size_t limit)
{
    return "the response is larger than the limit of " + std::to_string(limit) + " bytes";
}

} // namespace kz
