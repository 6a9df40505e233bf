#include "KZRate.h"

#include "device/KZDevice.h"

#include <cstdio>

const char* const KZRate::KZRatePlayStoreURLFormat = "market://details?id=%s";

void KZRate::load()
{
    m_isLoading = true;
    m_appVersion = kz::KZDevice::getAppVersion();
    if (checkIfAppIsUpdated()) resetCount();
}

void KZRate::incUsesCount()
{
    ++m_usesCount;
    save();
}

void KZRate::resetCount()
{
    m_usesCount = 0;
    m_eventCount = 0;
}

bool KZRate::checkIfAppIsUpdated() const
{
    return !m_lastVersionRated.empty() && m_appVersion != m_previousAppVersion;
}

std::string KZRate::getRatingUrl() const
{
    const std::string format = KZRatePlayStoreURLFormat;
    std::string url = format.substr(0, format.find("%s"));
    return url + m_appPackageName;
}
