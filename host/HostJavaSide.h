#pragma once
// The phone's Java side for a game session, scripted on the bridge's test
// peer: it answers the device facts and the network status, ends a played
// video a few simulated seconds later, lets a share or an invitation go
// through as the social app would, runs the store's billing from a seeded
// script, and leaves every other message unanswered, as a phone whose other
// services are out of reach would.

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

    // The store: one product per pack of the catalogue (its "productId",
    // "credits", "type" and "androidPrice"), and the script of purchase
    // outcomes drawn from the seed. The session's first purchase is refused
    // (failed or cancelled, as drawn); every later one goes through.
    void setStore(const Json::Value& packs, unsigned int seed);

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
    // Messages from the game to the Java side answered so far.
    long getMessagesAnswered() const { return m_answered; }
    int getSharesAnswered() const { return m_shares; }
    // Login and identity answers the social app gave.
    int getSocialReplies() const { return m_socialReplies; }
    int getInvitationsSent() const { return m_invitations; }
    bool getSocialLoggedIn() const { return m_socialLoggedIn; }
    // The store's side of the purchases.
    struct Store {
        int asked = 0;     // "purchase" messages
        int succeeded = 0; // purchases the store let through
        int failed = 0;    // refused with an error
        int cancelled = 0; // cancelled by the player
        int consumed = 0;
        int finished = 0;
    };
    const Store& getStore() const { return m_store; }
    // One line per billing message answered or recorded, in order
    // ("purchase asked ID", "purchase cancelled ID", "consume succeeded ID").
    const std::vector<std::string>& getStoreLines() const { return m_storeLines; }
    // The price text the store shows for a product, empty when it lists none.
    std::string priceOf(const std::string& productId) const;

    // Messages that got no answer, by channel and method, in order.
    const std::vector<std::string>& getUnanswered() const { return m_unanswered; }

private:
    struct Pending {
        double at;
        std::string name;
        std::string json;
    };

    void answer(const std::string& channel, const std::string& method, const Json::Value& params, double now);
    void answerBilling(const std::string& method, const Json::Value& params, double now);
    std::string networkStatus() const;

    bool m_connected = false;
    int m_videos = 0;
    long m_answered = 0;
    int m_shares = 0;
    int m_socialReplies = 0;
    int m_invitations = 0;
    bool m_socialLoggedIn = false;
    std::vector<Pending> m_pending;
    std::vector<std::string> m_unanswered;
    std::vector<Reminder> m_reminders;

    struct Product {
        std::string id;
        std::string price;
    };
    Json::Value m_products{Json::arrayValue};
    std::vector<Product> m_prices;
    bool m_refusalCancels = false;
    Store m_store;
    std::vector<std::string> m_storeLines;
};
