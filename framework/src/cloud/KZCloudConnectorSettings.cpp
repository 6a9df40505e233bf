/*
 * Keeps the base address of each service environment and the signing constant in file-level
 * strings that start from the build's macros. The getters return references to those strings, so a
 * reference held across a later set reads the new text. Both setters register a reset before they
 * assign, which lets the next test start from the build's values again.
 */
#include "KZCloudConnectorSettings.h"

#include "pf/test/Harness.h"

// Placeholders that reach no real host and sign nothing the service accepts.
#ifndef KZ_CLOUD_BASE_ADDRESS_DEVELOPMENT
#define KZ_CLOUD_BASE_ADDRESS_DEVELOPMENT "https://cloud-development.invalid"
#endif
#ifndef KZ_CLOUD_BASE_ADDRESS_PREPRODUCTION
#define KZ_CLOUD_BASE_ADDRESS_PREPRODUCTION "https://cloud-preproduction.invalid"
#endif
#ifndef KZ_CLOUD_BASE_ADDRESS_PRODUCTION
#define KZ_CLOUD_BASE_ADDRESS_PRODUCTION "https://cloud.invalid"
#endif
#ifndef KZ_CLOUD_SIGNING_CONSTANT
#define KZ_CLOUD_SIGNING_CONSTANT                                                                                      \
    "PlaceholderSigningConstant0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"  \
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000" \
    "0"                                                                                                                \
    "00000000000000000000000000000000"
#endif

namespace kz {

namespace {

std::string s_baseAddresses[3] = {KZ_CLOUD_BASE_ADDRESS_DEVELOPMENT, KZ_CLOUD_BASE_ADDRESS_PREPRODUCTION,
                                  KZ_CLOUD_BASE_ADDRESS_PRODUCTION};
std::string s_signingConstant = KZ_CLOUD_SIGNING_CONSTANT;
int s_resetKey;

// Keeps the index inside the three-entry array whatever number comes in: 1 stays 1, while 7 and -1
// both become 2.
int indexOf(int arch)
{
    return arch == 0 || arch == 1 ? arch : 2;
}

} // namespace

const std::string& KZCloudConnectorSettings::getBaseAddress(int arch)
{
    return s_baseAddresses[indexOf(arch)];
}

void KZCloudConnectorSettings::setBaseAddress(int arch, const std::string& address)
{
    registerTestReset();
    s_baseAddresses[indexOf(arch)] = address;
}

const std::string& KZCloudConnectorSettings::getSigningConstant()
{
    return s_signingConstant;
}

void KZCloudConnectorSettings::setSigningConstant(const std::string& constant)
{
    registerTestReset();
    s_signingConstant = constant;
}

void KZCloudConnectorSettings::registerTestReset()
{
    // Only the address of s_resetKey matters here, as the key of this reset. The function must
    // restore each string a setter can change; one left out would carry its value into the next
    // test.
    pf::SingletonRegistry::add(&s_resetKey, pf::SingletonRegistry::kSeams, [] {
        s_baseAddresses[0] = KZ_CLOUD_BASE_ADDRESS_DEVELOPMENT;
        s_baseAddresses[1] = KZ_CLOUD_BASE_ADDRESS_PREPRODUCTION;
        s_baseAddresses[2] = KZ_CLOUD_BASE_ADDRESS_PRODUCTION;
        s_signingConstant = KZ_CLOUD_SIGNING_CONSTANT;
    });
}

} // namespace kz
