#pragma once
// Bridge to the social network's SDK on the Java side (channel "facebook"):
// keeps the session state (open, access token, the player's id), sends the
// session, login, logout, token, share, invite and graph messages, and turns
// the answers into notifications, among them the identity change the cloud
// connector re-keys its session on. Each answer is also handed on to the
// follow-up callback the caller named in its message, at the next tick.

#include "pf/scene/Node.h"

#include <map>
#include <string>
#include <vector>

namespace pf {
class Dictionary;
}

namespace kz {

class KZFacebookConnector : public pf::Node {
public:
    static constexpr const char* kChannel = "facebook";
    static constexpr const char* kCallbackGroup = "KZFacebookConnector";
    static constexpr const char* kLoginCallback = "KZFacebookConnector::loginCallback";
    static constexpr const char* kLoginDidSucceedNotification = "KZFacebookConnector::kLoginDidSucceedNotification";
    static constexpr const char* kLoginDidFailNotification = "KZFacebookConnector::kLoginDidFailNotification";
    static constexpr const char* kDidLogoutNotification = "KZFacebookConnector::kDidLogoutNotification";

    // Only once the framework has started.
    static KZFacebookConnector* sharedConnector();

    KZFacebookConnector();
    ~KZFacebookConnector() override;
    bool init() override;

    virtual bool getIsSessionOpen() const { return m_isSessionOpen; }
    virtual const std::string& getAccessToken() const { return m_accessToken; }
    virtual const std::string& getFacebookId() const { return m_facebookId; }

    // A null text leaves its key out of the message.
    void setActiveSession(const char* appId, const char* schemeSuffix, const std::vector<std::string>& permissions);
    void loginWithUI(bool isWithUI, const char* successCallback, const char* failCallback);
    void loginWithUI(bool isWithUI);
    void logout(const char* callback);
    void validateToken(const char* callback);
    void share(const char* link, const char* picture, const char* name, const char* caption, const char* description,
               const char* callback);
    // The caption is a single blank.
    void share(const char* link, const char* picture, const char* name, const char* description, const char* callback);
    // "to": the recipients' ids as the caller joined them.
    void invite(const char* title, const char* message, const char* to, const char* callback);
    // An empty map sends no "parameters".
    void request(const char* graphPath, const std::map<std::string, std::string>& parameters, const char* httpMethod,
                 const char* callback);
    // The player's own graph object; its answer sets the Facebook id.
    void requestMe();

    // Bridge answers; each owns its dictionary.
    void validateTokenCallback(pf::Node* sender, void* data);
    void loginCallback(pf::Node* sender, void* data);
    void logoutCallback(pf::Node* sender, void* data);
    void shareCallback(pf::Node* sender, void* data);
    void requestCallback(pf::Node* sender, void* data);
    void requestMeCallback(pf::Node* sender, void* data);
    void inviteCallback(pf::Node* sender, void* data);

private:
    // Hands the answer on to the callback named under the key, if any.
    static void forward(const pf::Dictionary* answer, const char* key);
    static void postIdentityChange(const std::string& id, const char* name, const char* device);

    bool m_isSessionOpen = false;
    std::string m_accessToken;
    std::string m_facebookId;
};

} // namespace kz
