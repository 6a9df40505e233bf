/*
 * Plays the phone's side of the bridge: once per frame afterFrame takes the messages the library
 * has sent, answer picks a reply by channel and method, and whatever is due is handed back through
 * the peer. Device and network queries are answered on the spot, while the other replies go
 * through one list of timed entries that the same call walks afterwards. The answers depend on
 * state kept between frames: the network flag, the social login and the purchase count. The store
 * has no products until setStore has run, so it belongs before the first billing message.
 */
#include "HostJavaSide.h"

#include "device/KZDevice.h"
#include "networkstatus/KZNetworkManager.h"
#include "videoplayer/KZVideoPlayer.h"

#include "pf/test/BridgePeer.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

const char* const kVideoFinished = "KZVideoPlayer::videoFinished";
const char* const kBillingChannel = "billing";
const std::string kBilling = "KZBillingManager::";
// The store's response codes for a refused purchase.
constexpr int kCodeCancelled = 1;
constexpr int kCodeError = 6;

std::string deviceFacts()
{
    // The identifier is pasted in unescaped, so it must hold no quote, backslash or other
    // character that JSON needs escaped.
    return std::string(R"({"deviceIdentifier":")") + HostJavaSide::kDeviceIdentifier +
           R"(","userAgent":"bimhost","locale":"en_US","model":"bimhost","appVersion":"1.0",)"
           R"("ODIN":"","openUDID":"","identifierForAdvertising":"","isAdvertisingTrackingEnabled":false,)"
           R"("isJailbroken":false})";
}

std::string compact(const Json::Value& value)
{
    // An empty indentation makes the writer put the whole value on one line, without newlines or
    // padding.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string textOf(const Json::Value& params, const char* key)
{
    // The object test comes first because looking up a key on a string or a number is an error in
    // this JSON library. A missing key or a value that is not text gives an empty string.
    const Json::Value& value = params.isObject() ? params[key] : Json::Value::nullSingleton();
    return value.isString() ? value.asString() : std::string();
}

int intOf(const Json::Value& row, const char* key)
{
    // The row must already be known to be an object, as setStore checks before calling. A missing
    // key, a text or a fraction such as 2.5 gives 0.
    const Json::Value& value = row[key];
    return value.isInt() ? value.asInt() : 0;
}

} // namespace

HostJavaSide::HostJavaSide()
{
    pf::test::BridgePeer::shared();
}

std::string HostJavaSide::networkStatus() const
{
    return m_connected ? R"({"isConnectedToNetwork":true,"isConnectedToNetworkViaWIFI":true})"
                       : R"({"isConnectedToNetwork":false,"isConnectedToNetworkViaWIFI":false})";
}

void HostJavaSide::setStore(const Json::Value& packs, unsigned int seed)
{
    // Replaces the catalogue and its prices but leaves the purchase counts alone, so a second call
    // does not bring the first-purchase refusal back.
    m_products = Json::Value(Json::arrayValue);
    m_prices.clear();
    for (const Json::Value& row : packs.isArray() ? packs : Json::Value(Json::arrayValue)) {
        // The object test guards the key lookups after it; a row without a usable product id is
        // left out of the store.
        if (!row.isObject() || !row["productId"].isString() || row["productId"].asString().empty()) continue;
        const std::string id = row["productId"].asString();
        const double price = row["androidPrice"].isNumeric() ? row["androidPrice"].asDouble() : 0.99;
        // Rounded to whole micros, as the product of a price such as 4.99 and a million may fall
        // just short of the integer. 4.99 gives 4990000, then 4 units and 499 % 100 = 99 cents,
        // shown as "4,99". Digits past the cent are cut, so 1.999 shows as "1,99".
        const long long micros = std::llround(price * 1000000.0);
        char priceText[32];
        std::snprintf(priceText, sizeof priceText, "%lld,%02lld \u20ac", micros / 1000000, micros / 10000 % 100);
        const int credits = intOf(row, "credits");
        Json::Value product(Json::objectValue);
        product["productId"] = id;
        product["title"] = row["pack"].isString() ? row["pack"].asString() : id;
        // A pack whose "credits" is missing or not a whole number reads as 0 too, and so gets the
        // doubler's text.
        product["description"] = credits == 0              ? std::string("Coins x2 for ever")
                                 : intOf(row, "type") == 2 ? std::to_string(credits) + " bones"
                                                           : std::to_string(credits) + " coins";
        product["price"] = priceText;
        product["price_currency_code"] = "EUR";
        product["price_amount_micros"] = std::to_string(micros);
        product["type"] = "inapp";
        m_products.append(product);
        m_prices.push_back({id, priceText});
    }
    // The script: how the session's first purchase is refused.
    std::mt19937 script(seed);
    // A 1 means cancelled and a 0 means an error. The engine is local, so the outcome depends on
    // the seed alone and not on how many packs were read.
    m_refusalCancels = std::uniform_int_distribution<int>(0, 1)(script) == 1;
}

std::string HostJavaSide::priceOf(const std::string& productId) const
{
    // The first match wins if the catalogue lists an id twice.
    for (const Product& product : m_prices)
        if (product.id == productId) return product.price;
    return std::string();
}

// Counts and log lines change at once, while replies go through the pending list. The product id
// is not looked up in the catalogue, so an unlisted id is bought like a listed one.
void HostJavaSide::answerBilling(const std::string& method, const Json::Value& params, double now)
{
    const std::string productId = textOf(params, "productId");
    // Every answer on the next frame, as the store hands back.
    auto later = [this, now](const std::string& callback, const Json::Value& reply) {
        // Stamped with the current time, the entry is already due when afterFrame walks the list
        // later in the same call.
        m_pending.push_back({now, kBilling + callback, compact(reply)});
    };
    if (method == "initialize") {
        m_storeLines.push_back("initialized");
        later("initializeCallback", Json::Value(Json::objectValue));
    } else if (method == "getProductsInformations") {
        m_storeLines.push_back("products " + std::to_string(m_products.size()));
        Json::Value reply(Json::objectValue);
        reply["products"] = m_products;
        later("getProductsInformationsCallback", reply);
    } else if (method == "purchase") {
        // Raised before the test below, so the first purchase sees 1 and is refused. The first
        // success is therefore the second request and carries "bimhost-token-2".
        ++m_store.asked;
        m_storeLines.push_back("purchase asked " + productId);
        Json::Value reply(Json::objectValue);
        reply["productId"] = productId;
        if (m_store.asked == 1) {
            // The one refusal of the session, before any success.
            (m_refusalCancels ? m_store.cancelled : m_store.failed) += 1;
            reply["responseCode"] = m_refusalCancels ? kCodeCancelled : kCodeError;
            reply["message"] = m_refusalCancels ? "User canceled" : "Item unavailable";
            m_storeLines.push_back(std::string(m_refusalCancels ? "purchase cancelled " : "purchase failed ") +
                                   productId);
            later("purchaseFailedCallback", reply);
            return;
        }
        ++m_store.succeeded;
        const std::string token = "bimhost-token-" + std::to_string(m_store.asked);
        reply["token"] = token;
        reply["signature"] = "bimhost-signature";
        reply["platform"] = "android";
        reply["receipt"] = "bimhost-receipt-" + token;
        m_storeLines.push_back("purchase succeeded " + productId);
        later("purchaseSucceededCallback", reply);
    } else if (method == "consume") {
        ++m_store.consumed;
        m_storeLines.push_back("consume succeeded " + productId);
        later("consumeSucceededCallback", Json::Value(Json::objectValue));
    } else if (method == "finish") {
        // Like "restore", this is only recorded: it gets no reply, yet is not listed as
        // unanswered.
        ++m_store.finished;
        m_storeLines.push_back("finish " + productId);
    } else if (method == "restore") {
        m_storeLines.push_back("restore");
    } else {
        m_unanswered.push_back(std::string(kBillingChannel) + (method.empty() ? "" : "." + method));
    }
}

void HostJavaSide::afterFrame(double simulatedSeconds)
{
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    // Taken and cleared every frame: the peer's list stays short, and a
    // frame without messages copies nothing.
    const std::vector<pf::test::SentMessage> sent = peer->sent();
    // The list was copied above, so clearing it leaves this frame's messages intact. Clearing
    // before answering also keeps a message sent while replies go out, which then waits for the
    // next call.
    peer->clear();
    m_answered += static_cast<long>(sent.size());
    for (const pf::test::SentMessage& message : sent)
        answer(message.channel, message.method, message.params, simulatedSeconds);
    // In the order they were asked for, so a session replays the same way.
    for (std::size_t i = 0; i < m_pending.size();) {
        // The small tolerance absorbs rounding in summed frame times: a video started at 10.0 is
        // due at 13.0 even if the clock reads a hair less. An entry that is not due is stepped
        // over, so it does not hold back those behind it.
        if (m_pending[i].at > simulatedSeconds + 1e-9) {
            ++i;
            continue;
        }
        peer->reply(m_pending[i].name, m_pending[i].json);
        // The index stays put, because erasing moves the next entry into this slot.
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HostJavaSide::answer(const std::string& channel, const std::string& method, const Json::Value& params, double now)
{
    const Json::Value& callbackValue = params.isObject() ? params["callback"] : Json::Value::nullSingleton();
    const std::string callback = callbackValue.isString() ? callbackValue.asString() : std::string();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    if (channel == kz::KZDevice::kChannel && method == "update") {
        // Sent straight away, so it goes out ahead of the pending replies that fall due in the
        // same call.
        peer->reply(kz::KZDevice::kUpdateCallback, deviceFacts());
    } else if (channel == kz::KZNetworkManager::kChannel && method == "update") {
        peer->reply(kz::KZNetworkManager::kUpdateCallback, networkStatus());
    } else if (channel == kz::KZVideoPlayer::kChannel && method == "playVideo") {
        ++m_videos;
        m_pending.push_back({now + kVideoSeconds, kVideoFinished, "{}"});
    } else if (channel == "facebook" && (method == "share" || method == "invite")) {
        // On the next frame, as the social app hands back.
        ++m_shares;
        // An invitation counts as a share as well, so the share count includes the invitations.
        if (method == "invite") ++m_invitations;
        Json::Value reply(Json::objectValue);
        reply["success"] = true;
        reply["callback"] = callback;
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        m_pending.push_back(
            {now, std::string("KZFacebookConnector::") + method + "Callback", Json::writeString(writer, reply)});
    } else if (channel == "facebook" && method == "loginWithUI") {
        // The silent login finds no session until the player has logged in
        // through the dialog once; the dialog always succeeds.
        const Json::Value& withUi = params.isObject() ? params["isWithUI"] : Json::Value::nullSingleton();
        // Nothing in this class clears the flag, so after one login through the dialog the silent
        // logins report an open session too.
        if (withUi.isBool() && withUi.asBool()) m_socialLoggedIn = true;
        Json::Value reply(Json::objectValue);
        reply["isSessionOpen"] = m_socialLoggedIn;
        if (m_socialLoggedIn) reply["accessToken"] = kSocialToken;
        // The request spells one key "failcallback" and the reply "failCallback", so that name is
        // changed on the way back while "successCallback" is kept. Comparing with a std::string
        // compares the text, not the pointers.
        for (const char* key : {"successCallback", "failcallback"}) {
            const Json::Value& name = params.isObject() ? params[key] : Json::Value::nullSingleton();
            if (name.isString()) reply[key == std::string("failcallback") ? "failCallback" : key] = name;
        }
        ++m_socialReplies;
        m_pending.push_back({now, "KZFacebookConnector::loginCallback", compact(reply)});
    } else if (channel == "facebook" && method == "request" && m_socialLoggedIn &&
               callback == "KZFacebookConnector::requestMeCallback") {
        Json::Value me(Json::objectValue);
        me["id"] = kSocialId;
        me["name"] = "Bim Host";
        Json::Value reply(Json::objectValue);
        // The identity travels as JSON text inside the reply, so the receiver has to parse
        // "result" a second time.
        reply["result"] = compact(me);
        ++m_socialReplies;
        m_pending.push_back({now, callback, compact(reply)});
    } else if (channel == kBillingChannel) {
        answerBilling(method, params, now);
    } else if (channel == "notification" && method == "sendLocalNotification") {
        // Scheduled on the phone, nothing to answer.
        Reminder reminder;
        const Json::Value& at = params["timestamp"];
        // Only a timestamp sent as text is read; otherwise the time stays 0, and the reminder is
        // recorded all the same.
        if (at.isString()) reminder.at = std::atoll(at.asCString());
        const Json::Value& infos = params["userInfos"];
        if (infos.isObject() && infos["notificationID"].isString()) reminder.id = infos["notificationID"].asString();
        m_reminders.push_back(reminder);
    } else {
        // Other "facebook" messages end here as well, including an identity request made before
        // login. An entry reads "channel.method", or just the channel when the method is empty.
        m_unanswered.push_back(channel + (method.empty() ? "" : "." + method));
    }
}
