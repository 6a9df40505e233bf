#pragma once
// The local reminders scheduled once per launch through the notification
// bridge: a reminder series every three days, a welcome series in a new
// player's first week, and a reminder naming the next milestone's distance.
// Their state is kept at the root of the save document.

#include "pf/base/Ref.h"

#include <string>

class NotificationManager : public pf::Ref {
public:
    static const char* const kIdNotificationNewPlayer1; // "WP1_Accueil"
    static const char* const kIdNotificationNewPlayer2;
    static const char* const kIdNotificationNewPlayer3;
    static const char* const kIdNotificationNewPlayer4;
    static const char* const kIdNotificationNewPlayer5; // campaign of the reminder series
    static const char* const kIdNotificationBorne;      // "WP1_Milestones"
    static const char* const kIdNotificationBorne2;
    static const char* const kIdNotificationBorne3;
    static const int kHourNotificationPellet = 13;
    static const char* const kSaveKey; // "NotificationManager"

    static NotificationManager* getInstance();

    // Schedules everything due, then saves.
    void shouldScheduleNotification();
    void save();
    // Local midnight of today plus the given days, hours and minutes.
    int getScheduleTimeStamp(int days, int hours, int minutes) const;

    bool getIsNewPlayer() const { return m_isNewPlayer; }
    int getLastPelletNotification() const { return m_lastPelletNotification; }
    unsigned int getDateNotifBorne() const { return m_dateNotifBorne; }

private:
    NotificationManager() = default;

    void init();
    void schedulePelletNotification();
    void scheduleNewPlayerNotification();
    void scheduleBornes();
    void sendFirstTimeNotifBorne();
    void checkNotificationBorne();
    // False, with nothing sent, when no milestone is left to name.
    bool sendNotifBorne(int days, int hours, int minutes);
    const char* randomMessBornes() const;
    void send(const std::string& message, int time, const std::string& id) const;
    static std::string campaign(const char* identifier);
    static unsigned int localDateAt(int days, int hour);

    bool m_isNewPlayer = true;
    int m_lastPelletNotification = 0;
    unsigned int m_dateNotifBorne = 0;
};
