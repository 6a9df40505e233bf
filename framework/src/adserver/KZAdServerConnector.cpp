/*
 * Holds one reference to each registered slot in a map keyed by slot id and forwards start and
 * stop requests to the slot found there. The log switch and the user agent line are shared by all
 * connectors and are read by the slots and ads without a connector at hand.
 */
#include "adserver/KZAdServerConnector.h"

#include "KZConsistency.h"
#include "adserver/KZAdServerSlot.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"

#include "pf/platform/FileUtils.h"
#include "pf/test/Harness.h"

#include <optional>

namespace kz {

namespace {

bool s_isLogEnabled = false;
// Empty until a connector has been built, which sets "not built yet" apart from a built line.
std::optional<std::string> s_userAgent;

// Class-wide values go back to their start between tests.
void registerReset()
{
    pf::SingletonRegistry::add(&s_userAgent, pf::SingletonRegistry::kServices, [] {
        s_userAgent.reset();
        s_isLogEnabled = false;
    });
}

} // namespace

KZAdServerConnector::KZAdServerConnector()
{
    KZ_CONSISTENCY_CHECK(KZInitializer::getIsFrameworkInitialized(), "Framework does not seems to be initialized");
    if (!s_userAgent) {
        s_userAgent = std::string("User-Agent: ") + KZDevice::getUserAgent();
        registerReset();
    }
    // A tier without a folder gives "", and then no search path is added.
    const char* folder = assetsFolderForResolution(KZDevice::getAssetsResolution());
    if (*folder) pf::FileUtils::shared()->addSearchPath(folder);
}

KZAdServerConnector::~KZAdServerConnector()
{
    for (auto& entry : m_slots)
        entry.second->release();
}

void KZAdServerConnector::addSlot(KZAdServerSlot* slot)
{
    if (!slot) return;
    // emplace reports true only when the id was new, so retain() is matched by exactly one
    // release() in the destructor.
    if (m_slots.emplace(slot->getSlotID(), slot).second) slot->retain();
}

bool KZAdServerConnector::doSlotExist(int slotId) const
{
    return m_slots.count(slotId) != 0;
}

bool KZAdServerConnector::startSlot(int slotId)
{
    KZAdServerSlot* slot = getSlot(slotId);
    if (!slot) return false;
    slot->start();
    return true;
}

bool KZAdServerConnector::stopSlot(int slotId)
{
    KZAdServerSlot* slot = getSlot(slotId);
    if (!slot) return false;
    // The slot lets go of its display target but keeps a cached ad, so it needs a new target
    // before it can show anything after a restart.
    slot->stop(true, false);
    return true;
}

bool KZAdServerConnector::stopAllSlots()
{
    for (auto& entry : m_slots)
        entry.second->stop(true, false);
    return true;
}

KZAdServerSlot* KZAdServerConnector::getSlot(int slotId) const
{
    auto found = m_slots.find(slotId);
    return found == m_slots.end() ? nullptr : found->second;
}

void KZAdServerConnector::setIsLogEnabled(bool enabled)
{
    s_isLogEnabled = enabled;
    // Logging can be switched on before any connector exists, so the reset is registered here as
    // well.
    registerReset();
}

bool KZAdServerConnector::getIsLogEnabled()
{
    return s_isLogEnabled;
}

const std::string& KZAdServerConnector::getUserAgent()
{
    // A static empty string lets the method return a reference even when no line has been built.
    static const std::string kNone;
    return s_userAgent ? *s_userAgent : kNone;
}

const char* KZAdServerConnector::assetsFolderForResolution(int tier)
{
    switch (tier) {
    case 1:
        return "data/adserver/small";
    case 2:
        return "data/adserver/large";
    case 3:
        return "data/adserver/xlarge";
    default:
        return "";
    }
}

} // namespace kz
