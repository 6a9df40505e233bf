/*
 * Drives an event queue that keeps its events in memory and rewrites a signed JSON file as they
 * are added and cleared. The usual pattern is to change one queue, then open a second on the same
 * name and key and compare what it loads; other tests read the raw bytes or build the expected
 * ones from a plain JSON tree. The fixture points the shared writable path at a temporary folder,
 * so the queue and the tests reach the same file. Sending is played as a pair of steps: making a
 * batch marks events, and clearing removes the marked ones.
 */
#include "insights/KZInsightsEventQueue.h"

#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsConnector.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "support/AllocationCount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using kz::KZInsightsEvent;
using kz::KZInsightsEventQueue;

namespace {

constexpr const char* kFile = "insights.data";
constexpr const char* kKey = "tkey";

// The time stamp follows from the eid, so expected texts can be written by hand: eid 45002 gives
// 1700000000 + 45002 = 1700045002. The address of a local is passed for it, which works because
// the event keeps its own copy.
KZInsightsEvent event(const std::string& uid, int eid, int aid = 140, const std::string& did = "2")
{
    const std::uint32_t ts = 1700000000u + static_cast<std::uint32_t>(eid);
    return KZInsightsEvent(uid, did, aid, eid, Json::Value(), &ts, nullptr, nullptr, nullptr);
}

// Comparing this list checks the number of events and their order at once.
std::vector<int> eidsOf(const KZInsightsEventQueue& queue)
{
    std::vector<int> eids;
    for (const KZInsightsEvent& e : queue.getEvents())
        eids.push_back(e.getEID());
    return eids;
}

// A batch object without an "events" member gives an empty list, since jsoncpp iterates a null
// value as having no elements.
std::vector<int> batchEids(const Json::Value& batch)
{
    std::vector<int> eids;
    for (const Json::Value& e : batch["events"])
        eids.push_back(e["eid"].asInt());
    return eids;
}

// The writer ends its text with a line feed, so the expected literals end in "\n" too. Members
// come out sorted by name, not in the order they were set.
std::string compact(const Json::Value& value)
{
    std::string text;
    kz::KZSecureJSONDocument::getValueAsString(value, text, false);
    return text;
}

// What the queue wrote before it kept its events' forms: the whole tree
// converted again, then signed and inverted behind the marker.
std::string fileOfTree(const std::vector<KZInsightsEvent>& events)
{
    Json::Value root(Json::objectValue);
    // The reference points into root, so the appends below fill the tree itself and not a copy.
    Json::Value& queue = root["queue"] = Json::Value(Json::arrayValue);
    for (const KZInsightsEvent& e : events) {
        Json::Value entry(Json::objectValue);
        e.getJsonObject(entry);
        queue.append(entry);
    }
    const std::string text = compact(root);
    std::string hash;
    // The key is hashed after the text but is not written to the file; only the text, a line feed
    // and the hash go into the content.
    kz::KZSecureJSONDocument::computeHash(text + kKey, hash);
    std::string content = text + "\n" + hash;
    std::string bytes = "v2";
    // The content length follows the marker as four bytes, lowest first: 300 bytes would be
    // written as 2C 01 00 00. The marker and the length stay as they are, and only the content
    // behind them is inverted.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((content.size() >> (8 * i)) & 0xFF);
    for (char& c : content)
        c = static_cast<char>(~static_cast<unsigned char>(c));
    return bytes + content;
}

// Events whose texts and values test the forms' seams: quotes, backslashes,
// control and non-ASCII bytes, a NUL, member names of the event inside its
// value, and every optional member.
std::vector<KZInsightsEvent> awkwardEvents()
{
    // The largest 32-bit value; passing through a signed int on its way to the text would turn it
    // into -1.
    const std::uint32_t ts = 4294967295u;
    const std::string ip = "10.0.0.1";
    const std::string v = "1.2 \"beta\",\"uid\":\"x\"";
    // The explicit length keeps the NUL and the "b" behind it; built from the literal alone the
    // string would end at "a".
    const std::string nulText("a\0b", 3);
    const int sid = -7;
    Json::Value object(Json::objectValue);
    object["uid"] = "inner";
    object["v"] = ",\"v\":";
    object["eid"] = 3.25;
    object["list"].append(Json::Value());
    object["list"].append(true);
    object["list"].append(-1e300);
    Json::Value nested(Json::arrayValue);
    nested.append(object);
    nested.append(Json::Value(Json::objectValue));
    // Neighbours differ in identity from the fourth event on, so emptying a queue filled in this
    // order takes batches of 4, 1, 1, 1 and 1 events. The eids are all different, so a failure
    // message that prints one points to a single event.
    return {
        KZInsightsEvent("dev", "2", 140, 45002, Json::Value(), &ts, nullptr, nullptr, nullptr),
        KZInsightsEvent("dev", "2", 140, 70001, Json::Value("q\"b\\s/\t\n\x01 \xC3\xA9 \xF0\x9F\x90\xB6"), nullptr, &ip,
                        &v, &sid),
        KZInsightsEvent("dev", "2", 140, -1, object, &ts, nullptr, &v, nullptr),
        KZInsightsEvent("dev", "2", 140, 0, nested, nullptr, &nulText, nullptr, &sid),
        KZInsightsEvent("d\"e\\v,\"uid\":", "2", 140, 9, Json::Value(nulText), &ts, nullptr, nullptr, nullptr),
        KZInsightsEvent(std::string("dev\0\xFF\xC0", 6), "did \"x\"", -140, 10, Json::Value(12.5), nullptr, nullptr,
                        &nulText, nullptr),
        KZInsightsEvent("", "", 0, 11, Json::Value(Json::arrayValue), nullptr, &v, nullptr, nullptr),
        KZInsightsEvent("dev", "2", 140, 12, Json::Value(-5), &ts, &ip, &v, &sid),
    };
}

class KZInsightsEventQueueTest : public testing::Test {
protected:
    // The path is shared by the whole process, so it has to be set before a test builds its queue.
    void SetUp() override { pf::FileUtils::shared()->setWritablePath(m_dir.slashPath()); }

    std::string path() const { return m_dir.file(kFile); }

    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // mismatch in the comparison and not as an error here.
    std::string readBytes() const
    {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The stream closes when the function returns, so the bytes are in the file before a queue
    // loads it.
    void writeBytes(const std::string& bytes) const
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // The file written the way the queue writes it, with any root.
    void writeDocument(const Json::Value& root, bool binary = true) const
    {
        kz::KZSecureJSONDocument document(kFile, m_dir.slashPath(), kKey);
        document.setIsDataSavedAsBinary(binary);
        document.setDocument(root);
        // A failed ASSERT leaves only this helper; the calling test carries on with whatever file
        // is there.
        ASSERT_TRUE(document.save());
    }

    // EXPECT is used because gtest's ASSERT macros need a function that returns void. The root is
    // returned by value, so it outlives the local document.
    Json::Value readDocument(bool* suspect = nullptr) const
    {
        kz::KZSecureJSONDocument document(kFile, m_dir.slashPath(), kKey);
        EXPECT_TRUE(document.load());
        if (suspect) *suspect = document.getIsSuspect();
        return document.getDocument();
    }

    bimtest::TempDir m_dir;
};

} // namespace

TEST_F(KZInsightsEventQueueTest, EveryAddRewritesTheSignedFileInFullForm)
{
    KZInsightsEventQueue queue(kFile, kKey);
    // Building a queue writes nothing; the file first appears with the first add.
    EXPECT_FALSE(std::filesystem::exists(path()));
    ASSERT_TRUE(queue.addEvent(event("dev", 45002)));
    KZInsightsEvent batched = event("dev", 50001);
    const int sid = 4;
    batched.setSID(&sid);
    // The mark is set before the add to show that the queue drops it from the copy it stores.
    batched.setIsBatched(true);
    ASSERT_TRUE(queue.addEvent(batched));

    // Starts as true so that the check below passes only if readDocument() really stored a result.
    bool suspect = true;
    const Json::Value root = readDocument(&suspect);
    EXPECT_FALSE(suspect);
    EXPECT_EQ(compact(root),
              "{\"queue\":[{\"aid\":140,\"did\":\"2\",\"eid\":45002,\"ts\":1700045002,\"uid\":\"dev\"},"
              "{\"aid\":140,\"did\":\"2\",\"eid\":50001,\"sid\":4,\"ts\":1700050001,\"uid\":\"dev\"}]}\n");
    // The copy in the queue is not part of any batch in flight.
    EXPECT_FALSE(queue.getEvents().back().getIsBatched());
    // Stored inverted behind the marker, not as plain text.
    std::ifstream in(path(), std::ios::binary);
    // Two NUL bytes stand in the buffer first, so a file that is too short to fill it cannot
    // compare equal to the marker.
    std::string head(2, '\0');
    in.read(&head[0], 2);
    EXPECT_EQ(head, "v2");
}

TEST_F(KZInsightsEventQueueTest, ARestartFindsEveryEventInOrder)
{
    {
        KZInsightsEventQueue queue(kFile, kKey);
        for (int eid : {1, 2, 3})
            queue.addEvent(event("dev", eid));
        // Added without a time stamp, to show that an absent member is still absent after a
        // restart and does not come back as zero.
        KZInsightsEvent noStamp("dev", "2", 140, 4, Json::Value("v"), nullptr, nullptr, nullptr, nullptr);
        queue.addEvent(noStamp);
    }
    // The constructor does not read the file, so the size is 0 until load() is called.
    KZInsightsEventQueue reopened(kFile, kKey);
    EXPECT_EQ(reopened.getSize(), 0u);
    ASSERT_TRUE(reopened.load());
    EXPECT_EQ(eidsOf(reopened), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(reopened.getEvents()[3].getTS(), nullptr);
    EXPECT_EQ(reopened.getEvents()[3].getEV().asString(), "v");
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(reopened.getEvents()[0].getTS(), nullptr);
    EXPECT_EQ(*reopened.getEvents()[0].getTS(), 1700000001u);
}

TEST_F(KZInsightsEventQueueTest, LoadLogsEachEventOnlyWithTheSwitchOn)
{
    {
        KZInsightsEventQueue queue(kFile, kKey);
        queue.addEvent(event("dev", 1));
        queue.addEvent(event("dev", 2));
    }
    KZInsightsEventQueue quiet(kFile, kKey);
    quiet.load();
    // This check has to come before the switch is turned on: the traced load logs the same "Event
    // #1" line, and captured lines stay until they are cleared.
    EXPECT_FALSE(pf::LogCapture::androidContains("Event #1"));
    kz::KZInsightsConnector::setIsLogEnabled(true);
    KZInsightsEventQueue traced(kFile, kKey);
    traced.load();
    EXPECT_TRUE(pf::LogCapture::androidContains("Event #1"));
    EXPECT_TRUE(pf::LogCapture::androidContains("Event #2"));
}

// A file that cannot be used loads as an empty queue with a log line; the next
// add writes a sound file over it.
TEST_F(KZInsightsEventQueueTest, DamagedFilesLoadAsAnEmptyQueue)
{
    // The 11 bytes of the garbage case are its ten characters and the literal's closing NUL. The
    // last two cases are JSON that breaks off, one of them inside 5000 open brackets.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string("\x01\x02garbage\xff", 11)},
        {"empty file", ""},
        {"plain text not JSON", "{\"queue\":[{\"uid\":\n123"},
        {"deep nesting", "{\"queue\":" + std::string(5000, '[') + "\n0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.bytes);
        // The previous case logged the same message, so without the clearing a silent load would
        // pass the check below.
        pf::LogCapture::clear();
        KZInsightsEventQueue queue(kFile, kKey);
        EXPECT_FALSE(queue.load());
        EXPECT_EQ(queue.getSize(), 0u);
        EXPECT_TRUE(pf::LogCapture::androidContains("holds no readable queue"));
        ASSERT_TRUE(queue.addEvent(event("dev", 9)));
        // Finding eid 9 alone shows that the add replaced the damaged content and appended nothing
        // to it.
        KZInsightsEventQueue reopened(kFile, kKey);
        ASSERT_TRUE(reopened.load());
        EXPECT_EQ(eidsOf(reopened), std::vector<int>{9});
    }
}

TEST_F(KZInsightsEventQueueTest, RootsOfTheWrongShapeLoadAsAnEmptyQueue)
{
    // These are valid JSON and writeDocument() signs them with the right key, so the shape alone
    // makes the load fail.
    const char* roots[] = {"[1,2]", "{\"events\":[]}", "{\"queue\":{\"uid\":\"x\"}}", "{\"queue\":\"text\"}", "7"};
    for (const char* text : roots) {
        SCOPED_TRACE(text);
        Json::Value root;
        std::string error;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        ASSERT_TRUE(reader->parse(text, text + std::char_traits<char>::length(text), &root, &error));
        writeDocument(root);
        pf::LogCapture::clear();
        KZInsightsEventQueue queue(kFile, kKey);
        EXPECT_FALSE(queue.load());
        EXPECT_EQ(queue.getSize(), 0u);
        EXPECT_TRUE(pf::LogCapture::androidContains("holds no readable queue"));
    }
}

TEST_F(KZInsightsEventQueueTest, EntriesThatAreNotEventsAreSkippedAndTheRestKept)
{
    Json::Value root(Json::objectValue);
    Json::Value& queueJson = root["queue"] = Json::Value(Json::arrayValue);
    Json::Value first(Json::objectValue);
    event("dev", 1).getJsonObject(first);
    queueJson.append(first);
    queueJson.append(Json::Value("not an event"));
    queueJson.append(Json::Value(Json::arrayValue));
    Json::Value half(Json::objectValue);
    half["uid"] = "dev";
    half["did"] = "2";
    // A text where a number belongs stops the reading of this entry at aid: uid and did are
    // already set, while aid and eid keep 0. That is where the 0 in the expected list 1, 0, 3
    // comes from.
    half["aid"] = "140";
    queueJson.append(half);
    Json::Value last(Json::objectValue);
    event("dev", 3).getJsonObject(last);
    queueJson.append(last);
    // Saved in the non-binary form, so this test also covers loading a file without the inverted
    // content.
    writeDocument(root, false);

    KZInsightsEventQueue queue(kFile, kKey);
    ASSERT_TRUE(queue.load());
    // The entry with a text aid is kept as far as it could be read.
    EXPECT_EQ(eidsOf(queue), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(queue.getEvents()[1].getUID(), "dev");
    EXPECT_EQ(queue.getEvents()[1].getAID(), 0);
    // Entries are counted from one in the log, so the text is entry 2 and the empty array is entry
    // 3.
    EXPECT_TRUE(pf::LogCapture::androidContains("entry 2 of"));
    EXPECT_TRUE(pf::LogCapture::androidContains("entry 3 of"));
}

TEST_F(KZInsightsEventQueueTest, ASuspectFileStillLoads)
{
    {
        KZInsightsEventQueue queue(kFile, kKey);
        queue.addEvent(event("dev", 1));
    }
    // The hash was made with kKey and does not match under this key, yet load() succeeds and the
    // event is kept.
    KZInsightsEventQueue otherKey(kFile, "xxxx");
    ASSERT_TRUE(otherKey.load());
    EXPECT_EQ(eidsOf(otherKey), std::vector<int>{1});
}

TEST_F(KZInsightsEventQueueTest, ABatchTakesTheLeadingRunOfOneIdentity)
{
    // The batches are listed in the order they must come out. With A1, A2, B3, A4 the first batch
    // stops at B3; A4 has the same identity as A1 but waits for the third batch, so events leave
    // in the order they were added.
    struct Case {
        const char* name;
        std::vector<KZInsightsEvent> events;
        std::vector<std::vector<int>> batches;
    } cases[] = {
        {"other uid in the middle", {event("A", 1), event("A", 2), event("B", 3), event("A", 4)}, {{1, 2}, {3}, {4}}},
        {"other did", {event("A", 1), event("A", 2, 140, "3"), event("A", 3)}, {{1}, {2}, {3}}},
        {"other aid", {event("A", 1, 0), event("A", 2, 140), event("A", 3, 140)}, {{1}, {2, 3}}},
        {"uid compared exactly", {event("A", 1), event("a", 2), event("A ", 3)}, {{1}, {2}, {3}}},
        {"one identity", {event("A", 1), event("A", 2), event("A", 3)}, {{1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path());
        KZInsightsEventQueue queue(kFile, kKey);
        for (const KZInsightsEvent& e : c.events)
            queue.addEvent(e);
        for (const std::vector<int>& expected : c.batches) {
            Json::Value batch(Json::objectValue);
            queue.makeBatch(batch);
            EXPECT_EQ(batchEids(batch), expected);
            // Clearing has to come before the next makeBatch(), which would otherwise take the
            // same leading run again.
            EXPECT_EQ(queue.clearBatched(), expected.size());
        }
        EXPECT_EQ(queue.getSize(), 0u);
    }
}

TEST_F(KZInsightsEventQueueTest, BatchCarriesTheIdentityOnceAndEventsWithoutIt)
{
    KZInsightsEventQueue queue(kFile, kKey);
    queue.addEvent(event("dev-1", 45002));
    KZInsightsEvent withValue("dev-1", "2", 140, 70001, Json::Value("coins"), nullptr, nullptr, nullptr, nullptr);
    queue.addEvent(withValue);
    Json::Value batch(Json::objectValue);
    queue.makeBatch(batch);
    // uid, did and aid stand once beside the list, and the entries inside it leave them out. The
    // second event has no time stamp, so its entry has no "ts".
    EXPECT_EQ(compact(batch), "{\"aid\":140,\"did\":\"2\",\"events\":[{\"eid\":45002,\"ts\":1700045002},"
                              "{\"eid\":70001,\"ev\":\"coins\"}],\"uid\":\"dev-1\"}\n");
    for (const KZInsightsEvent& e : queue.getEvents())
        EXPECT_TRUE(e.getIsBatched());

    // With no events the given object is left as it was: not even an empty "events" list is added.
    KZInsightsEventQueue empty("other.data", kKey);
    Json::Value untouched(Json::objectValue);
    empty.makeBatch(untouched);
    EXPECT_EQ(compact(untouched), "{}\n");
}

TEST_F(KZInsightsEventQueueTest, EventsAddedAfterTheBatchSurviveItsClearing)
{
    KZInsightsEventQueue queue(kFile, kKey);
    queue.addEvent(event("A", 1));
    queue.addEvent(event("A", 2));
    Json::Value batch(Json::objectValue);
    queue.makeBatch(batch);
    // It shares the identity of the batch but was added after the marks were set, so it carries
    // none and the clearing passes over it.
    queue.addEvent(event("A", 3));
    EXPECT_EQ(queue.clearBatched(), 2u);
    EXPECT_EQ(eidsOf(queue), std::vector<int>{3});
    // The clearing was saved: a restart finds only what is left.
    KZInsightsEventQueue reopened(kFile, kKey);
    reopened.load();
    EXPECT_EQ(eidsOf(reopened), std::vector<int>{3});
    // One event is still queued, but none is marked, so a second clearing removes nothing.
    EXPECT_EQ(queue.clearBatched(), 0u);
}

TEST_F(KZInsightsEventQueueTest, AFailedSaveKeepsTheEventsForTheNextOne)
{
    const std::string folder = m_dir.file("gone") + "/";
    std::filesystem::create_directory(folder);
    pf::FileUtils::shared()->setWritablePath(folder);
    KZInsightsEventQueue queue(kFile, kKey);
    // The folder goes away after the queue was built, so the save inside addEvent() has nowhere to
    // write.
    std::filesystem::remove_all(folder);

    // The false result speaks of the file only; the event itself is in the queue, as the size of 1
    // shows.
    EXPECT_FALSE(queue.addEvent(event("A", 1)));
    EXPECT_EQ(queue.getSize(), 1u);
    EXPECT_TRUE(pf::LogCapture::androidContains("could not be written"));

    std::filesystem::create_directory(folder);
    // Each save writes the whole queue, so this add also brings the first event to the file.
    EXPECT_TRUE(queue.addEvent(event("A", 2)));
    KZInsightsEventQueue reopened(kFile, kKey);
    reopened.load();
    EXPECT_EQ(eidsOf(reopened), (std::vector<int>{1, 2}));
}

TEST_F(KZInsightsEventQueueTest, NeverPaused)
{
    KZInsightsEventQueue queue(kFile, kKey);
    EXPECT_FALSE(queue.getIsPaused());
}

// The file after every change and the body of every batch are those of the
// whole tree converted again, for any text or value an event may hold; so is
// a load followed by a save, and a queue whose events took over the buffers
// of removed ones.
TEST_F(KZInsightsEventQueueTest, FileAndBatchesAreTheWholeTreeWrittenAgain)
{
    const std::vector<KZInsightsEvent> events = awkwardEvents();
    KZInsightsEventQueue queue(kFile, kKey);
    for (const KZInsightsEvent& e : events) {
        ASSERT_TRUE(queue.addEvent(e));
        // Compared after each add and not once at the end, so a failure names the event that first
        // made the bytes differ.
        ASSERT_EQ(readBytes(), fileOfTree(queue.getEvents())) << "after eid " << e.getEID();
    }
    {
        // Here the events come from parsing the file, so their forms are made anew; saving them
        // unchanged must still give the same bytes.
        KZInsightsEventQueue reopened(kFile, kKey);
        ASSERT_TRUE(reopened.load());
        ASSERT_TRUE(reopened.save());
        EXPECT_EQ(readBytes(), fileOfTree(queue.getEvents()));
    }
    // Later events in shorter and longer buffers than the ones they reuse.
    std::vector<KZInsightsEvent> later = awkwardEvents();
    // Reversing the order makes the events meet buffers left by events of other lengths.
    std::reverse(later.begin(), later.end());
    // The first round empties the original order and adds the reversed one; the second empties
    // that and adds the original order again.
    for (int round = 0; round < 2; ++round) {
        while (queue.getSize() > 0) {
            Json::Value batch(Json::objectValue);
            queue.makeBatch(batch);
            // A copy taken after makeBatch() set its marks. Nothing is cleared in between, so
            // makeBatchText() must pick the same run and leave each mark as it was.
            const std::vector<KZInsightsEvent> before = queue.getEvents();
            const std::string text = queue.makeBatchText();
            EXPECT_EQ(text, compact(batch));
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(queue.getEvents()[i].getIsBatched(), before[i].getIsBatched()) << i;
            // Must be an ASSERT: if nothing were cleared, the size would not fall and the loop
            // would not end.
            ASSERT_GT(queue.clearBatched(), 0u);
            ASSERT_EQ(readBytes(), fileOfTree(queue.getEvents()));
        }
        for (const KZInsightsEvent& e : round == 0 ? later : events) {
            ASSERT_TRUE(queue.addEvent(e));
            ASSERT_EQ(readBytes(), fileOfTree(queue.getEvents()));
        }
    }
    KZInsightsEventQueue empty("other.data", kKey);
    EXPECT_EQ(empty.makeBatchText(), "");
}

// Once a batch of the same size has been sent and cleared, the next one is
// put together and its clearing saved without a heap allocation.
TEST_F(KZInsightsEventQueueTest, ABatchAndItsClearingReuseTheBuffersOfTheLastOne)
{
    // Without the hooks a count of zero would prove nothing, so the test is skipped.
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    KZInsightsEventQueue queue(kFile, kKey);
    for (int round = 0; round < 3; ++round) {
        // The eids are 101 to 103, then 111 to 113, then 121 to 123. They keep three digits and
        // the time stamps ten, so each round needs texts of the same length. The uid is longer
        // than the usual small-string buffer, so copying it into a fresh string would be counted.
        for (int eid : {1, 2, 3})
            queue.addEvent(event("a-long-device-identifier-0123456789", 100 + 10 * round + eid));
        const long batch = testsupport::allocationsDuring([&] { queue.makeBatchText(); });
        unsigned int cleared = 0;
        const long clearing = testsupport::allocationsDuring([&] { cleared = queue.clearBatched(); });
        EXPECT_EQ(cleared, 3u);
        // The first round is the one that grows the buffers, so its counts are not judged.
        if (round == 0) continue;
        EXPECT_EQ(batch, 0) << "round " << round;
        EXPECT_EQ(clearing, 0) << "round " << round;
    }
}
