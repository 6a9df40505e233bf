/*
 * Plays the phone's part towards the bridge: it reads the messages the sample scenes sent and
 * answers the ones it knows with scripted JSON callbacks. answerStartUp() gives the device and
 * network facts once; after that answerNewMessages() is called after each frame and sorts new
 * messages by channel. Two things carry over from message to message and shape later answers:
 * whether the Facebook session is open, and which products were bought.
 */
#include "HostSampleJavaSide.h"

#include "device/KZDevice.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/test/BridgePeer.h"

namespace {

// The amount in micros is the price times a million, so 990000 goes with "0,99 EUR"; change the
// two together.
const char* const kProducts = R"({"products":[
    {"productId":"com.vantelo.pack.coins1","title":"Coins","description":"500 coins","price":"0,99 EUR",
     "price_currency_code":"EUR","price_amount_micros":"990000","type":"inapp"},
    {"productId":"com.vantelo.pack.bones1","title":"Bones","description":"10 bones","price":"1,99 EUR",
     "price_currency_code":"EUR","price_amount_micros":"1990000","type":"inapp"},
    {"productId":"com.vantelo.pack.coindoubler","title":"Doubler","description":"Coins x2","price":"2,99 EUR",
     "price_currency_code":"EUR","price_amount_micros":"2990000","type":"inapp"}]})";

// Escapes quotes and backslashes only, so the text must hold no line breaks or other control
// characters.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void reply(const std::string& name, const std::string& json)
{
    pf::test::BridgePeer::shared()->reply(name, json);
}

} // namespace

void HostSampleJavaSide::answerStartUp()
{
    reply(kz::KZDevice::kUpdateCallback,
          std::string(R"({"deviceIdentifier":)") + quoted(kDeviceIdentifier) + R"(,"isJailbroken":false})");
    reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":true,"isConnectedToNetworkViaWIFI":true})");
}

void HostSampleJavaSide::answerNewMessages()
{
    // A copy, so messages sent in response to an answer do not change the list under the loop; the
    // next call picks them up.
    const std::vector<pf::test::SentMessage> sent = pf::test::BridgePeer::shared()->sent();
    // m_seen also moves past messages on other channels, so they are not looked at again.
    for (; m_seen < sent.size(); ++m_seen) {
        const pf::test::SentMessage& message = sent[m_seen];
        if (message.channel == "facebook") {
            answerFacebook(message.method, message.params["callback"].asString());
        } else if (message.channel == "billing") {
            answerBilling(message.method, message.params["productId"].asString());
        }
    }
}

// Methods without a branch get no answer. For a request the result is JSON text inside a JSON
// string: quoted() escapes its inner quotes, and the receiver has to parse it a second time.
void HostSampleJavaSide::answerFacebook(const std::string& method, const std::string& callback)
{
    if (method == "validateToken") {
        // The token counts as valid from a login until the next logout, and not before the first
        // login.
        reply("KZFacebookConnector::validateTokenCallback", std::string(R"({"isValidationDone":true,"isValid":)") +
                                                                (m_sessionOpen ? "true" : "false") + R"(,"callback":)" +
                                                                quoted(callback) + "}");
    } else if (method == "loginWithUI") {
        m_sessionOpen = true;
        // The follow-up is a fixed name here, not the callback the message carried.
        reply("KZFacebookConnector::loginCallback", std::string(R"({"isSessionOpen":true,"accessToken":)") +
                                                        quoted(kAccessToken) +
                                                        R"(,"successCallback":"KZCloudSampleScene::fbLoginSuccess"})");
    } else if (method == "logout") {
        m_sessionOpen = false;
        reply("KZFacebookConnector::logoutCallback", R"({"callback":)" + quoted(callback) + "}");
    } else if (method == "request") {
        // The graph's answer goes straight to the caller's follow-up.
        if (!callback.empty())
            reply(callback, std::string(R"({"result":)") +
                                quoted(std::string(R"({"id":")") + kFacebookId +
                                       R"(","name":"Sample Player","data":[{"id":"100000000000002"}]})") +
                                "}");
    } else if (method == "share") {
        reply("KZFacebookConnector::shareCallback", R"({"success":true,"callback":)" + quoted(callback) + "}");
    } else if (method == "invite") {
        reply("KZFacebookConnector::inviteCallback", R"({"success":true,"callback":)" + quoted(callback) + "}");
    }
}

void HostSampleJavaSide::answerBilling(const std::string& method, const std::string& productId)
{
    if (method == "initialize") {
        reply("KZBillingManager::initializeCallback", "{}");
    } else if (method == "getProductsInformations") {
        reply("KZBillingManager::getProductsInformationsCallback", kProducts);
    } else if (method == "purchase") {
        // Added first, so the size numbers the token from 1: the second purchase gets "token-2"
        // and the receipt "receipt-token-2".
        m_bought.push_back(productId);
        const std::string token = "token-" + std::to_string(m_bought.size());
        reply("KZBillingManager::purchaseSucceededCallback",
              R"({"productId":)" + quoted(productId) + R"(,"token":)" + quoted(token) +
                  R"(,"signature":"sig","platform":"android","receipt":)" + quoted("receipt-" + token) + "}");
    } else if (method == "consume") {
        reply("KZBillingManager::consumeSucceededCallback", "{}");
    } else if (method == "restore") {
        // The store hands back the one purchase that is never consumed.
        for (const std::string& bought : m_bought) {
            // consume does not take anything out of m_bought, so the consumable products are left
            // out here. A doubler bought twice is answered twice; with none bought, restore gets
            // no answer.
            if (bought != "com.vantelo.pack.coindoubler") continue;
            reply("KZBillingManager::purchaseSucceededCallback",
                  R"({"productId":)" + quoted(bought) +
                      R"(,"token":"restored","signature":"sig","platform":"android","receipt":"restored"})");
        }
    }
}
