/*
 * Decides on each scheduling pass which local reminders to hand to the notification bridge, and
 * remembers what was planned. getInstance reads the state back from the save document, and
 * shouldScheduleNotification runs the three kinds of reminder in turn and saves. Three fields
 * carry the state between launches: the new player flag, the time of the last reminder in the
 * repeating series, and the date of the milestone reminder, where zero means not yet planned. The
 * milestone reminder takes its distance from MilestonesManager, so that table has to be loaded
 * first.
 */
#include "Progression/NotificationManager.h"

#include "App/BGameSaveDocument.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManager.h"
#include "App/TranslatedFormat.h"
#include "notification/KZNotification.h"
#include "pf/scene/Application.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <climits>
#include <ctime>

const char* const NotificationManager::kIdNotificationNewPlayer1 = "WP1_Accueil";
const char* const NotificationManager::kIdNotificationNewPlayer2 = "WP2_Accueil";
const char* const NotificationManager::kIdNotificationNewPlayer3 = "WP3_Accueil";
const char* const NotificationManager::kIdNotificationNewPlayer4 = "WP4_Accueil";
const char* const NotificationManager::kIdNotificationNewPlayer5 = "WP5_Accueil";
const char* const NotificationManager::kIdNotificationBorne = "WP1_Milestones";
const char* const NotificationManager::kIdNotificationBorne2 = "WP2_Milestones";
const char* const NotificationManager::kIdNotificationBorne3 = "WP3_Milestones";
const char* const NotificationManager::kSaveKey = "NotificationManager";

namespace {

NotificationManager* s_instance = nullptr;
const char* const kWhere = "NotificationManager";
constexpr int kDay = 86400;
constexpr int kPelletPeriod = 3 * kDay;

std::string translation(const char* key)
{
    const MessageString* text = kz::getTranslation(key);
    return std::string(text->text, static_cast<std::size_t>(text->length));
}

// Today's local date moved by days, at hour:00:00, through the normalising
// conversion.
std::time_t localDay(int days, int hour)
{
    const std::time_t now = pf::sys::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The day may run past the end of the month, and mktime carries it over: 28 January plus 7 is
    // day 35, which becomes 4 February.
    local.tm_mday += days;
    local.tm_hour = hour;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies on the new date, which may differ from
    // today.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace

NotificationManager* NotificationManager::getInstance()
{
    if (!s_instance) {
        s_instance = new NotificationManager();
        // The instance is reference counted, so the teardown gives up its reference with release
        // instead of deleting it, after the static pointer is cleared.
        pf::SingletonRegistry::add(&s_instance, pf::SingletonRegistry::kServices, [] {
            NotificationManager* manager = s_instance;
            s_instance = nullptr;
            if (manager) manager->release();
        });
        s_instance->init();
    }
    return s_instance;
}

void NotificationManager::init()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const Json::Value& state = JsonFields::member(document->getDocument(), kSaveKey);
    // With nothing saved, the member defaults stand and the player counts as new. Once a state
    // object exists, new has to be stated in it.
    if (state.isNull()) return;
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    const char* const where = whereText.c_str();
    if (!state.isObject()) {
        kz::log("%s: the saved state is not an object, the defaults hold", where);
        return;
    }
    // A missing key reads as false or 0; a key of the wrong kind as its default.
    m_isNewPlayer = false;
    m_lastPelletNotification = 0;
    m_dateNotifBorne = 0;
    JsonFields::readBool(state, "isNewPlayer", m_isNewPlayer, where);
    unsigned int last = 0;
    if (JsonFields::readUInt(state, "lastPelletNotification", last, where))
        m_lastPelletNotification = static_cast<int>(last);
    JsonFields::readUInt(state, "dateNotifBorne", m_dateNotifBorne, where);
}

void NotificationManager::save()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value& root = document->getDocument();
    // Member access by key needs an object, so a root of another kind is replaced, and its content
    // is lost.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value state(Json::objectValue);
    state["isNewPlayer"] = m_isNewPlayer;
    state["lastPelletNotification"] = static_cast<Json::UInt>(m_lastPelletNotification);
    state["dateNotifBorne"] = m_dateNotifBorne;
    root[kSaveKey] = state;
    document->save();
}

// The result is in seconds: 9 days and 13 hours add 777600 + 46800 = 824400 to today's local
// midnight.
int NotificationManager::getScheduleTimeStamp(int days, int hours, int minutes) const
{
    return static_cast<int>(localDay(0, 0)) + days * kDay + hours * 3600 + minutes * 60;
}

std::string NotificationManager::campaign(const char* identifier)
{
    return kz::createWithFormat("utm_source=notification&utm_medium=wp&utm_campaign=%s", identifier);
}

unsigned int NotificationManager::localDateAt(int days, int hour)
{
    return static_cast<unsigned int>(localDay(days, hour));
}

void NotificationManager::send(const std::string& message, int time, const std::string& id) const
{
    kz::KZNotification::sharedManager()->sendLocalNotification(message, static_cast<unsigned int>(time),
                                                               translation("GAME_TITLE"), id.c_str());
}

// The order matters: the repeating series reads m_isNewPlayer to choose its first date, and the
// welcome series then clears it. Saving comes last so that the changes of all three steps are
// kept.
void NotificationManager::shouldScheduleNotification()
{
    schedulePelletNotification();
    if (m_isNewPlayer) scheduleNewPlayerNotification();
    scheduleBornes();
    save();
}

// The first pass sets a starting reminder at 13:00, 9 days ahead for a new player and 3 for
// others, and then adds four more at three-day steps. A new player so gets days 9, 12, 15, 18 and
// 21. The last time is stored, and the next pass adds its four from there. The limit is tested
// before the addition because signed overflow is undefined.
void NotificationManager::schedulePelletNotification()
{
    if (m_lastPelletNotification == 0) {
        m_lastPelletNotification = getScheduleTimeStamp(m_isNewPlayer ? 9 : 3, kHourNotificationPellet, 0);
        send("", m_lastPelletNotification, campaign(kIdNotificationNewPlayer5));
    }
    for (int i = 0; i < 4; ++i) {
        // A stored time near the end of the 32-bit range goes no further.
        if (m_lastPelletNotification > INT_MAX - kPelletPeriod) {
            kz::log("%s: the reminder series is at the end of the time range", kWhere);
            break;
        }
        m_lastPelletNotification += kPelletPeriod;
        // The time is part of the id, so the reminders of the series have different ids.
        send("", m_lastPelletNotification,
             kz::createWithFormat("%s-%d", kIdNotificationNewPlayer5, m_lastPelletNotification));
    }
}

// Sends four welcome messages on days 1, 2, 4 and 6, at hours that depend on the language. German
// gets 12:00, 18:00, 18:00 and 11:00; a language not in the table keeps the default hours. The
// null in the German row only fills the pair and is skipped, since a string must not be compared
// with a null pointer.
void NotificationManager::scheduleNewPlayerNotification()
{
    struct Hours {
        const char* languages[2];
        int hour[4];
    };
    static const Hours byLanguage[] = {
        {{"fr", "it"}, {13, 19, 19, 13}},
        {{"de", nullptr}, {12, 18, 18, 11}},
        {{"es", "pt"}, {11, 19, 19, 12}},
    };
    int hours[4] = {13, 18, 18, 13};
    const std::string language = pf::Application::getCurrentLanguageCode();
    for (const Hours& entry : byLanguage)
        for (const char* code : entry.languages)
            if (code && language == code) std::copy(entry.hour, entry.hour + 4, hours);

    const char* const ids[] = {kIdNotificationNewPlayer1, kIdNotificationNewPlayer2, kIdNotificationNewPlayer3,
                               kIdNotificationNewPlayer4};
    const int days[] = {1, 2, 4, 6};
    for (int i = 0; i < 4; ++i)
        send(translation(ids[i]), getScheduleTimeStamp(days[i], hours[i], 0), campaign(ids[i]));
    // Ends the welcome series for good once the caller has saved.
    m_isNewPlayer = false;
}

void NotificationManager::scheduleBornes()
{
    if (m_dateNotifBorne == 0)
        sendFirstTimeNotifBorne();
    else
        checkNotificationBorne();
}

void NotificationManager::sendFirstTimeNotifBorne()
{
    // Without a milestone to name there is no reminder, and the date stays.
    if (!MilestonesManager::sharedManager()->getNextMilestone()) {
        kz::log("%s: no next milestone, no milestone reminder", kWhere);
        return;
    }
    // The milestone was checked first, so the date moves only when there is something to send. It
    // matches the 10 days and 18 hours passed on below.
    m_dateNotifBorne = localDateAt(10, 18);
    sendNotifBorne(10, 18, 0);
}

// Does nothing while the planned reminder is still ahead. Once its date has passed, a new one is
// set for 18:00 seven days from today, not from the old date.
void NotificationManager::checkNotificationBorne()
{
    if (std::difftime(pf::sys::time(nullptr), static_cast<std::time_t>(m_dateNotifBorne)) <= 0) return;
    if (!MilestonesManager::sharedManager()->getNextMilestone()) {
        kz::log("%s: no next milestone, no milestone reminder", kWhere);
        return;
    }
    m_dateNotifBorne = localDateAt(7, 18);
    sendNotifBorne(7, 18, 0);
}

bool NotificationManager::sendNotifBorne(int days, int hours, int minutes)
{
    const Milestone* next = MilestonesManager::sharedManager()->getNextMilestone();
    if (!next) return false;
    // One identifier picks both the text and the campaign name, so the two stay matched.
    const char* identifier = randomMessBornes();
    send(TranslatedFormat::withInt(translation(identifier), next->getDistance()),
         getScheduleTimeStamp(days, hours, minutes), campaign(identifier));
    return true;
}

const char* NotificationManager::randomMessBornes() const
{
    switch (pf::sys::lrand48() % 3) {
    case 0:
        return kIdNotificationBorne;
    case 1:
        return kIdNotificationBorne2;
    // Takes the remainder 2 and also gives the function a return on every path.
    default:
        return kIdNotificationBorne3;
    }
}
