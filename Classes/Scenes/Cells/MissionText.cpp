/*
 * Turns a mission into the two strings a row shows, reading the objective for both and falling
 * back to the description or to empty text.
 */
#include "MissionText.h"

#include "Progression/BimMission.h"
#include "Progression/BimMissionObjective.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "App/TranslatedFormat.h"

#include <algorithm>

std::string MissionText::name(BimMission* mission)
{
    if (!mission) return "";
    BimMissionObjective* objective = mission->getObjective();
    if (!objective) return mission->getDescription();
    const std::string& key = objective->getType();
    const MessageString* found = kz::getTranslation(key.c_str());
    const std::string text(found->text, static_cast<std::size_t>(found->length));
    // A lookup that hands back the key itself counts as untranslated.
    if (text == key) return mission->getDescription();
    return TranslatedFormat::withInt(text, objective->getIntObjective());
}

std::string MissionText::progress(BimMission* mission)
{
    BimMissionObjective* objective = mission ? mission->getObjective() : nullptr;
    if (!objective) return "";
    const int target = objective->getIntObjective();
    // With a target of 10, progress 12.5 is cut to 10 and prints " 10/10"; progress 3 prints "
    // 3/10".
    const float shown = std::min(objective->getProgress(), static_cast<float>(target));
    return kz::createWithFormat(" %.f/%d", static_cast<double>(shown), target);
}
