#pragma once
// The game as the boot step sets it up, against the scripted cloud service on
// loopback: the framework started and online, the sample default data, the
// game's cloud connector with the save document loaded (a first run) and the
// game rules as its delegate. Frames are stepped; a transfer in flight is
// waited for in real time before the next frame.

#include "support/TempDir.h"
#include "support/server/CloudService.h"
#include "support/server/ScriptedServer.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class BCloudConnector;

namespace gametest {

extern const char* const kSigningConstant;

class CloudGameFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames until pred holds (false after `seconds` of frames).
    bool runUntil(const std::function<bool()>& pred, float seconds = 10.0f);
    // Until the cloud queue is empty and every response is delivered.
    bool runUntilIdle(float seconds = 10.0f);
    // The Java side opens a social session and names the player.
    void logIn(const std::string& socialId, const std::string& token = "T1");
    // The calls of one method the service received, with their parameters
    // (batches unpacked), in order.
    std::vector<Json::Value> callsOf(const std::string& method) const;
    // Answers the method with these results from now on.
    void answer(const std::string& method, const std::string& resultsJson);
    // Whether a captured log line contains the text.
    static bool logged(const std::string& text);

    BCloudConnector* connector = nullptr;
    bimtest::TempDir dir;
    bimtest::ScriptedServer server;
    bimtest::CloudService cloud;

    CloudGameFixture();
};

Json::Value parseJson(const std::string& text);

} // namespace gametest
