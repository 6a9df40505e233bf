/*
 * Takes arbitrary bytes as a queue file and checks that the queue treats them consistently. The
 * bytes are written to a scratch folder and loaded, one batch is made and cleared, and the rest is
 * saved; the batch text and the saved file are compared with those built from a plain JSON tree,
 * and the file is then read once more. Differences come back as flags, while a failure to write
 * the files aborts. When built as a fuzzer, a false flag aborts as well.
 */
#include "framework/insights/fuzz/InsightsQueueFuzzEntry.h"

#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventQueue.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace insightsfuzz {

namespace {

// One scratch folder per process, made on first use and removed at exit.
struct ScratchFolder {
    ScratchFolder()
    {
        // mkdtemp replaces the six X's in place, so it needs this writable string, which
        // afterwards holds the real name. The slash is added because file names are appended to
        // the path directly.
        std::string pattern = (std::filesystem::temp_directory_path() / "insightsfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
    }
    ~ScratchFolder()
    {
        // With an error code remove_all reports failure through it and does not throw, which would
        // end the process inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& scratchFolder()
{
    // Built on the first call and destroyed at exit, so the returned reference stays valid between
    // inputs.
    static const ScratchFolder folder;
    return folder.path;
}

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty input may come with a null pointer, so fwrite is not called for it.
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts because buffered bytes may fail to reach the file only then.
    return std::fclose(file) == 0 && ok;
}

std::string readFile(const std::string& path)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

// The queue file as the whole tree of these events gives it.
Json::Value treeOf(const std::vector<kz::KZInsightsEvent>& events)
{
    Json::Value root(Json::objectValue);
    Json::Value& queue = root["queue"] = Json::Value(Json::arrayValue);
    for (const kz::KZInsightsEvent& event : events) {
        Json::Value entry(Json::objectValue);
        event.getJsonObject(entry);
        queue.append(entry);
    }
    return root;
}

std::vector<int> eidsOf(const kz::KZInsightsEventQueue& queue)
{
    std::vector<int> eids;
    for (const kz::KZInsightsEvent& event : queue.getEvents())
        eids.push_back(event.getEID());
    return eids;
}

} // namespace

QueueRead readQueueFile(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = scratchFolder();
    pf::FileUtils::shared()->setWritablePath(folder);
    const std::string name = kz::KZInsightsConnector::kQueueFileName;
    const std::string& key = kz::KZInsightsConnector::getQueueKey();
    QueueRead result;
    if (!writeFile(folder + name, data, size)) std::abort();

    kz::KZInsightsEventQueue queue(name, key);
    const bool loaded = queue.load();
    // Tells a refused file, -1, from a sound file with no events, 0.
    result.loaded = loaded ? static_cast<int>(queue.getSize()) : -1;
    // A refused file must leave the queue empty. Returning here leaves the three flags false,
    // which the fuzz target treats as a failure.
    if (!loaded && queue.getSize() != 0) return result;

    Json::Value batch(Json::objectValue);
    queue.makeBatch(batch);
    // The same run marked again, and written from the kept forms.
    const std::string batchText = queue.makeBatchText();
    std::string written;
    kz::KZSecureJSONDocument::getValueAsString(batch, written, false);
    // An empty queue needs its own case: its batch text is "", while the untouched object is
    // written as "{}" with a line feed.
    result.batchMatches = queue.getSize() == 0 ? batchText.empty() : batchText == written;
    queue.clearBatched();
    // Saved explicitly so that the file holds the queue's own writing even when there was no event
    // to clear.
    if (!queue.save()) std::abort();
    // Uses the same key as the queue, since the hash in the file depends on it.
    kz::KZSecureJSONDocument expected("expected.data", folder, key);
    expected.setDocument(treeOf(queue.getEvents()));
    if (!expected.save()) std::abort();
    result.fileMatches = readFile(folder + name) == readFile(folder + "expected.data");
    kz::KZInsightsEventQueue reread(name, key);
    reread.load();
    // Only the eids are compared, which covers the number of events and their order but not their
    // other members.
    result.roundTrips = eidsOf(reread) == eidsOf(queue);

    std::filesystem::remove(folder + name);
    std::filesystem::remove(folder + "expected.data");
    pf::LogCapture::clear();
    return result;
}

} // namespace insightsfuzz

#ifdef BIM_INSIGHTS_QUEUE_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A queue that cannot read back what it wrote loses events: a finding.
    const insightsfuzz::QueueRead read = insightsfuzz::readQueueFile(data, size);
    // The loaded count is left out on purpose: refusing a file is a valid outcome as long as the
    // empty queue passes the other checks.
    if (!read.roundTrips || !read.batchMatches || !read.fileMatches) std::abort();
    return 0;
}
#endif
