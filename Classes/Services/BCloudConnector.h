#pragma once
// The game's cloud connector: the service configuration of each deployment,
// the friends and world-ranking requests, and the replies the game uses (the
// server configuration into the save document, friends and rankings to the
// users manager, a sent friend notification to the social screens).

#include "cloud/KZCloudConnector.h"

#include <string>

class BCloudConnector : public kz::KZCloudConnector {
public:
    // Any other value stands for production.
    enum Platform : int {
        kPlatformDevelopment = 0,
        kPlatformPreProduction = 1,
        kPlatformProduction = 2,
    };

    static const char* const kApiVersion;    // "1.0.12"
    static const char* const kAppPath;       // "framework-vantelo-v2.1"
    static const char* const kFriendsFields; // the friends reply's members
    static const char* const kWorldFields;   // the world reply's members

    // Only before the first sharedConnector().
    static void setPlatform(Platform platform);
    static Platform getPlatform();
    // The active connector; the first call makes one for the platform.
    static BCloudConnector* sharedConnector();

    // The key sent with the session request of a platform. Never logged.
    static const char* apiKeyFor(Platform platform);

    BCloudConnector(const std::string& appId, const std::string& apiKey, const std::string& apiVersion,
                    KZCloudConnectorArch arch, const std::string& appPath, const std::string& queueFileName,
                    const std::string& queueFileKey);

    void getConfigCallback(void* reply) override;
    void getFriendsCallback(void* reply) override;
    void sendFacebookNotificationCallback(void* reply) override;
    void sendOpenGraphCallback(void* reply) override;
    void setMyScoreCallback(void* reply) override;

    // Queue an unsaved request, processed at once.
    void getFriends();
    void getWorld();
    kz::KZCloudCall getRanking(int bestScore, const std::string& fields);
    void getRankingCallback(void* reply);

private:
    static Platform s_platform;
};

// The platform the boot configures the connector for.
constexpr BCloudConnector::Platform CLOUD_CONNECTOR_PLATFORM = BCloudConnector::kPlatformProduction;
