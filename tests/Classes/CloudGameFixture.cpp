/*
 * Runs the game's cloud code against a scripted server on loopback, with the Java side played by a
 * bridge peer. SetUp starts the framework, points the connector at the server, then loads the save
 * and waits for the first traffic to end. Tests script results with answer, step frames with
 * runUntil or runUntilIdle, and read what the server received through callsOf. Network transfers
 * take real time while game time moves only by stepped frames, so the waiting methods alternate
 * between the two.
 */
#include "Classes/CloudGameFixture.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "cloud/KZCloudRequestQueue.h"
#include "device/KZDevice.h"
#include "facebook/KZFacebookConnector.h"
#include "initializer/KZInitializer.h"
#include "insights/KZInsightsConnector.h"
#include "network/KZHTTPClient.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

namespace gametest {

// Given to both the scripted service and the connector settings, so the two sides work with the
// same constant.
const char* const kSigningConstant = "GameTestSigningConstant0123456789";

Json::Value parseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value out;
    std::string errors;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &out, &errors)) << text;
    return out;
}

CloudGameFixture::CloudGameFixture()
    : cloud(kSigningConstant, BCloudConnector::apiKeyFor(BCloudConnector::kPlatformProduction))
{
}

void CloudGameFixture::SetUp()
{
    // Set before the framework starts, so files it writes from then on go to the temporary folder.
    pf::FileUtils::shared()->setWritablePath(dir.slashPath());
    kz::KZInitializer::initialize();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    peer->reply(kz::KZDevice::kUpdateCallback,
                R"({"deviceIdentifier":"device-1","isJailbroken":false,"locale":"fr_FR"})");
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":true})");
    ASSERT_TRUE(pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, kFrame));

    cloud.addRoutes(server);
    ASSERT_TRUE(server.start());
    // baseUrl is read only after start has succeeded, and the address must be in place before the
    // connector is created below.
    kz::KZCloudConnectorSettings::setBaseAddress(kz::KZCloudConnector::kArchProduction, server.baseUrl());
    kz::KZCloudConnectorSettings::setSigningConstant(kSigningConstant);
    kz::KZHTTPClient::getInstance().setTimeoutsForTesting(1000, 1500);
    // Analytics stay on loopback too (no route there: they simply wait).
    kz::KZInsightsConnector::setEndpoint(server.baseUrl());
    installSampleContainer();

    // The boot's order: connector, document, delegate, then the document loads.
    connector = BCloudConnector::sharedConnector();
    ASSERT_NE(connector, nullptr);
    connector->setUserDataDocument(BGameSaveDocument::sharedDocument());
    connector->setDelegate(BGameManager::sharedBManager());
    BGameSaveDocument::sharedDocument()->load();
    // Ends the traffic of the first load before the test body runs. The server's record is not
    // cleared here, so callsOf can still list calls made during SetUp.
    ASSERT_TRUE(runUntilIdle());
}

void CloudGameFixture::TearDown()
{
    // A request still in flight holds the connector; let it land first.
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    for (int i = 0; i < 600 && client.getPendingCount() > 0; ++i) {
        client.waitUntilNoTransferInFlight(5.0);
        pf::test::step(kFrame);
    }
}

// The limit counts stepped frames, not real time. It also gives up early when a transfer is still
// in flight after its wait. The condition is tested before each frame and once more after the
// last, so one that already holds costs no frame.
bool CloudGameFixture::runUntil(const std::function<bool()>& pred, float seconds)
{
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        if (!client.waitUntilNoTransferInFlight(5.0)) return false;
        pf::test::step(kFrame);
    }
    return pred();
}

bool CloudGameFixture::runUntilIdle(float seconds)
{
    return runUntil(
        [this] {
            // Both counts matter: a request may still sit in the queue, or have left it with its
            // response not yet delivered.
            return connector->getqueue()->getSize() == 0 && kz::KZHTTPClient::getInstance().getPendingCount() == 0;
        },
        seconds);
}

void CloudGameFixture::logIn(const std::string& socialId, const std::string& token)
{
    // Called so that the connector exists before the replies below arrive.
    kz::KZFacebookConnector::sharedConnector();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    peer->reply("KZFacebookConnector::loginCallback", R"({"isSessionOpen":true,"accessToken":")" + token + R"("})");
    pf::test::step(kFrame);
    // The result is JSON text inside a JSON string, hence the escaped quotes: the id 42 gives an
    // inner {"id":"42", ...}. The id is pasted in as it is, so it must hold no quotes or
    // backslashes.
    peer->reply("KZFacebookConnector::requestCallback",
                R"({"callback":"KZFacebookConnector::requestMeCallback","result":"{\"id\":\")" + socialId +
                    R"(\",\"name\":\"Bim Player\"}"})");
    pf::test::runFrames(3, kFrame);
    ASSERT_EQ(kz::KZFacebookConnector::sharedConnector()->getFacebookId(), socialId);
    ASSERT_TRUE(runUntilIdle());
}

std::vector<Json::Value> CloudGameFixture::callsOf(const std::string& method) const
{
    std::vector<Json::Value> found;
    for (const bimtest::ServerRequest& request : server.requests()) {
        if (request.path != std::string("/") + BCloudConnector::kAppPath + "/cloud/call") continue;
        if (request.form("method") == "batch") {
            // Entries of a batch keep their JSON types, while a direct call below yields one
            // member for each form field, "method" included.
            for (const Json::Value& entry : parseJson(request.form("batch")))
                if (entry["method"].asString() == method) found.push_back(entry["params"]);
            continue;
        }
        if (request.form("method") != method) continue;
        Json::Value params(Json::objectValue);
        for (const auto& field : request.formList)
            params[field.first] = field.second;
        found.push_back(params);
    }
    return found;
}

void CloudGameFixture::answer(const std::string& method, const std::string& resultsJson)
{
    cloud.setResults(method, parseJson(resultsJson));
}

bool CloudGameFixture::logged(const std::string& text)
{
    // This fixture never clears the capture, so a line logged during SetUp may match too.
    return pf::LogCapture::androidContains(text);
}

} // namespace gametest
