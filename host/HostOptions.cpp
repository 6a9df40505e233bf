/*
 * Turns the command line into a filled HostOptions or a one-line reason for refusing it, and
 * supplies the build's folders and the usage text. Strict text helpers refuse a malformed value
 * rather than clamp it. The option loop runs left to right, stores accepted values straight into
 * the members and stops at the first error, so a failed parse leaves the object partly filled. The
 * start time is judged after the loop, because the zone it is read in may come later on the line.
 * That reading switches the process's TZ variable for a moment and puts it back.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <cctype>

namespace {

// The whole text must be the number: strtol leaves end on the first character it can't use, so
// "12x" is refused. Leading blanks and a sign pass, as strtol takes them. On failure out keeps its
// old value.
bool parseLong(const char* text, long& out)
{
    // Empty text has to be caught here: strtol gives 0 for it with end on the terminator, which
    // would pass below as a real 0.
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
    // refuse a good number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

// Plain decimal only: digits with an optional fraction, so hexadecimal and
// exponents ("0x10", "1e-300") are refused rather than read the C library's way.
bool parseDouble(const char* text, double& out)
{
    if (!text || !*text) return false;
    bool digits = false;
    bool point = false;
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            digits = true;
        } else if (*c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Catches "." alone, while "5." and ".5" pass. A sign was already refused in the loop, so the
    // result is never negative.
    if (!digits) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Splits at the first x, so "960x640" gives 960 and 640, while "960x640x2" hands "640x2" to
// parseLong and is refused. Both outputs stay untouched unless the whole text is good.
bool parseWindow(const char* text, int& width, int& height)
{
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    long w = 0;
    long h = 0;
    if (!parseLong(std::string(text, x).c_str(), w) || !parseLong(x + 1, h)) return false;
    // Below the design resolution nothing fits; far above it nothing is gained.
    if (w < 240 || h < 160 || w > 8192 || h > 8192) return false;
    // The range check above is what lets these casts to int lose nothing.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "N" or "N-M", whole numbers from 1 with M not below N.
bool parseWriteRange(const char* text, long& from, long& to)
{
    // The text must not be null here, unlike in the other parsers. "3-5" gives 3 and 5, and "4"
    // gives 4 and 4. "-3" has nothing before its dash, so parseLong refuses the empty first half.
    // The outputs may already be changed when the answer is false.
    const char* dash = std::strchr(text, '-');
    if (!parseLong(dash ? std::string(text, dash).c_str() : text, from)) return false;
    to = from;
    if (dash && !parseLong(dash + 1, to)) return false;
    return from >= 1 && to >= from;
}

// Dots and slashes are refused, so a name can't carry a path or an extension.
bool isSaveName(const std::string& name)
{
    if (name.empty() || name.size() > 64) return false;
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 are where
    // char is signed.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// "STD offset [DST [offset] [,rule]]" in the POSIX form: names of letters
// (or <...>), offsets of digits, signs and colons, rules of M/J forms.
bool isTimeZone(const std::string& zone)
{
    // A check of the characters only, not of the rule's grammar. At least one digit is required
    // because a POSIX rule needs an offset: "CET-1" passes, "CET" does not.
    if (zone.empty() || zone.size() > 80 || std::isdigit(static_cast<unsigned char>(zone[0]))) return false;
    bool offset = false;
    for (char c : zone) {
        if (std::isdigit(static_cast<unsigned char>(c))) offset = true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("+-:,./<>", c)) return false;
    }
    return offset;
}

// Holds TZ at another zone for its lifetime and restores it on destruction. The environment
// belongs to the whole process, so no other thread should read local time or the environment while
// one exists.
class ZoneScope {
public:
    explicit ZoneScope(const std::string& zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            // Copied because the setenv below may invalidate the text getenv points to.
            m_old = old;
        }
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ZoneScope()
    {
        // A variable that was not set is removed again rather than left empty, since an empty TZ
        // is not the same as none.
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Makes the C library take up the restored zone now; localtime_r, for one, need not reread
        // TZ by itself.
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

bool HostOptions::parseStartTime(const std::string& text, const std::string& zone, std::time_t& out)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char tail = 0;
    // The fixed length of 16 and the tail character work together. "2026-6-15 12:00x" is also 16
    // long, but its x fills tail, so sscanf returns 6 instead of 5.
    if (text.size() != 16 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) != 5)
        return false;
    // Starting at 1971 keeps real times well above -1, the value mktime returns for failure.
    if (year < 1971 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
        return false;
    // Must be in place before mktime, which reads the fields in the current TZ, and it lasts until
    // the function returns.
    ZoneScope scope(zone);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // Lets mktime decide from the zone's rule whether summer time applies. In the default zone
    // 2026-06-15 12:00 is two hours ahead of UTC and becomes 10:00 UTC; with 0 here mktime would
    // move the hour to 13 and the check below would refuse it.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // mktime moves 31 April to 1 May and a skipped hour on: no such local time.
    if (when == static_cast<std::time_t>(-1) || local.tm_mday != day || local.tm_hour != hour || local.tm_min != minute)
        return false;
    out = when;
    return true;
}

// When an option is repeated the last one wins. An option that takes a value steps i once more, so
// that value isn't read as an option itself.
bool HostOptions::parse(int argc, const char* const* argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Has to be asked before value is used, as value is null after the last argument. It only
        // checks that something follows: "--content --quiet" takes "--quiet" as the folder.
        auto needsValue = [&](const char* what) {
            if (value) return true;
            error = arg + " needs " + what;
            return false;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument later on still makes the call fail.
            help = true;
        } else if (arg == "--realtime") {
            realtime = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--seed") {
            if (!needsValue("a whole number")) return false;
            if (!parseLong(value, seed)) {
                error = std::string("--seed: not a whole number: ") + value;
                return false;
            }
            seedGiven = true;
            ++i;
        } else if (arg == "--seconds") {
            if (!needsValue("a number of seconds")) return false;
            // The lower bound is 1/60, about 0.01667, so "0.017" passes and "0.016" is refused.
            if (!parseDouble(value, seconds) || seconds < kMinSeconds || seconds > 24.0 * 3600.0) {
                error =
                    std::string("--seconds: expected a decimal number of seconds from one frame (1/60) to a day: ") +
                    value;
                return false;
            }
            ++i;
        } else if (arg == "--content") {
            if (!needsValue("a folder")) return false;
            if (!*value) {
                error = "--content: the folder is empty";
                return false;
            }
            contentDir = value;
            ++i;
        } else if (arg == "--data") {
            if (!needsValue("a file")) return false;
            if (!*value) {
                error = "--data: the file name is empty";
                return false;
            }
            dataFile = value;
            ++i;
        } else if (arg == "--window") {
            if (!needsValue("a size such as 960x640")) return false;
            if (!parseWindow(value, windowWidth, windowHeight)) {
                error = std::string("--window: expected WIDTHxHEIGHT between 240x160 and 8192x8192: ") + value;
                return false;
            }
            ++i;
        } else if (arg == "--scene") {
            if (!needsValue("a scene name")) return false;
            // Compared as std::string, since two plain char pointers would compare addresses
            // instead of text.
            if (std::string(value) != kCloudSampleScene && std::string(value) != kBillingSampleScene) {
                error = std::string("--scene: expected cloud-sample or billing-sample: ") + value;
                return false;
            }
            scene = value;
            ++i;
        } else if (arg == "--writable") {
            if (!needsValue("a folder")) return false;
            if (!*value) {
                error = "--writable: the folder is empty";
                return false;
            }
            writableDir = value;
            ++i;
        } else if (arg == "--trace") {
            if (!needsValue("a file")) return false;
            if (!*value) {
                error = "--trace: the file name is empty";
                return false;
            }
            traceFile = value;
            ++i;
        } else if (arg == "--save") {
            if (!needsValue("a save name")) return false;
            if (!isSaveName(value)) {
                error = std::string("--save: expected the name of a sample save in content/saves/: ") + value;
                return false;
            }
            saveName = value;
            ++i;
        } else if (arg == "--new-player") {
            newPlayer = true;
        } else if (arg == "--start-time") {
            if (!needsValue("a local time such as \"2026-12-31 23:58\"")) return false;
            // Stored unchecked; the test after the loop judges it once the zone is final.
            startTime = value;
            ++i;
        } else if (arg == "--time-zone") {
            if (!needsValue("a POSIX time-zone rule")) return false;
            if (!isTimeZone(value)) {
                error = std::string("--time-zone: expected a POSIX rule such as CET-1CEST,M3.5.0,M10.5.0/3: ") + value;
                return false;
            }
            timeZone = value;
            ++i;
        } else if (arg == "--runs") {
            if (!needsValue("a whole number")) return false;
            long count = 0;
            // The upper bound also makes the cast to int below exact.
            if (!parseLong(value, count) || count < 1 || count > 1000) {
                error = std::string("--runs: expected a whole number from 1 to 1000: ") + value;
                return false;
            }
            runs = static_cast<int>(count);
            ++i;
        } else if (arg == "--kill-at-frame" || arg == "--kill-at-save") {
            if (!needsValue("a whole number")) return false;
            long at = 0;
            // Zero is refused because the members use 0 for never. One branch serves both kill
            // options, and arg picks the member that is written.
            if (!parseLong(value, at) || at < 1) {
                error = arg + ": expected a whole number from 1: " + value;
                return false;
            }
            (arg == "--kill-at-frame" ? killAtFrame : killAtSave) = at;
            ++i;
        } else if (arg == "--fail-save-at") {
            if (!needsValue("N or N-M")) return false;
            if (!parseWriteRange(value, failSaveFrom, failSaveTo)) {
                error = std::string("--fail-save-at: expected N or N-M, whole numbers from 1, M not below N: ") + value;
                return false;
            }
            ++i;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Runs even when neither time option was given, so the defaults pass the same test. The epoch
    // second is thrown away, and whoever needs it calls parseStartTime again.
    std::time_t ignored = 0;
    if (!parseStartTime(startTime, timeZone, ignored)) {
        error =
            "--start-time: expected a local time \"YYYY-MM-DD HH:MM\" that exists in " + timeZone + ": " + startTime;
        return false;
    }
    return true;
}

// The path comes from a macro fixed at compile time, so it follows the build and not the options
// given.
std::string HostOptions::defaultWritableDir()
{
    return std::string(BIM_BINARY_DIR) + "/host-writable";
}

std::string HostOptions::appTreeDir()
{
    return std::string(BIM_BINARY_DIR) + "/app";
}

std::string HostOptions::savesDir()
{
    return std::string(BIM_SOURCE_DIR) + "/content/saves";
}

// The defaults and limits named here are typed by hand, so a change to a default in the header
// needs the same change in this text.
const char* HostOptions::usage()
{
    return "usage: bimhost [--seed N] [--seconds S] [--realtime] [--quiet]\n"
           "               [--content DIR] [--data FILE] [--window WxH] [--scene NAME]\n"
           "               [--writable DIR] [--save NAME | --new-player] [--start-time T]\n"
           "               [--time-zone TZ] [--runs N] [--trace FILE]\n"
           "               [--kill-at-frame N | --kill-at-save N] [--fail-save-at N[-M]]\n"
           "  --seed N      seed of the run; the same seed plays the same run (default: the time)\n"
           "  --seconds S   simulated time limit in seconds (default 60)\n"
           "  --realtime    pace frames at 60 per second instead of full speed\n"
           "  --quiet       no progress bar or status line, only the summary\n"
           "  --content DIR the content folder (default: the source tree's content/)\n"
           "  --data FILE   the packed data container (default: the build's content/data_01)\n"
           "  --window WxH  window size in pixels (default 960x640)\n"
           "  --scene NAME  start a sample scene instead of the game: cloud-sample or billing-sample\n"
           "  --writable DIR the phone's writable folder, where the save lives (default: under the build tree,\n"
           "                so a second session continues the first; delete it for a first launch)\n"
           "  --save NAME   the sample save of content/saves/ a folder without a save starts from\n"
           "                (default returning-player); a save already there is never touched\n"
           "  --new-player  a first launch: a fresh folder (or the given one if it holds no save), no sample save\n"
           "  --start-time T  the local wall-clock time at start, \"YYYY-MM-DD HH:MM\" (default 2026-06-15 12:00)\n"
           "  --time-zone TZ  the phone's time zone as a POSIX rule (default CET-1CEST,M3.5.0,M10.5.0/3)\n"
           "  --runs N      runs in the session, with the screens between them (default 2)\n"
           "  --trace FILE  write one line per frame of the run, to compare two sessions\n"
           "  --kill-at-frame N, --kill-at-save N  for tests of a kill: SIGKILL at the session's Nth frame,\n"
           "                or at its Nth save write between writing the new file and replacing the old\n"
           "  --fail-save-at N[-M]  for tests of a failed write: save writes N to M fail at that point,\n"
           "                as on a full disk\n";
}
