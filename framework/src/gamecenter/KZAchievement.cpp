/*
 * Works out an achievement's progress as a percentage and packs it with the platform id for
 * sending.
 */
#include "KZAchievement.h"

#include "KZFormat.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"

namespace kz {

float KZAchievement::percentCompleted() const
{
    // A goal of zero or less counts as complete, which also prevents a division by zero; 50 of 200
    // gives 25.
    if (m_completed || m_goalValue <= 0) return 100.0f;
    return static_cast<float>(m_currentValue) / static_cast<float>(m_goalValue) * 100.0f;
}

pf::Dictionary* KZAchievement::asJSON() const
{
    pf::Dictionary* json = pf::Dictionary::create();
    json->setObject(pf::String::create(m_idPlatform), "idPlatform");
    json->setObject(pf::String::create(kz::createWithFormat("%f", percentCompleted())), "percentCompleted");
    return json;
}

} // namespace kz
