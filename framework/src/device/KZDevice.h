#pragma once
// Facts about the device and the app that only the Java side knows, and the
// GL scale and asset tier computed from the screen. Every fact is class-wide;
// the one instance exists to receive the bridge's answer.

#include "pf/base/Geometry.h"
#include "pf/scene/Node.h"

#include <string>

namespace kz {

class KZDevice : public pf::Node {
public:
    static constexpr const char* kChannel = "device";
    static constexpr const char* kCallbackGroup = "KZDevice";
    static constexpr const char* kUpdateCallback = "KZDevice::updateCallback";

    // Asset tiers.
    enum AssetsResolution { kAssetsResolutionLD = 1, kAssetsResolutionHD = 2, kAssetsResolutionXHD = 3 };

    // Created on first use and kept.
    static KZDevice* sharedDevice();

    ~KZDevice() override;
    bool init() override;

    // Asks the Java side for the facts; the answer comes on kUpdateCallback.
    using pf::Node::update;
    void update();
    void updateCallback(pf::Node* sender, void* data);
    // Computes the GL scale and the asset tier from the GL view's frame.
    void initialize();

    static void setBaseResolutionForGLScale(const pf::Size& size);
    static void setLDAssetsResolutionThreshold(float threshold);
    static void setHDAssetsResolutionThreshold(float threshold);

    static const std::string& getDeviceIdentifier() { return s_DeviceIdentifier; }
    static const std::string& getUserAgent() { return s_UserAgent; }
    static const std::string& getLocale() { return s_Locale; }
    static const std::string& getODIN() { return s_ODIN; }
    static const std::string& getOpenUDID() { return s_OpenUDID; }
    static const std::string& getIdentifierForAdvertising() { return s_IdentifierForAdvertising; }
    static const std::string& getAppVersion() { return s_appVersion; }
    static bool getIsAdvertisingTrackingEnabled() { return s_IsAdvertisingTrackingEnabled; }
    static bool getIsJailbroken() { return s_isJailbroken; }
    static bool getIsInitialized() { return s_IsInitialized; }
    static float getGLScale() { return s_GLScale; }
    static int getAssetsResolution() { return s_assetsResolution; }

private:
    KZDevice() = default;

    // The facts outlive the instance; tests start each case from the initial values.
    static void registerTestReset();

    static std::string s_DeviceIdentifier;
    static std::string s_UserAgent;
    static std::string s_Locale;
    static std::string s_ODIN;
    static std::string s_OpenUDID;
    static std::string s_IdentifierForAdvertising;
    static bool s_IsAdvertisingTrackingEnabled;
    static std::string s_model;
    static std::string s_appVersion;
    static bool s_isJailbroken;
    static bool s_IsInitialized;
    static pf::Size s_baseResolutionForGLScale;
    static float s_GLScale;
    static float s_LDAssetsResolutionThreshold;
    static float s_HDAssetsResolutionThreshold;
    static int s_assetsResolution;
};

} // namespace kz
