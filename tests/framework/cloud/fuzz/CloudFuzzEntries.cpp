/*
 * Feeds arbitrary bytes to the cloud code, either as the file of the request queue or as server
 * replies handed to the connector's callbacks. Results are not compared, and both entries return
 * 0, so a problem shows only as a crash or a failed check inside the called code. Many inputs can
 * share one process: the framework is started once and kept, while each run ends by draining the
 * autorelease pool and clearing the log.
 */
#include "CloudFuzzEntries.h"

#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace cloudfuzz {

namespace {

// Fuzz key only.
const char* const kQueueFile = "cloudqueue.data";
const char* const kQueueKey = "0123456789";

} // namespace

// One folder per process for the files the inputs become.
const std::string& folder()
{
    // The lambda runs on the first call only; later calls return the same path.
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudfuzz-XXXXXX").string();
        // mkdtemp() writes the real name over the X characters, so it needs the string's own
        // writable buffer. If it fails, the general temporary folder is used.
        if (!mkdtemp(pattern.data())) pattern = std::filesystem::temp_directory_path().string();
        return pattern + "/";
    }();
    return path;
}

void startFramework()
{
    pf::FileUtils::shared()->setWritablePath(folder());
    // The path is set before this early return, so it is renewed for every input, while start-up
    // is skipped once it has succeeded.
    if (kz::KZInitializer::getIsFrameworkInitialized()) return;
    kz::KZInitializer::initialize();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"fuzz","isJailbroken":false})");
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
    // Start-up may need some frames to finish, so at most five are run. If the flag is still unset
    // after that, the next input goes through start-up again.
    for (int i = 0; i < 5 && !kz::KZInitializer::getIsFrameworkInitialized(); ++i)
        pf::test::step(1.0f / 60.0f);
}

int queueFileInput(const std::uint8_t* data, std::size_t size)
{
    startFramework();
    {
        // The inner block closes the stream, so all bytes are in the file before load() opens it.
        // Truncating removes what a longer earlier input left.
        std::ofstream out(folder() + kQueueFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kz::KZCloudRequestQueue queue(kQueueFile, kQueueKey);
    queue.load();
    for (const kz::KZCloudRequest& request : queue.getRequests()) {
        std::string form;
        request.getFormattedRequestData(form);
    }
    queue.addRequestOnTop(kz::KZCloudRequest(kz::KZCloudRequest::kRequestTypeSessionReAuth));
    // The loop ends only when getTopRequest() returns null, so every pass must remove a request.
    // The pointer is not used after the move, which may change where requests are stored.
    while (kz::KZCloudRequest* top = queue.getTopRequest()) {
        std::string form;
        top->getFormattedRequestData(form);
        queue.moveTopRequestToEnd();
        queue.removeTopRequest();
    }
    // The loop above has emptied the queue, so these calls and save() run with no requests left.
    queue.markVolatileCallsAsDone();
    queue.removeAllRequestsWithoutActiveCalls();
    queue.save();
    pf::AutoreleasePool::shared().drain();
    pf::LogCapture::clear();
    return 0;
}

int replyInput(const std::uint8_t* data, std::size_t size)
{
    startFramework();
    // The connector uses the same file name as queueFileInput(), so a leftover file would make the
    // result depend on earlier inputs.
    std::remove((folder() + kQueueFile).c_str());
    auto* connector = new kz::KZCloudConnector("140", "fuzz-key", "2", kz::KZCloudConnector::kArchProduction,
                                               kz::KZCloudConnector::kDefaultAppPath, kQueueFile, kQueueKey, false);
    auto* document = new kz::KZCloudUserDataDocument("FuzzSave", "123456789");
    document->load();
    connector->setUserDataDocument(document);

    // Passing the size keeps zero bytes inside the input, where a plain C string would end.
    std::string text(reinterpret_cast<const char*>(data), size);
    connector->sessionAuthCallback(&text);
    connector->checkSaveStatusCallback(&text);
    connector->pushDataCallback(&text);
    connector->pullDataCallback(&text);
    connector->getAppleRatesCallback(&text);
    connector->getEuroRatesCallback(&text);
    connector->getHistoryCallback(&text);
    // The same bytes as the cloud's copy in an open conflict.
    std::string conflict = R"({"type":"call","results":"CONFLICT"})";
    // Order matters here: this reply reports the conflict, the next call delivers the cloud's
    // copy, and only then can that copy be chosen.
    connector->checkSaveStatusCallback(&conflict);
    connector->pullDataCallback(&text);
    connector->useDistantDataToSolveConflict();

    // And as the reply to a request of three calls.
    Json::Value reply;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (reader->parse(text.data(), text.data() + text.size(), &reply, &errors)) {
        std::vector<Json::Value> results;
        kz::KZCloudConnector::checkBatch(reply, results);
        kz::KZCloudRequest request = connector->createRequest(
            std::vector<kz::KZCloudCall>{connector->checkSaveStatus(1, 2), connector->getConfig(),
                                         connector->getAppleRates(nullptr)},
            false);
        // The number of results comes from the input and need not match the three calls, so uneven
        // pairs are tried too.
        connector->processCallbacks(&request, results);
    }
    connector->release();
    // No frame runs between inputs: what the callbacks autoreleased goes now.
    pf::AutoreleasePool::shared().drain();
    pf::LogCapture::clear();
    return 0;
}

} // namespace cloudfuzz
