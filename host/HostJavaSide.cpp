#include "HostJavaSide.h"

#include "device/KZDevice.h"
#include "networkstatus/KZNetworkManager.h"
#include "videoplayer/KZVideoPlayer.h"

#include "pf/test/BridgePeer.h"

#include <json/json.h>

#include <cstdlib>

namespace {

const char* const kVideoFinished = "KZVideoPlayer::videoFinished";

std::string deviceFacts()
{
    return std::string(R"({"deviceIdentifier":")") + HostJavaSide::kDeviceIdentifier +
           R"(","userAgent":"bimhost","locale":"en_US","model":"bimhost","appVersion":"1.0",)"
           R"("ODIN":"","openUDID":"","identifierForAdvertising":"","isAdvertisingTrackingEnabled":false,)"
           R"("isJailbroken":false})";
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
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

void HostJavaSide::afterFrame(double simulatedSeconds)
{
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    // Taken and cleared every frame: the peer's list stays short, and a
    // frame without messages copies nothing.
    const std::vector<pf::test::SentMessage> sent = peer->sent();
    peer->clear();
    for (const pf::test::SentMessage& message : sent)
        answer(message.channel, message.method, message.params, simulatedSeconds);
    // In the order they were asked for, so a session replays the same way.
    for (std::size_t i = 0; i < m_pending.size();) {
        if (m_pending[i].at > simulatedSeconds + 1e-9) {
            ++i;
            continue;
        }
        peer->reply(m_pending[i].name, m_pending[i].json);
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HostJavaSide::answer(const std::string& channel, const std::string& method, const Json::Value& params, double now)
{
    const Json::Value& callbackValue = params.isObject() ? params["callback"] : Json::Value::nullSingleton();
    const std::string callback = callbackValue.isString() ? callbackValue.asString() : std::string();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    if (channel == kz::KZDevice::kChannel && method == "update") {
        peer->reply(kz::KZDevice::kUpdateCallback, deviceFacts());
    } else if (channel == kz::KZNetworkManager::kChannel && method == "update") {
        peer->reply(kz::KZNetworkManager::kUpdateCallback, networkStatus());
    } else if (channel == kz::KZVideoPlayer::kChannel && method == "playVideo") {
        ++m_videos;
        m_pending.push_back({now + kVideoSeconds, kVideoFinished, "{}"});
    } else if (channel == "facebook" && (method == "share" || method == "invite")) {
        // On the next frame, as the social app hands back.
        ++m_shares;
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
        if (withUi.isBool() && withUi.asBool()) m_socialLoggedIn = true;
        Json::Value reply(Json::objectValue);
        reply["isSessionOpen"] = m_socialLoggedIn;
        if (m_socialLoggedIn) reply["accessToken"] = kSocialToken;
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
        reply["result"] = compact(me);
        ++m_socialReplies;
        m_pending.push_back({now, callback, compact(reply)});
    } else if (channel == "notification" && method == "sendLocalNotification") {
        // Scheduled on the phone, nothing to answer.
        Reminder reminder;
        const Json::Value& at = params["timestamp"];
        if (at.isString()) reminder.at = std::atoll(at.asCString());
        const Json::Value& infos = params["userInfos"];
        if (infos.isObject() && infos["notificationID"].isString()) reminder.id = infos["notificationID"].asString();
        m_reminders.push_back(reminder);
    } else {
        m_unanswered.push_back(channel + (method.empty() ? "" : "." + method));
    }
}
