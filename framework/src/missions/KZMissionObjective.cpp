/*
 * Keeps a goal's progress and asks the comparator on demand whether it meets the target;
 * completion is not stored, so it can be lost again when the progress changes.
 */
#include "missions/KZMissionObjective.h"

#include <utility>

namespace kz {

KZMissionObjective::KZMissionObjective(float target, KZComparatorType comparison, std::string type)
    : m_type(std::move(type)), m_target(target), m_comparator(std::make_unique<KZComparator>(comparison))
{
}

KZMissionObjective::~KZMissionObjective() = default;

void KZMissionObjective::setProgressIfBetter(float x)
{
    // Progress 3 given 5 becomes 5; a following 4 leaves it at 5.
    if (x > m_progress) m_progress = x;
}

void KZMissionObjective::setProgressIfWorse(float x)
{
    if (x < m_progress) m_progress = x;
}

bool KZMissionObjective::isComplete() const
{
    return m_comparator->compare(m_progress, m_target);
}

} // namespace kz
