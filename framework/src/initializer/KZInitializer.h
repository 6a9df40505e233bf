#pragma once
// The framework's start-up: asks the Java side for the device facts and the
// network status, waits for both first answers, then announces that the
// framework is initialised and starts the services that need those facts.

#include "pf/scene/Node.h"

namespace kz {

class KZInitializer : public pf::Node {
public:
    static constexpr const char* kDeviceInitializedNotification = "FrameworkInitializer::DeviceInitialized";
    static constexpr const char* kNetworkInitializedNotification = "FrameworkInitializer::NetworkInitialized";
    static constexpr const char* kFrameworkInitializedNotification = "FrameworkInitializer::FrameworkInitialized";

    // Does nothing while a start-up is already waiting for its answers.
    static void initialize();
    // True once both first answers have arrived.
    static bool getIsFrameworkInitialized();

    ~KZInitializer() override;

    void deviceInitialized(pf::Ref* object);
    void networkInitialized(pf::Ref* object);

private:
    KZInitializer() = default;

    void initComponents();
    void checkFrameworkInitializationStatus();
    void finalize();

    static bool s_isFrameworkInitialized;
};

} // namespace kz
