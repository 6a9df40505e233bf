#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool parseLong(const char* text, long& out)
{
    if (!text || !*text) return false;
    char* end = nullptr;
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
    if (!digits) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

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
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

bool HostOptions::parse(int argc, const char* const* argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needsValue = [&](const char* what) {
            if (value) return true;
            error = arg + " needs " + what;
            return false;
        };
        if (arg == "--help" || arg == "-h") {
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
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

std::string HostOptions::defaultWritableDir()
{
    return std::string(BIM_BINARY_DIR) + "/host-writable";
}

std::string HostOptions::appTreeDir()
{
    return std::string(BIM_BINARY_DIR) + "/app";
}

const char* HostOptions::usage()
{
    return "usage: bimhost [--seed N] [--seconds S] [--realtime] [--quiet]\n"
           "               [--content DIR] [--data FILE] [--window WxH] [--scene NAME]\n"
           "               [--writable DIR] [--trace FILE]\n"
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
           "  --trace FILE  write one line per frame of the run, to compare two sessions\n";
}
