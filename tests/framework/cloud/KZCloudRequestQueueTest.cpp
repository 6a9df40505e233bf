/*
 * Drives a persistent queue of cloud requests through its public calls and checks what it holds in
 * memory and what it leaves on disk. The fixture makes a temporary directory the writable path, so
 * the queue, given a bare file name, and the helpers that open the file directly meet in one
 * place. Small builders make calls and requests in a chosen state, and a digest of method names
 * makes the queue's order comparable. Two parameterised suites cover insertion order and damaged
 * files. The clock, log switch and rename hook are set through static calls, so their state
 * outlives the queue under test.
 */
#include "cloud/KZCloudRequestQueue.h"

#include "KZSecureJSONDocument.h"
#include "cloud/KZCloudConnector.h"
#include "support/TempDir.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/system/Clock.h"

#include <json/reader.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kz::KZCloudCall;
using kz::KZCloudRequest;
using kz::KZCloudRequestQueue;

// Test key only.
const char* const kFile = "cloudqueue.data";
const char* const kKey = "0123456789";

class KZCloudRequestQueueTest : public testing::Test {
protected:
    void SetUp() override { pf::FileUtils::shared()->setWritablePath(dir.slashPath()); }

    // The JSON the queue file holds, read back through the signed document.
    Json::Value fileContent(const char* key = kKey)
    {
        // A second, independent reader shows what has reached the disk, not what the queue
        // remembers. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        kz::KZSecureJSONDocument document(kFile, dir.slashPath(), key);
        EXPECT_TRUE(document.load());
        EXPECT_FALSE(document.getIsSuspect());
        return document.getDocument();
    }

    // Signs any root with the usual key, so a test can present a well-formed file whose JSON has
    // the wrong shape. A failed ASSERT ends only this helper, not the calling test.
    void writeFile(const Json::Value& root)
    {
        kz::KZSecureJSONDocument document(kFile, dir.slashPath(), kKey);
        document.setDocument(root);
        ASSERT_TRUE(document.save());
    }

    bimtest::TempDir dir;
};

// The parameters repeat the method name under "m", which lets a test see that they travel with the
// right call.
KZCloudCall call(const char* method, bool saved, bool done = false,
                 KZCloudCall::CallType type = KZCloudCall::kCallTypeWrite)
{
    Json::Value params(Json::objectValue);
    params["m"] = method;
    KZCloudCall c(method, params);
    c.setIsSaved(saved);
    c.setType(type);
    if (done) c.markAsDone();
    return c;
}

// The request's saved flag is set apart from those of its calls, so tests can put a saved call
// into an unsaved request and the reverse.
KZCloudRequest request(KZCloudRequest::RequestType type, bool saved, std::vector<KZCloudCall> calls)
{
    KZCloudRequest r(type);
    r.setIsSaved(saved);
    for (const KZCloudCall& c : calls)
        r.addCall(c);
    return r;
}

// Reduces the queue to one string per request, front to back: the first call's method, or the
// numeric type in angle brackets when there are no calls.
std::vector<std::string> firstMethods(const KZCloudRequestQueue& queue)
{
    std::vector<std::string> methods;
    for (const KZCloudRequest& r : queue.getRequests())
        methods.push_back(r.getCalls().empty() ? std::string("<") + std::to_string(r.getType()) + ">"
                                               : r.getCalls().front().getMethod());
    return methods;
}

TEST_F(KZCloudRequestQueueTest, SavedRequestsRoundTripWithOnlyTheirSavedActiveCalls)
{
    {
        KZCloudRequestQueue queue(kFile, kKey);
        // Two of these four calls should survive: "unsaved" fails on its flag and "done" because
        // it is finished. The read call shows that the type does not decide.
        KZCloudRequest kept = request(KZCloudRequest::kRequestTypeCalls, true,
                                      {call("setInbox", true), call("unsaved", false), call("done", true, true),
                                       call("deleteInbox", true, false, KZCloudCall::kCallTypeRead)});
        kept.setMoveToEndOnHTTPError(false);
        kept.setMoveToEndOnResponseParsingError(false);
        // Must not survive the round trip: the file has no member for the delay, and the reloaded
        // request reports 1.
        kept.setProcessDelay(9);
        queue.addRequestAtEnd(kept);
        // Not saved, although its call is.
        queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("memoryOnly", true)}));
        // Saved, but nothing of it is worth keeping.
        queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("allDone", true, true)}));
    }

    const Json::Value root = fileContent();
    ASSERT_TRUE(root["queue"].isArray());
    ASSERT_EQ(1u, root["queue"].size());
    const Json::Value& stored = root["queue"][0];
    EXPECT_FALSE(stored["MoveToEndOnHTTPError"].asBool());
    EXPECT_TRUE(stored["MoveToEndOnBadResponseError"].asBool());
    EXPECT_FALSE(stored["MoveToEndOnResponseParsingError"].asBool());
    // Survivors keep their order and close the gaps, so the fourth call added is now at index 1.
    ASSERT_EQ(2u, stored["calls"].size());
    EXPECT_EQ("setInbox", stored["calls"][0]["method"].asString());
    EXPECT_EQ("setInbox", stored["calls"][0]["params"]["m"].asString());
    // The stored number is spelled out instead of the enum name, so renumbering the enum, which
    // would change the meaning of existing files, fails here.
    EXPECT_EQ(5, stored["calls"][0]["type"].asInt());
    EXPECT_EQ("deleteInbox", stored["calls"][1]["method"].asString());
    EXPECT_EQ(4, stored["calls"][1]["type"].asInt());
    // Nothing else of a request is stored.
    EXPECT_EQ(4u, stored.getMemberNames().size());

    KZCloudRequestQueue reloaded(kFile, kKey);
    ASSERT_TRUE(reloaded.load());
    ASSERT_EQ(1, reloaded.getSize());
    const KZCloudRequest& r = reloaded.getRequests().front();
    EXPECT_EQ(KZCloudRequest::kRequestTypeCalls, r.getType());
    EXPECT_TRUE(r.getIsSaved());
    EXPECT_FALSE(r.getMoveToEndOnHTTPError());
    EXPECT_TRUE(r.getMoveToEndOnBadResponseError());
    EXPECT_FALSE(r.getMoveToEndOnResponseParsingError());
    EXPECT_EQ(0, r.getRequestStamp());
    EXPECT_EQ(1, r.getProcessDelay());
    ASSERT_EQ(2u, r.getCalls().size());
    for (const KZCloudCall& c : r.getCalls()) {
        EXPECT_TRUE(c.getIsSaved());
        EXPECT_TRUE(c.getIsVolatile());
        EXPECT_FALSE(c.getIsDone());
        // An object of an earlier run cannot be reached from a file, so a reloaded call has no
        // target for its answer.
        EXPECT_EQ(nullptr, c.getCallback().getTarget());
    }
    EXPECT_EQ(KZCloudCall::kCallTypeRead, r.getCalls()[1].getType());

    // Reloaded calls are volatile: an identity change empties the queue.
    reloaded.markVolatileCallsAsDone();
    // Marking and removal are separate steps in this order: the sweep judges a request by whether
    // an active call is left.
    reloaded.removeAllRequestsWithoutActiveCalls();
    EXPECT_EQ(0, reloaded.getSize());
}

TEST_F(KZCloudRequestQueueTest, NothingWorthKeepingWritesAnEmptyQueue)
{
    KZCloudRequestQueue queue(kFile, kKey);
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("a", true, true)}));
    // The queue is still alive and save() was not called, so the addition itself wrote the file. A
    // saved request triggers the write even when filtering leaves nothing of it.
    const Json::Value root = fileContent();
    ASSERT_TRUE(root["queue"].isArray());
    EXPECT_EQ(0u, root["queue"].size());
}

TEST_F(KZCloudRequestQueueTest, UnsavedRequestsNeverWriteTheFile)
{
    KZCloudRequestQueue queue(kFile, kKey);
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("a", true)}));
    queue.addRequestOnTop(request(KZCloudRequest::kRequestTypeCalls, false, {call("b", true)}));
    // With b on top of a, the move gives a, b and the removal leaves b. No saved request is
    // involved, so neither step writes.
    queue.moveTopRequestToEnd();
    queue.removeTopRequest();
    EXPECT_FALSE(pf::FileUtils::shared()->isFileExist(dir.file(kFile)));
}

TEST_F(KZCloudRequestQueueTest, FileIsStoredInverted)
{
    KZCloudRequestQueue queue(kFile, kKey);
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("a", true)}));
    std::ifstream in(dir.file(kFile), std::ios::binary);
    // Zero-filled, so a missing or short file fails the comparisons instead of leaving them to
    // indeterminate bytes.
    char marker[2] = {};
    in.read(marker, 2);
    EXPECT_EQ('v', marker[0]);
    EXPECT_EQ('2', marker[1]);
}

struct OnTopCase {
    const char* name;
    std::vector<KZCloudRequest::RequestType> queued; // types of the requests already there
    bool processing;
    std::vector<std::string> expected;
};

class AddOnTop : public KZCloudRequestQueueTest, public testing::WithParamInterface<OnTopCase> {};

// "On top" means the first place open to a newcomer: index 0, or index 1 when the front request is
// in flight or is a session request.
TEST_P(AddOnTop, NeverOvertakesASessionRequestOrTheOneInFlight)
{
    const OnTopCase& c = GetParam();
    KZCloudRequestQueue queue(kFile, kKey);
    int n = 0;
    for (KZCloudRequest::RequestType type : c.queued) {
        std::vector<KZCloudCall> calls;
        // A re-authentication request carries no calls and uses up no number, so in ReAuthFirst
        // the request behind it is q0, not q1.
        if (type != KZCloudRequest::kRequestTypeSessionReAuth)
            calls.push_back(call(("q" + std::to_string(n++)).c_str(), false));
        queue.addRequestAtEnd(request(type, false, calls));
    }
    // Set after filling, so that only the insertion of "new" meets the flag.
    queue.setIsProcessing(c.processing);
    queue.addRequestOnTop(request(KZCloudRequest::kRequestTypeCalls, false, {call("new", false)}));
    EXPECT_EQ(c.expected, firstMethods(queue));
}

// CallRequestFirst and CallRequestInFlight differ only in the flag, which moves "new" from index 0
// to 1. An empty queue has no front request to protect, so there the flag changes nothing.
const OnTopCase kOnTopCases[] = {
    {"EmptyQueue", {}, false, {"new"}},
    {"EmptyQueueWhileProcessing", {}, true, {"new"}},
    {"CallRequestFirst",
     {KZCloudRequest::kRequestTypeCalls, KZCloudRequest::kRequestTypeCalls},
     false,
     {"new", "q0", "q1"}},
    {"CallRequestInFlight",
     {KZCloudRequest::kRequestTypeCalls, KZCloudRequest::kRequestTypeCalls},
     true,
     {"q0", "new", "q1"}},
    {"AuthFirst",
     {KZCloudRequest::kRequestTypeSessionAuth, KZCloudRequest::kRequestTypeCalls},
     false,
     {"q0", "new", "q1"}},
    {"ReAuthFirst",
     {KZCloudRequest::kRequestTypeSessionReAuth, KZCloudRequest::kRequestTypeCalls},
     false,
     {"<1>", "new", "q0"}},
};

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(KZCloudRequestQueue, AddOnTop, testing::ValuesIn(kOnTopCases),
                         [](const testing::TestParamInfo<OnTopCase>& info) { return info.param.name; });

TEST_F(KZCloudRequestQueueTest, StampsStartAtTheClockAndNeverRepeat)
{
    // Set before the queue is built, because its first stamp is taken from the clock.
    pf::test::Clock::set(1700000000);
    KZCloudRequestQueue queue(kFile, kKey);
    EXPECT_EQ(1700000000, queue.getLastCallStamp());
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("a", false)}));
    KZCloudRequest* first = queue.getTopRequest();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1700000000, first->getRequestStamp());
    // Returns the same object with a new stamp, so the first stamp had to be checked before this
    // call. The clock stands still, so the step comes from the queue. After handing out ...000 and
    // ...001, getLastCallStamp gives ...002, the next stamp and not the last one used.
    KZCloudRequest* again = queue.getTopRequest();
    ASSERT_EQ(first, again);
    EXPECT_EQ(1700000001, again->getRequestStamp());
    EXPECT_EQ(1700000002, queue.getLastCallStamp());
}

TEST_F(KZCloudRequestQueueTest, NothingHandedOutWhileProcessing)
{
    KZCloudRequestQueue queue(kFile, kKey);
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("a", false)}));
    queue.setIsProcessing(true);
    EXPECT_FALSE(queue.canProceedToNextRequest());
    EXPECT_EQ(nullptr, queue.getTopRequest());
    queue.setIsProcessing(false);
    EXPECT_NE(nullptr, queue.getTopRequest());
}

TEST_F(KZCloudRequestQueueTest, TopDropsAnsweredRequestsButHandsOutReAuth)
{
    KZCloudRequestQueue queue(kFile, kKey);
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("saved", true)}));
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("x", false, true)}));
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeSessionReAuth, false, {}));
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("after", false)}));
    // Baseline for the later count: one of the four requests is saved, so 0 further down proves a
    // rewrite.
    ASSERT_EQ(1u, fileContent()["queue"].size());

    // The saved request's only call gets cancelled; reaching the top drops it
    // and rewrites the file.
    queue.markCallsAsDoneForMethodNamed("saved");
    // Getting the top changes the queue: leading requests whose calls are all done are removed,
    // here "saved" and "x". It stops at the re-authentication request, which has no calls but must
    // still be sent, leaving two of four.
    KZCloudRequest* top = queue.getTopRequest();
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(KZCloudRequest::kRequestTypeSessionReAuth, top->getType());
    EXPECT_EQ(2, queue.getSize());
    EXPECT_EQ(0u, fileContent()["queue"].size());

    // The sweep is stricter than the getter: with no active call, the re-authentication request
    // goes too.
    queue.removeAllRequestsWithoutActiveCalls();
    EXPECT_EQ((std::vector<std::string>{"after"}), firstMethods(queue));
}

TEST_F(KZCloudRequestQueueTest, RequestInFlightKeepsItsAddressWhileTheQueueChanges)
{
    KZCloudRequestQueue queue(kFile, kKey);
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("inFlight", true)}));
    KZCloudRequest* inFlight = queue.getTopRequest();
    queue.setIsProcessing(true);
    // The caller keeps the pointer while a request is processed, so the container must not
    // relocate elements on insertion; a hundred additions would make a contiguous one reallocate.
    // Each "top" goes behind the request in flight, which therefore stays in front.
    for (int i = 0; i < 50; ++i) {
        queue.addRequestOnTop(request(KZCloudRequest::kRequestTypeCalls, false, {call("top", false)}));
        queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("end", false)}));
    }
    EXPECT_EQ(inFlight, &queue.getRequests().front());
    queue.moveTopRequestToEnd();
    // The element itself must move to the back. Copying it and erasing the original would leave
    // the pointer dangling.
    EXPECT_EQ(inFlight, &queue.getRequests().back());
    EXPECT_EQ("inFlight", inFlight->getCalls().front().getMethod());
    // The request in flight is the only saved one and is still on disk, so a restart before its
    // answer would find it.
    EXPECT_EQ(1u, fileContent()["queue"].size());
}

TEST_F(KZCloudRequestQueueTest, RemovingOrMovingFromAnEmptyQueueDoesNothing)
{
    KZCloudRequestQueue queue(kFile, kKey);
    // Having nothing to remove counts as success, so callers need not check the size first.
    EXPECT_TRUE(queue.removeTopRequest());
    queue.moveTopRequestToEnd();
    EXPECT_EQ(0, queue.getSize());
    EXPECT_EQ(nullptr, queue.getTopRequest());
}

TEST_F(KZCloudRequestQueueTest, MissingFileLoadsNothing)
{
    KZCloudRequestQueue queue(kFile, kKey);
    // Already in memory, to show that a load without a file leaves the queue as it was.
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, false, {call("a", false)}));
    EXPECT_FALSE(queue.load());
    EXPECT_EQ(1, queue.getSize());
}

struct DamagedFileCase {
    const char* name;
    const char* json;  // the document's root, as JSON text; null: the bytes below
    std::string bytes; // the file as it is, for what no signed document writes
    std::vector<std::string> methods;
    bool setAside; // no queue could be read: the file is kept aside, never replayed
};

class DamagedFile : public KZCloudRequestQueueTest, public testing::WithParamInterface<DamagedFileCase> {};

// Reads raw bytes without parsing, for exact comparison. A file that cannot be opened gives an
// empty string.
std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(DamagedFile, LoadsWhatIsReadable)
{
    const DamagedFileCase& c = GetParam();
    if (c.json) {
        Json::Value root;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const std::string text = c.json;
        ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
        writeFile(root);
    } else {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before they are read back.
        std::ofstream(dir.file(kFile), std::ios::binary) << c.bytes;
    }
    // Taken before loading, because loading may move the file away.
    const std::string damaged = readFileBytes(dir.file(kFile));
    pf::LogCapture::clear();
    KZCloudRequestQueue queue(kFile, kKey);
    // True for every damaged case, even when no request is recovered; a missing file is what gives
    // false.
    EXPECT_TRUE(queue.load());
    EXPECT_EQ(c.methods, firstMethods(queue));
    const std::string copy = dir.file(kFile) + ".unreadable";
    // Setting aside is a move: the copy has the same bytes and the original name is free, so a
    // later load does not meet the damaged file again.
    if (c.setAside) {
        EXPECT_EQ(readFileBytes(copy), damaged);
        EXPECT_FALSE(std::filesystem::exists(dir.file(kFile)));
        EXPECT_TRUE(pf::LogCapture::androidContains("kept as " + copy));
    } else {
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
    // The next save writes a fresh, readable queue.
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("fresh", true)}));
    EXPECT_TRUE(fileContent()["queue"].isArray());
    EXPECT_EQ(firstMethods(queue).back(), "fresh");
}

// Flips every bit of each byte, so '{' (0x7b) becomes 0x84; applying it twice restores the input.
std::string invertedBytes(std::string bytes)
{
    for (char& b : bytes)
        b = static_cast<char>(~static_cast<unsigned char>(b));
    return bytes;
}

// The first five cases yield no queue array and are set aside. NoQueueYet is a valid object
// without the member and counts as an empty queue. In the last two the array is readable, so
// damage is handled entry by entry: a request without calls is skipped, the bare 1 adds no
// request, and the numeric method 7 does not turn into "7".
const DamagedFileCase kDamagedFileCases[] = {
    {"Garbage", nullptr, "\x01\x02 not a queue", {}, true},
    // Deeper than the reader's stack limit, in the old text form.
    {"DeepNesting", nullptr, "{\"queue\":" + std::string(100000, '[') + "\n0", {}, true},
    // A length far past the end: what follows is cut off mid-text.
    {"HugeLength", nullptr, std::string("v2\xff\xff\xff\x7f") + invertedBytes("{\"queue\":[{\"calls\""), {}, true},
    {"RootNotAnObject", "[1,2]", "", {}, true},
    {"QueueNotAnArray", R"({"queue":{"calls":[]}})", "", {}, true},
    {"NoQueueYet", R"({})", "", {}, false},
    {"EmptyCallsSkipped", R"({"queue":[{"calls":[]},{"calls":[{"method":"a","params":{}}]}]})", "", {"a"}, false},
    {"WrongKindsReadAsDefaults",
     R"({"queue":[1,{"MoveToEndOnHTTPError":"yes","calls":[2,{"method":7,"params":{},"type":"x"}]}]})",
     "",
     {""},
     false},
};

INSTANTIATE_TEST_SUITE_P(KZCloudRequestQueue, DamagedFile, testing::ValuesIn(kDamagedFileCases),
                         [](const testing::TestParamInfo<DamagedFileCase>& info) { return info.param.name; });

TEST_F(KZCloudRequestQueueTest, FileSignedWithAnotherKeyStillLoads)
{
    {
        KZCloudRequestQueue queue(kFile, "9999999999");
        queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("a", true)}));
    }
    // This key differs from the one that signed the file. The mismatch neither makes load() fail
    // nor drops the request.
    KZCloudRequestQueue queue(kFile, kKey);
    EXPECT_TRUE(queue.load());
    EXPECT_EQ(1, queue.getSize());
}

TEST_F(KZCloudRequestQueueTest, LoadTracesRequestsWhenLoggingIsOn)
{
    {
        KZCloudRequestQueue queue(kFile, kKey);
        queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("a", true), call("b", true)}));
    }
    // Switched on only after the first queue has been filled and saved, so the trace comes from
    // loading.
    kz::KZCloudConnector::setIsLogEnabled(true);
    KZCloudRequestQueue queue(kFile, kKey);
    queue.load();
    kz::KZCloudConnector::setIsLogEnabled(false);
    std::vector<std::string> lines;
    for (const pf::AndroidLogLine& line : pf::LogCapture::androidLines())
        lines.push_back(line.text);
    // Requests and calls are numbered from 1, and the calls are numbered within their request.
    const std::vector<std::string> expected = {"Request #1",
                                               "\tMoveToEndOnHTTPError:true",
                                               "\tMoveToEndOnBadResponseError:true",
                                               "\tMoveToEndOnResponseParsingError:true",
                                               "\t\tCall #1:",
                                               "\t\tMethod: a.",
                                               "\t\tParameters:",
                                               "\t\tCall #2:",
                                               "\t\tMethod: b.",
                                               "\t\tParameters:"};
    EXPECT_EQ(expected, lines);
}

} // namespace

namespace {

// The rewrite goes to a temporary file renamed over the old one: when it
// cannot be written, the old queue is what a restart finds.
TEST_F(KZCloudRequestQueueTest, FailedRewriteLeavesTheOldQueueWhole)
{
    KZCloudRequestQueue queue(kFile, kKey);
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("first", true)}));
    // The rewrite fails between writing its temporary file and installing it.
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting([](const std::string&) { return false; });
    // The addition stays in memory although its write fails; the explicit save() below fails the
    // same way and reports it.
    queue.addRequestAtEnd(request(KZCloudRequest::kRequestTypeCalls, true, {call("second", true)}));
    EXPECT_FALSE(queue.save());
    // Left in place, the static hook would make later saves fail too, including those of other
    // tests.
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);

    KZCloudRequestQueue restarted(kFile, kKey);
    ASSERT_TRUE(restarted.load());
    EXPECT_EQ((std::vector<std::string>{"first"}), firstMethods(restarted));
    // A failed save is not final: the queue can write again once the hook is gone.
    EXPECT_TRUE(queue.save());
}

} // namespace
