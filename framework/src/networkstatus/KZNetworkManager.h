#pragma once
// The connectivity facts the Java side reports (connected at all, through
// Wi-Fi or the mobile network, three hosts reachable), announced on every
// report; also opens URLs outside the app and picks the web service's hosts.

#include "pf/scene/Node.h"

#include <string>

namespace kz {

// Host sets of the maker's web service; the Java side uses the same numbers.
enum KZNetworkManagerVanteloHostArch {
    KZNetworkManagerVanteloHostArchProduction = 0,
    KZNetworkManagerVanteloHostArchPreproduction = 1,
    KZNetworkManagerVanteloHostArchDevelopment = 2,
};

class KZNetworkManager : public pf::Node {
public:
    static constexpr const char* kChannel = "network";
    static constexpr const char* kCallbackGroup = "KZNetworkManager";
    static constexpr const char* kUpdateCallback = "KZNetworkManager::updateCallback";
    // Posted on every report, the first included; no object.
    static constexpr const char* kNetworkStatusChangedNotification = "KZNetworkManager::NetworkStatusChanged";

    // Created on first use and kept.
    static KZNetworkManager* sharedManager();

    ~KZNetworkManager() override;
    bool init() override;

    // The Java side answers on kUpdateCallback, and again unasked whenever
    // connectivity changes.
    using pf::Node::update;
    void update();
    void updateCallback(pf::Node* sender, void* data);
    void openURL(const std::string& url);
    void setVanteloHostArch(KZNetworkManagerVanteloHostArch arch);

    static bool getIsConnectedToNetwork() { return s_IsConnectedToNetwork; }
    static bool getIsConnectedToNetworkViaWIFI() { return s_IsConnectedToNetworkViaWIFI; }
    static bool getIsConnectedToNetworkViaWWAN() { return s_IsConnectedToNetworkViaWWAN; }
    static bool getIsInitialized() { return s_IsInitialized; }

    // Each returns its flag; none shows anything.
    static bool checkConnectionToNetworkWithAlert() { return s_IsConnectedToNetwork; }
    static bool checkConnectionToVanteloWebServiceWithAlert() { return s_CanReachVanteloWebServiceHost; }
    static bool checkConnectionToFacebookWithAlert() { return s_CanReachFacebookHost; }
    static bool checkConnectionToGoogleWithAlert() { return s_CanReachGoogleHost; }

private:
    KZNetworkManager() = default;

    // The flags outlive the instance; tests start each case offline.
    static void registerTestReset();

    static bool s_IsConnectedToNetwork;
    static bool s_IsConnectedToNetworkViaWIFI;
    static bool s_IsConnectedToNetworkViaWWAN;
    static bool s_CanReachGoogleHost;
    static bool s_CanReachVanteloWebServiceHost;
    static bool s_CanReachFacebookHost;
    static bool s_IsInitialized;
};

} // namespace kz
