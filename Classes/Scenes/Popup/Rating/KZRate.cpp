/*
 * Decides when to ask for a rating and builds the store link. A subclass must restore counters and
 * versions before calling load, which may restart the counts. shouldPromptForRating then checks
 * them against the thresholds, and updateRatingState records the outcome.
 */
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
    // Rated and last saved at 1.2, now running 1.3: updated. Without a rated version the answer is
    // false.
    return !m_lastVersionRated.empty() && m_appVersion != m_previousAppVersion;
}

bool KZRate::shouldPromptForRating()
{
    // A rating blocks the prompt only for its own version.
    if (m_appAlreadyRated && m_appVersion == m_lastVersionRated) return false;
    if (m_eventCount >= m_eventsUntilPrompt || m_usesCount >= m_usesUntilPrompt || m_hasTriggerEvent) {
        showRating();
        m_hasTriggerEvent = false;
        return true;
    }
    return false;
}

void KZRate::updateRatingState(bool rated)
{
    if (rated) {
        m_appAlreadyRated = true;
        m_lastVersionRated = m_appVersion;
    }
    save();
}

std::string KZRate::getRatingUrl() const
{
    if (m_appPackageName.empty()) return std::string();
    const std::string format = KZRatePlayStoreURLFormat;
    const std::size_t at = format.find("%s");
    return format.substr(0, at) + m_appPackageName + format.substr(at + 2);
}
