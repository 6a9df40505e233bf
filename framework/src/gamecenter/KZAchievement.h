#pragma once
// One achievement of the platform's game service: its ids, the progress
// counter it reads, the goal that completes it and how far it is.

#include "pf/base/Ref.h"

#include <string>

namespace Json {
class Value;
}

namespace pf {
class Dictionary;
}

namespace kz {

class KZAchievement : public pf::Ref {
public:
    PF_CREATE_FUNC(KZAchievement)
    bool init() { return true; }

    virtual bool getIsActive() const { return m_active; }
    virtual void setIsActive(bool active) { m_active = active; }
    virtual std::string getIdVantelo() const { return m_idVantelo; }
    virtual void setIdVantelo(std::string id) { m_idVantelo = std::move(id); }
    virtual std::string getIdPlatform() const { return m_idPlatform; }
    virtual void setIdPlatform(std::string id) { m_idPlatform = std::move(id); }
    // By reference: progress is stored under it as the hero runs.
    virtual const std::string& getCounterName() const { return m_counterName; }
    virtual void setCounterName(std::string name)
    {
        m_counterName = std::move(name);
        m_counterSlot = nullptr;
        m_counterSlotRevision = 0;
    }
    virtual bool getIsHidden() const { return m_hidden; }
    virtual void setIsHidden(bool hidden) { m_hidden = hidden; }
    virtual int getGoalValue() const { return m_goalValue; }
    virtual void setGoalValue(int goal) { m_goalValue = goal; }
    virtual int getCurrentValue() const { return m_currentValue; }
    virtual void setCurrentValue(int value) { m_currentValue = value; }
    virtual bool getIsCompleted() const { return m_completed; }
    virtual void setIsCompleted(bool completed) { m_completed = completed; }

    // 100 once completed, and for a goal of 0 or less (nothing to divide by);
    // otherwise the counter's share of the goal, in percent.
    float percentCompleted() const;
    // The form the Java side reports: {"idPlatform", "percentCompleted" as
    // "%f" text}; autoreleased.
    pf::Dictionary* asJSON() const;

    // The connector's note of where this counter sits in its document's
    // tree: kept with the tree revision it was found at, and given back only
    // for that revision (null otherwise).
    Json::Value* getCounterSlot(unsigned long long revision) const
    {
        return revision == m_counterSlotRevision ? m_counterSlot : nullptr;
    }
    void keepCounterSlot(Json::Value* slot, unsigned long long revision)
    {
        m_counterSlot = slot;
        m_counterSlotRevision = revision;
    }

private:
    bool m_active = false;
    std::string m_idVantelo;
    std::string m_idPlatform;
    std::string m_counterName;
    bool m_hidden = false;
    int m_goalValue = 0;
    int m_currentValue = 0;
    bool m_completed = false;
    Json::Value* m_counterSlot = nullptr;
    unsigned long long m_counterSlotRevision = 0;
};

} // namespace kz
