#pragma once
// The local reminders the game schedules for a player who stops playing.
// For now it schedules none.

class NotificationManager {
public:
    // Schedules the reminders that are due; none yet.
    static void shouldScheduleNotification() {}
};
