#pragma once
// The rate-the-app logic: the prompt's thresholds and counters, the
// rated-version bookkeeping and the store link. Subclasses keep the counters
// and show the prompt.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Node;
}

class KZRate : public pf::Ref {
public:
    static const char* const KZRatePlayStoreURLFormat; // "market://details?id=%s"

    virtual int getAppStoreID() const { return m_appStoreID; }
    virtual void setAppStoreID(int id) { m_appStoreID = id; }
    virtual const std::string& getAppPackageName() const { return m_appPackageName; }
    virtual void setAppPackageName(const std::string& name) { m_appPackageName = name; }
    virtual float getDaysUntilPrompt() const { return m_daysUntilPrompt; }
    virtual void setDaysUntilPrompt(float days) { m_daysUntilPrompt = days; }
    virtual int getUsesUntilPrompt() const { return m_usesUntilPrompt; }
    virtual void setUsesUntilPrompt(int uses) { m_usesUntilPrompt = uses; }
    virtual int getEventsUntilPrompt() const { return m_eventsUntilPrompt; }
    virtual void setEventsUntilPrompt(int events) { m_eventsUntilPrompt = events; }
    virtual int getUsesCount() const { return m_usesCount; }
    virtual void setUsesCount(int count) { m_usesCount = count; }
    virtual int getEventCount() const { return m_eventCount; }
    virtual void setEventCount(int count) { m_eventCount = count; }
    virtual bool getCanShowRatingPopup() const { return m_canShowRatingPopup; }
    virtual void setCanShowRatingPopup(bool can) { m_canShowRatingPopup = can; }
    virtual const std::string& getAppVersion() const { return m_appVersion; }
    virtual void setAppVersion(const std::string& version) { m_appVersion = version; }
    virtual const std::string& getPreviousAppVersion() const { return m_previousAppVersion; }
    virtual void setPreviousAppVersion(const std::string& version) { m_previousAppVersion = version; }
    virtual bool getAppAlreadyRated() const { return m_appAlreadyRated; }
    virtual const std::string& getLastVersionRated() const { return m_lastVersionRated; }
    virtual void setLastVersionRated(const std::string& version) { m_lastVersionRated = version; }
    virtual bool getIsLoading() const { return m_isLoading; }
    virtual void setIsLoading(bool loading) { m_isLoading = loading; }
    virtual bool getHasTriggerEvent() const { return m_hasTriggerEvent; }
    virtual void setHasTriggerEvent(bool trigger) { m_hasTriggerEvent = trigger; }
    virtual pf::Node* getViewParent() const { return m_viewParent; }
    virtual void setViewParent(pf::Node* parent) { m_viewParent = parent; }

    virtual void showRating() {}
    // Marks the state loaded, takes the running version and restarts the
    // counts when a rated app was updated since.
    virtual void load();
    virtual void save() {}

    // One more use, saved.
    void incUsesCount();
    // One more significant event, not saved.
    void incEventCount() { ++m_eventCount; }
    void resetCount();
    bool checkIfAppIsUpdated() const;
    // Due after enough uses or events, or once after the trigger, unless the
    // running version is the rated one; shows the prompt when due.
    bool shouldPromptForRating();
    // Rated: the running version is recorded; saved either way.
    void updateRatingState(bool rated);
    // Empty for an empty package name.
    std::string getRatingUrl() const;

protected:
    // Only the game's subclass is made.
    KZRate() = default;
    void setAppAlreadyRated(bool rated) { m_appAlreadyRated = rated; }

private:
    int m_appStoreID = 0;
    std::string m_appPackageName;
    float m_daysUntilPrompt = 0.0f;
    int m_usesUntilPrompt = 3;
    int m_eventsUntilPrompt = 6;
    int m_usesCount = 0;
    int m_eventCount = 0;
    bool m_canShowRatingPopup = true;
    std::string m_appVersion;
    std::string m_previousAppVersion;
    bool m_appAlreadyRated = false;
    std::string m_lastVersionRated;
    bool m_isLoading = false;
    bool m_hasTriggerEvent = false;
    pf::Node* m_viewParent = nullptr;
};
