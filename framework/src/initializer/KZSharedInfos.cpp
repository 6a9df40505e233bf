/*
 * Stores five process-wide strings, empty until set. Each setter first registers the shared reset,
 * since any of them may be the first one called, and then overwrites its value; the getters return
 * references to these same strings.
 */
#include "initializer/KZSharedInfos.h"

#include "pf/test/Harness.h"

namespace kz {

std::string KZSharedInfos::s_AUID;
std::string KZSharedInfos::s_NID;
std::string KZSharedInfos::s_Device;
std::string KZSharedInfos::s_PreviousFBID;
std::string KZSharedInfos::s_PreviousDevice;

void KZSharedInfos::registerTestReset()
{
    // One entry, keyed by the address of s_AUID, clears all five values.
    pf::SingletonRegistry::add(&s_AUID, pf::SingletonRegistry::kServices, [] {
        s_AUID.clear();
        s_NID.clear();
        s_Device.clear();
        s_PreviousFBID.clear();
        s_PreviousDevice.clear();
    });
}

void KZSharedInfos::setAUID(const std::string& auid)
{
    registerTestReset();
    s_AUID = auid;
}

void KZSharedInfos::setNID(const std::string& nid)
{
    registerTestReset();
    s_NID = nid;
}

void KZSharedInfos::setDevice(const std::string& device)
{
    registerTestReset();
    s_Device = device;
}

void KZSharedInfos::setPreviousFBID(const std::string& previousFBID)
{
    registerTestReset();
    // Setting a new NID does not fill this in; the caller has to store the replaced value itself.
    s_PreviousFBID = previousFBID;
}

void KZSharedInfos::setPreviousDevice(const std::string& previousDevice)
{
    registerTestReset();
    s_PreviousDevice = previousDevice;
}

} // namespace kz
