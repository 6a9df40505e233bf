#pragma once
// The engine's printf-style log and the capture behind the Android log
// stand-in. Both keep their recent lines so tests can read them back; either
// can also echo to stderr.

#include <string>
#include <vector>

namespace pf {

struct AndroidLogLine {
    int priority;
    std::string tag;
    std::string text;
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

class LogCapture {
public:
    // Lines kept per log; older ones are dropped so long runs stay bounded.
    static constexpr std::size_t kMaxLines = 20000;

    static std::vector<std::string> engineLines();
    static std::vector<AndroidLogLine> androidLines();
    static bool engineContains(const std::string& fragment);
    static bool androidContains(const std::string& fragment);
    static void clear();

    static void setEcho(bool echo);

    static void addEngineLine(std::string line);
    static void addAndroidLine(int priority, const char* tag, std::string text);
};

} // namespace pf
