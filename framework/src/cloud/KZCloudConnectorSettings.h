#pragma once
// Deployment settings of the cloud client: the base address (scheme and host)
// of each service environment and the signing constant the service shares.
// The defaults are placeholders; a build passes the real values with
// -DKZ_CLOUD_SIGNING_CONSTANT=... and -DKZ_CLOUD_BASE_ADDRESS_{DEVELOPMENT,
// PREPRODUCTION,PRODUCTION}=..., and a host may set them at run time before
// the connector is made. None of them is ever logged.

#include <string>

namespace kz {

class KZCloudConnectorSettings {
public:
    // 0 development, 1 pre-production, 2 (and any other value) production.
    static const std::string& getBaseAddress(int arch);
    static void setBaseAddress(int arch, const std::string& address);
    static const std::string& getSigningConstant();
    static void setSigningConstant(const std::string& constant);

private:
    KZCloudConnectorSettings() = delete;
    // Run-time values last until the next test starts.
    static void registerTestReset();
};

} // namespace kz
