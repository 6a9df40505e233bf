#pragma once
// Command-line settings of the Linux host: the run's seed and length, pacing,
// output, where the content lives and the window the platform pretends to have.

#include <ctime>
#include <string>

class HostOptions {
public:
    // A run shorter than one frame plays nothing.
    static constexpr double kMinSeconds = 1.0 / 60.0;
    // The sample scenes --scene starts instead of the game.
    static constexpr const char* kCloudSampleScene = "cloud-sample";
    static constexpr const char* kBillingSampleScene = "billing-sample";

    long seed = 0;
    bool seedGiven = false;
    double seconds = 60.0;
    bool realtime = false;
    bool quiet = false;
    // Empty: found next to the build.
    std::string contentDir;
    std::string dataFile;
    int windowWidth = 960;
    int windowHeight = 640;
    bool help = false;
    // Empty: the game.
    std::string scene;
    // Empty: defaultWritableDir().
    std::string writableDir;
    // Empty: none. One line per frame of the run, for comparing sessions.
    std::string traceFile;
    // A sample save of content/saves/ by name, written only into a writable
    // folder that holds none.
    std::string saveName = kDefaultSave;
    // A first launch: no sample save, a fresh folder unless one is given.
    bool newPlayer = false;
    // The wall clock at start, local time in the time zone (a POSIX rule
    // string, so no zone database is needed).
    std::string startTime = kDefaultStartTime;
    std::string timeZone = kDefaultTimeZone;
    int runs = 2;
    // Tests of a kill: SIGKILL at this frame of the session, or at this save
    // write, after the new file is written and before it replaces the old
    // one. 0: never.
    long killAtFrame = 0;
    long killAtSave = 0;
    // Tests of a failed write: save writes failSaveFrom to failSaveTo fail
    // at the same point, as on a full disk. 0: none.
    long failSaveFrom = 0;
    long failSaveTo = 0;

    static constexpr const char* kDefaultSave = "returning-player";
    static constexpr const char* kDefaultStartTime = "2026-06-15 12:00";
    static constexpr const char* kDefaultTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

    // The start time as an epoch second, read in the time zone; false when
    // it is no real local time there.
    static bool parseStartTime(const std::string& text, const std::string& zone, std::time_t& out);

    // Under the build tree, so a second session continues the first.
    static std::string defaultWritableDir();
    // The installed app's files, assembled by the build from content/.
    static std::string appTreeDir();
    // The sample saves: content/saves/ of the source tree.
    static std::string savesDir();

    // False with a one-line reason when an argument is unknown or malformed.
    bool parse(int argc, const char* const* argv, std::string& error);
    static const char* usage();
};
