#pragma once
// Where one transfer's body or header bytes go: appended to the response's
// vector up to the client's response size limit, so neither an endless body
// nor endless headers grow memory past it.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace kz {

class KZHTTPResponse;

class KZHTTPResponseSink {
public:
    // `stop` may be null (no stop flag to consume).
    KZHTTPResponseSink(std::vector<char>* bytes, std::atomic<bool>* stop, std::size_t limit)
        : m_bytes(bytes), m_stop(stop), m_limit(limit)
    {
    }

    // The library's write and header callback (`sink` is a KZHTTPResponseSink).
    // A block that would take the vector past the limit is refused whole,
    // which the library treats as a write error; so is a raised stop flag,
    // consumed here by claiming one byte more than delivered.
    static std::size_t append(char* data, std::size_t size, std::size_t count, void* sink);

    bool isPastLimit() const { return m_pastLimit; }
    std::size_t getLimit() const { return m_limit; }

    // The worker's last step: the success flag, the status and the error
    // text of a finished transfer. `performed` is false when the library
    // reported an error; a transfer stopped at the limit says so in place
    // of the library's message.
    static void finish(KZHTTPResponse& response, bool performed, long code, const char* libraryError,
                       const KZHTTPResponseSink& body, const KZHTTPResponseSink& header);

    // "the response is larger than the limit of N bytes"
    static std::string limitText(std::size_t limit);

private:
    std::vector<char>* m_bytes;
    std::atomic<bool>* m_stop;
    std::size_t m_limit;
    bool m_pastLimit = false;
};

} // namespace kz
