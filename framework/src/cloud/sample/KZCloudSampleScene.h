#pragma once
// The framework's test screen for the cloud client: one button per cloud and
// social-network operation (synchronise, push, write a test key, a list of
// service calls, login, friends, share, invite) and a network-status box.
// The game never opens it.

#include "cloud/KZCloudCall.h"

#include "pf/scene/Layer.h"

#include <string>
#include <vector>

namespace pf {
class LayerColor;
class MenuItem;
class Scene;
} // namespace pf

namespace kz {

class KZCloudConnector;

class KZCloudSampleScene : public pf::Layer {
public:
    static constexpr const char* kCallbackGroup = "KZCloudSampleScene";
    static constexpr const char* kFbLoginSuccessCallback = "KZCloudSampleScene::fbLoginSuccess";
    static constexpr const char* kCheckFBStatusCallback = "KZCloudSampleScene::checkFBStatus";
    static constexpr const char* kGetFriendsCallback = "KZCloudSampleScene::getFriendsCallback";
    static constexpr const char* kShareCallback = "KZCloudSampleScene::shareCallback";
    static constexpr const char* kInviteCallback = "KZCloudSampleScene::inviteCallback";

    // Points before the GL scale.
    static constexpr float kButtonWidth = 90.0f;
    static constexpr float kButtonHeight = 50.0f;
    static constexpr float kGap = 5.0f;
    static constexpr float kFontSize = 12.0f;
    static constexpr const char* kFontName = "Arial Rounded MT Bold";

    // Test values the buttons send.
    static constexpr const char* kTestUserId = "sample-user-1";
    static constexpr const char* kTestFacebookId = "100000000000001";
    static constexpr const char* kTestLink = "https://www.example.com/bimhophop";
    static constexpr const char* kTestPicture = "https://www.example.com/bimhophop/icon.png";

    static pf::Scene* scene(KZCloudConnector* connector);
    static KZCloudSampleScene* create();

    KZCloudSampleScene();
    ~KZCloudSampleScene() override;

    bool init() override;
    void onEnter() override;

    virtual KZCloudConnector* getConnector() const { return m_connector; }
    // Not retained.
    virtual void setConnector(KZCloudConnector* connector) { m_connector = connector; }

    void sync(pf::Ref* sender);
    void resetCloud(pf::Ref* sender);
    void forcePush(pf::Ref* sender);
    void forcePull(pf::Ref* sender);
    void saveGame(pf::Ref* sender);
    void facebookLogin(pf::Ref* sender);
    void facebookLogout(pf::Ref* sender);
    void performTests(pf::Ref* sender);
    void getFriends(pf::Ref* sender);
    void share(pf::Ref* sender);
    void invite(pf::Ref* sender);

    // Bridge follow-ups; each releases the dictionary it is handed.
    void fbLoginSuccess(pf::Node* sender, void* data);
    void checkFBStatus(pf::Node* sender, void* data);
    void getFriendsCallback(pf::Node* sender, void* data);
    void shareCallback(pf::Node* sender, void* data);
    void inviteCallback(pf::Node* sender, void* data);

    pf::MenuItem* getLoginButton() const { return m_loginButton; }
    pf::LayerColor* getConnectionStatusBox() const { return m_statusBox; }

private:
    bool hasConnector() const;
    void refreshLoginButton();
    void refreshConnectionStatus();
    void networkStatusChanged(pf::Ref* object);
    void sessionChanged(pf::Ref* object);
    void queue(const KZCloudCall& call, bool saved);

    KZCloudConnector* m_connector = nullptr;
    pf::MenuItem* m_loginButton = nullptr;
    pf::LayerColor* m_statusBox = nullptr;
    // The two batches, built on the first "Perform Tests" and kept: their
    // callbacks point at the connector they were built for.
    KZCloudConnector* m_batchesConnector = nullptr;
    std::vector<KZCloudCall> m_sessionBatch;
    std::vector<KZCloudCall> m_offlineBatch;
};

} // namespace kz
