#pragma once
// A cloud connector against the scripted cloud service on loopback: the
// framework started and online, the service's address and signing constant
// set, short HTTP time-outs, and a connector whose reply callbacks record
// what they get. Frames are stepped; a transfer in flight is waited for in
// real time before the next frame.

#include "CloudTestSupport.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudConnectorDelegate.h"
#include "support/TempDir.h"
#include "support/server/CloudService.h"
#include "support/server/ScriptedServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cloudtest {

// Test values only.
extern const char* const kSigningConstant;
extern const char* const kApiKey;
extern const char* const kQueueKey;
extern const char* const kSaveFile;
extern const char* const kSaveKey;

class RecordingConnector : public kz::KZCloudConnector {
public:
    RecordingConnector();

    void getConfigCallback(void* reply) override { record("getConfig", reply); }
    void getFriendsCallback(void* reply) override { record("getFriends", reply); }
    void getInboxCallback(void* reply) override { record("getInbox", reply); }
    void setActionCallback(void* reply) override { record("setAction", reply); }
    void setCRMCallback(void* reply) override { record("setCRM", reply); }
    void setMyScoreCallback(void* reply) override { record("setMyScore", reply); }

    // Reply texts by method, in arrival order.
    std::map<std::string, std::vector<std::string>> replies;

private:
    void record(const char* method, void* reply) { replies[method].push_back(*static_cast<std::string*>(reply)); }
};

class FixedDelegate : public kz::KZCloudConnectorDelegate {
public:
    int chooseConflictSolverStrategy() override
    {
        ++asked;
        return answer;
    }
    int answer = 0;
    int asked = 0;
};

class CloudConnectorFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new connector with a loaded user-data document (no file: defaults).
    RecordingConnector* makeConnector();
    // Releases the connector and makes a new one on the same files.
    void restartConnector();
    // Steps frames (waiting for transfers) until pred holds; false after
    // `seconds` of simulated time.
    bool runUntil(const std::function<bool()>& pred, float seconds = 10.0f);
    // Until the queue is empty and every response is delivered.
    bool runUntilIdle(float seconds = 10.0f);
    bool runUntilQuiet(float seconds);
    void waitForDispatcherResume();
    // The requests the server received for one endpoint ("auth" or "call").
    std::vector<bimtest::ServerRequest> requestsTo(const std::string& endpoint) const;
    // Posts the social connector's identity notification.
    void postIdentity(const std::string& id, const char* name, const char* device);
    // Notifications posted, by name, since SetUp.
    int posted(const std::string& name) const;
    // Their payloads as text (a string's text, a float's value), in order.
    std::vector<std::string> payloads(const std::string& name) const;

    bimtest::TempDir dir;
    bimtest::ScriptedServer server;
    bimtest::CloudService cloud{kSigningConstant, kApiKey};
    RecordingConnector* connector = nullptr;
    std::vector<std::pair<std::string, std::string>> posts;
    std::vector<int> syncStates;
};

} // namespace cloudtest
