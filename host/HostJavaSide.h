#pragma once
// The phone's Java side for a game session, scripted on the bridge's test
// peer: it answers the device facts and the network status, ends a played
// video a few simulated seconds later, lets a share or an invitation go
// through as the social app would, and leaves every other message
// unanswered, as a phone whose other services are out of reach would.

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

class HostJavaSide {
public:
    static constexpr const char* kDeviceIdentifier = "bimhost-device";
    static constexpr double kVideoSeconds = 3.0;
    // The player's account on the social app, once logged in.
    static constexpr const char* kSocialId = "100001";
    static constexpr const char* kSocialToken = "bimhost-social-token";

    // Attaches the peer to the bridge.
    HostJavaSide();

    // The network the status answers report; "no network" until the host
    // runs the maker's services itself.
    void setConnected(bool connected) { m_connected = connected; }

    // After each frame, at the session's simulated time: answers what the
    // library sent during it and hands over the replies that are due.
    void afterFrame(double simulatedSeconds);

    // The reminders the library scheduled through the "notification" channel.
    struct Reminder {
        long long at = 0; // epoch seconds
        std::string id;
    };
    const std::vector<Reminder>& getReminders() const { return m_reminders; }

    int getVideosPlayed() const { return m_videos; }
    int getSharesAnswered() const { return m_shares; }
    // Login and identity answers the social app gave.
    int getSocialReplies() const { return m_socialReplies; }
    int getInvitationsSent() const { return m_invitations; }
    bool getSocialLoggedIn() const { return m_socialLoggedIn; }
    // Messages that got no answer, by channel and method, in order.
    const std::vector<std::string>& getUnanswered() const { return m_unanswered; }

private:
    struct Pending {
        double at;
        std::string name;
        std::string json;
    };

    void answer(const std::string& channel, const std::string& method, const Json::Value& params, double now);
    std::string networkStatus() const;

    bool m_connected = false;
    int m_videos = 0;
    int m_shares = 0;
    int m_socialReplies = 0;
    int m_invitations = 0;
    bool m_socialLoggedIn = false;
    std::vector<Pending> m_pending;
    std::vector<std::string> m_unanswered;
    std::vector<Reminder> m_reminders;
};
