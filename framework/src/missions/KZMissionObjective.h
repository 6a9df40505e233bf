#pragma once
// One measurable goal of a mission: a progress compared with a target. The
// subclass says where the progress comes from (update()).

#include "KZComparator.h"

#include <memory>
#include <string>

namespace kz {

class KZMissionObjective {
public:
    KZMissionObjective(float target, KZComparatorType comparison, std::string type);
    virtual ~KZMissionObjective();

    // Recomputes the progress from wherever the subclass measures it.
    virtual void update() = 0;

    void addProgress(float x) { m_progress += x; }
    void setProgress(float x) { m_progress = x; }
    void setProgressIfBetter(float x);
    void setProgressIfWorse(float x);
    void reset() { m_progress = 0.0f; }

    // The comparator applied to (progress, target).
    bool isComplete() const;

    float getObjective() const { return m_target; }
    float getProgress() const { return m_progress; }
    const std::string& getType() const { return m_type; }
    // Without the copy, for the walks that run on every game event.
    bool hasType(const std::string& type) const { return m_type == type; }

private:
    std::string m_type;
    float m_target;
    float m_progress = 0.0f;
    std::unique_ptr<KZComparator> m_comparator;
};

} // namespace kz
