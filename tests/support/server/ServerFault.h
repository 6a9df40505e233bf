#pragma once
// A way for the scripted server to misbehave, for one route or for all.

#include <string>

namespace bimtest {

struct ServerFault {
    enum Kind {
        kNone,
        // Reads the request and never answers (until the peer or the server gives up).
        kNoAnswer,
        // Reads the request and resets the connection.
        kReset,
        // Sends the headers at once, then the body `dripBytes` at a time every `dripIntervalMs`.
        kSlowDrip,
        // Answers 500 in place of the route's reply.
        kStatus500,
        // Answers `redirectStatus` with "Location: `location`".
        kRedirect,
        // Sends bytes that are no HTTP, then closes.
        kGarbage,
        // Announces the whole body but sends half of it, then closes.
        kTruncatedBody,
        // The route's status and headers with an empty body.
        kEmptyBody,
        // The route's status and headers with `body` in place of its body.
        kReplacedBody,
        // Answers 200 with a chunked body that never ends: chunks of
        // `dripBytes` until the peer hangs up or the server stops.
        kEndlessChunked,
    };

    Kind kind = kNone;
    int redirectStatus = 302;
    std::string location;
    std::string body;
    int dripBytes = 1;
    int dripIntervalMs = 20;
    // How many requests the fault hits before it wears off; -1: all of them.
    int times = -1;

    static ServerFault noAnswer() { return make(kNoAnswer); }
    static ServerFault reset() { return make(kReset); }
    static ServerFault slowDrip(int bytes, int intervalMs)
    {
        ServerFault fault = make(kSlowDrip);
        fault.dripBytes = bytes > 0 ? bytes : 1;
        fault.dripIntervalMs = intervalMs;
        return fault;
    }
    static ServerFault status500() { return make(kStatus500); }
    static ServerFault redirect(int status, const std::string& location)
    {
        ServerFault fault = make(kRedirect);
        fault.redirectStatus = status;
        fault.location = location;
        return fault;
    }
    static ServerFault garbage() { return make(kGarbage); }
    static ServerFault truncatedBody() { return make(kTruncatedBody); }
    static ServerFault emptyBody() { return make(kEmptyBody); }
    static ServerFault replacedBody(const std::string& body)
    {
        ServerFault fault = make(kReplacedBody);
        fault.body = body;
        return fault;
    }
    static ServerFault endlessChunked(int chunkBytes = 64 * 1024)
    {
        ServerFault fault = make(kEndlessChunked);
        fault.dripBytes = chunkBytes > 0 ? chunkBytes : 1;
        return fault;
    }

    // Only the next `count` requests it matches.
    ServerFault& onlyNext(int count)
    {
        times = count;
        return *this;
    }

private:
    static ServerFault make(Kind kind)
    {
        ServerFault fault;
        fault.kind = kind;
        return fault;
    }
};

} // namespace bimtest
