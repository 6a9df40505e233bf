#pragma once
// The bridge to the platform's notifications on the Java side: registers for
// push notifications, schedules local ones, sets the badge, and receives the
// push token and the launch source of a notification that opened the app.

#include "pf/scene/Node.h"

#include <optional>
#include <string>

namespace kz {

class KZNotification : public pf::Node {
public:
    static constexpr const char* kChannel = "notification";
    static constexpr const char* kCallbackGroup = "KZNotification";
    static constexpr const char* kTokenCallback = "KZNotification::sendRemoteNotificationToken";
    static constexpr const char* kProvenanceCallback = "KZNotification::sendNotificationProvenance";
    // Posted on every token answer; the object is the token as a pf::String.
    static constexpr const char* kSendRemoteNotificationTokenNotification =
        "KZNotification::kSendRemoteNotificationTokenNotification";

    // Created on first use and kept.
    static KZNotification* sharedManager();

    ~KZNotification() override;
    bool init() override;

    // The last push token received, or null before one arrived.
    virtual const char* getToken() const;

    void registerForRemoteNotifications();
    // timestamp: when to show it, in seconds since 1970; notificationID may be null.
    void sendLocalNotification(const std::string& message, unsigned int timestamp, const std::string& title,
                               const char* notificationID);
    void setBadgeNumber(int value);
    void handleLaunchNotificationInfos();
    // Records the stored launch source once the device is online.
    void handleNotificationProvenance();

    void sendRemoteNotificationToken(pf::Node* sender, void* data);
    void sendNotificationProvenance(pf::Node* sender, void* data);

    // The launch source kept from the last answer that carried one, or null.
    const char* getLaunchSource() const { return m_launchSource ? m_launchSource->c_str() : nullptr; }

private:
    KZNotification() = default;

    void networkStatusChanged(pf::Ref* object);

    std::optional<std::string> m_token;
    std::optional<std::string> m_launchSource;
};

} // namespace kz
