/*
 * Runs a real connector against a scripted server in the test process. SetUp points file storage
 * at a temporary directory, brings the framework up online, starts the server, gives its URL to
 * the client, then installs the notification spy and builds the connector. Tests move time on
 * through runUntil, which lets a transfer finish in real time before each simulated frame. They
 * then read the outcome from the server's request list and from posts and syncStates, which the
 * spy fills. TearDown drains pending requests before it lets go of the connector.
 */
#include "CloudConnectorFixture.h"

#include "cloud/KZCloudConnectorSettings.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "network/KZHTTPClient.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Float.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/system/MainThread.h"
#include "pf/test/Frame.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace cloudtest {

// The fixture builds its cloud service with this constant and kApiKey, and SetUp hands the same
// constant to the client, so both ends hold equal values.
const char* const kSigningConstant = "TestSigningConstantNotTheService0123456789";
const char* const kApiKey = "test-api-key";
const char* const kQueueKey = "0123456789";
const char* const kSaveFile = "TestCloudSave";
const char* const kSaveKey = "123456789";

// SetUp replaces the base address of kArchProduction, so the architecture passed here has to be
// that one for requests to reach the scripted server.
RecordingConnector::RecordingConnector()
    : KZCloudConnector("140", kApiKey, "2", kArchProduction, kDefaultAppPath, kDefaultQueueFileName, kQueueKey, false)
{
}

void CloudConnectorFixture::SetUp()
{
    // Set before the framework starts and the connector is made, so that files they put under the
    // writable path land in this test's own directory.
    pf::FileUtils::shared()->setWritablePath(dir.slashPath());
    startFramework("device-1", true);
    cloud.addRoutes(server);
    ASSERT_TRUE(server.start());
    kz::KZCloudConnectorSettings::setBaseAddress(kz::KZCloudConnector::kArchProduction, server.baseUrl());
    kz::KZCloudConnectorSettings::setSigningConstant(kSigningConstant);
    kz::KZHTTPClient::getInstance().setTimeoutsForTesting(1000, 1500);
    // A string is stored as its text and a float through std::to_string, so 0.5 becomes
    // "0.500000". Any other object, or none, leaves an empty payload.
    pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
        std::string payload;
        if (auto* text = dynamic_cast<pf::String*>(object)) payload = text->getString();
        if (auto* number = dynamic_cast<pf::Float*>(object)) payload = std::to_string(number->getValue());
        posts.emplace_back(name, payload);
        // The connector is still null while makeConnector runs, so a change posted during that
        // time is kept in posts but adds no sync state.
        if (name == kz::KZCloudConnector::kSynchronizationStateChangedNotification && connector)
            syncStates.push_back(connector->getSyncState());
    });
    connector = makeConnector();
}

void CloudConnectorFixture::TearDown()
{
    // A request still in flight holds the connector; let it land first.
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    // At most 600 frames, ten simulated seconds, so a request that never completes cannot hang the
    // test run.
    for (int i = 0; i < 600 && client.getPendingCount() > 0; ++i) {
        client.waitUntilNoTransferInFlight(5.0);
        waitForDispatcherResume();
        pf::test::step(kFrame);
    }
    // The spy captures this fixture, while the notification center is shared and outlives it.
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
    // Null when SetUp stopped at a failed assertion, since TearDown runs even then.
    if (connector) connector->release();
    connector = nullptr;
}

RecordingConnector* CloudConnectorFixture::makeConnector()
{
    // The caller gets the reference that new creates; restartConnector and TearDown release it.
    auto* made = new RecordingConnector();
    auto* document = new kz::KZCloudUserDataDocument(kSaveFile, kSaveKey);
    document->load();
    made->setUserDataDocument(document);
    return made;
}

void CloudConnectorFixture::waitForDispatcherResume()
{
    // The worker queues a response, then hands the dispatcher's resume to the
    // main thread; frames stepped in between would find nothing to deliver.
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    // The limit is in real time because no frame is stepped here and simulated time stands still.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client.hasResponseWaiting() && client.isDispatcherPaused() && pf::pendingMainThreadTasks() == 0 &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
}

void CloudConnectorFixture::restartConnector()
{
    // The old connector is released before its successor loads the same files. The pointer is null
    // in between, so the spy does not ask a released object for its state.
    connector->release();
    connector = nullptr;
    connector = makeConnector();
}

bool CloudConnectorFixture::runUntil(const std::function<bool()>& pred, float seconds)
{
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    // With kFrame at 1/60 second the default ten seconds give about 600 frames; the cast drops any
    // fraction.
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
        // Tested before each step, so a condition that already holds costs no frame. The check
        // after the loop covers the last step.
        if (pred()) return true;
        // A transfer that outlasts five real seconds ends the wait early, without another look at
        // pred.
        if (!client.waitUntilNoTransferInFlight(5.0)) return false;
        waitForDispatcherResume();
        pf::test::step(kFrame);
    }
    return pred();
}

bool CloudConnectorFixture::runUntilIdle(float seconds)
{
    const bool idle = runUntilQuiet(seconds);
    // Unlike runUntilQuiet, running out of time fails the test here and prints the state of queue,
    // client, server and scheduler. ADD_FAILURE does not leave the function, so the caller still
    // gets false.
    if (!idle) {
        kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
        std::string methods;
        for (const std::string& m : cloud.methods())
            methods += m + " ";
        std::string queued;
        // Each queued request is printed as type/active calls/process delay.
        for (const kz::KZCloudRequest& r : connector->getqueue()->getRequests())
            queued += std::to_string(r.getType()) + "/" + std::to_string(r.getActiveCallsCount()) + "/" +
                      std::to_string(r.getProcessDelay()) + " ";
        ADD_FAILURE() << "not idle: queue [" << queued << "] pending " << client.getPendingCount() << " in flight "
                      << client.hasTransferInFlight() << " waiting " << client.hasResponseWaiting() << " paused "
                      << client.isDispatcherPaused() << " processing " << connector->getqueue()->getIsProcessing()
                      << " elapsed " << connector->getTimeElapsedSinceLastRequest() << " server [" << methods << "]"
                      << " frames " << pf::Director::shared()->getTotalFrames() << " update paused "
                      << pf::Director::shared()->getScheduler()->isTargetPaused(connector) << " scheduled "
                      << pf::Director::shared()->getScheduler()->isUpdateScheduled(connector);
    }
    return idle;
}

bool CloudConnectorFixture::runUntilQuiet(float seconds)
{
    return runUntil(
        [this] {
            return connector->getqueue()->getSize() == 0 && kz::KZHTTPClient::getInstance().getPendingCount() == 0;
        },
        seconds);
}

std::vector<bimtest::ServerRequest> CloudConnectorFixture::requestsTo(const std::string& endpoint) const
{
    std::vector<bimtest::ServerRequest> found;
    // Paths are compared whole: "auth" matches only "/framework-vantelo-v2.1/cloud/auth".
    for (const bimtest::ServerRequest& r : server.requests())
        if (r.path == "/framework-vantelo-v2.1/cloud/" + endpoint) found.push_back(r);
    return found;
}

void CloudConnectorFixture::postIdentity(const std::string& id, const char* name, const char* device)
{
    pf::Dictionary* infos = pf::Dictionary::create();
    infos->setObject(pf::String::create(id), "id");
    // A null name or device leaves its key out of the dictionary instead of storing an empty
    // string.
    if (name) infos->setObject(pf::String::create(name), "name");
    if (device) infos->setObject(pf::String::create(device), "device");
    pf::NotificationCenter::shared()->postNotification(kz::KZCloudConnector::kCheckForNIDChangeNotification, infos);
}

// Counting starts when SetUp installs the spy, so posts made while the first connector was built
// are included and those of the framework's start are not.
int CloudConnectorFixture::posted(const std::string& name) const
{
    int count = 0;
    for (const auto& post : posts)
        if (post.first == name) ++count;
    return count;
}

} // namespace cloudtest

namespace cloudtest {

// Posts without a text or float object yield empty strings, so the result has as many entries as
// posted() counts for the same name.
std::vector<std::string> CloudConnectorFixture::payloads(const std::string& name) const
{
    std::vector<std::string> found;
    for (const auto& post : posts)
        if (post.first == name) found.push_back(post.second);
    return found;
}

} // namespace cloudtest
