/*
 * Formats log messages and keeps recent ones in memory: log() feeds one queue, and the two Android
 * log functions defined at the end feed another. Both queues sit in a single Capture behind one
 * mutex, and each drops its oldest line once it exceeds kMaxLines. Readers get copies, so they can
 * walk the lines without holding the lock.
 */
#include "pf/base/Log.h"

#include <android/log.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace pf {

namespace {

struct Capture {
    std::mutex mutex;
    std::deque<std::string> engine;
    std::deque<AndroidLogLine> android;
    bool echo = false;
};

Capture& capture()
{
    // Built on first use, so logging during static initialisation finds it ready.
    static Capture c;
    return c;
}

std::string vformat(const char* format, va_list args)
{
    // The text is formatted twice, first to measure and then to write, and each pass consumes its
    // argument list, hence the copy.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative result means a formatting error, which yields an empty line.
    if (needed < 0) return std::string();
    std::string text(static_cast<std::size_t>(needed), '\0');
    // The extra byte is the terminator, which lands on the string's own: "abc" has size 3 and 4
    // bytes are written.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    LogCapture::addEngineLine(std::move(line));
}

void LogCapture::addEngineLine(std::string line)
{
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.echo) std::fprintf(stderr, "%s\n", line.c_str());
    // Moved only after the echo has read it.
    c.engine.push_back(std::move(line));
    if (c.engine.size() > kMaxLines) c.engine.pop_front();
}

void LogCapture::addAndroidLine(int priority, const char* tag, std::string text)
{
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A null tag becomes empty, as %s must not be given null.
    if (c.echo) std::fprintf(stderr, "[%s] %s\n", tag ? tag : "", text.c_str());
    c.android.push_back(AndroidLogLine{priority, tag ? tag : "", std::move(text)});
    if (c.android.size() > kMaxLines) c.android.pop_front();
}

std::vector<std::string> LogCapture::engineLines()
{
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    return {c.engine.begin(), c.engine.end()};
}

std::vector<AndroidLogLine> LogCapture::androidLines()
{
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    return {c.android.begin(), c.android.end()};
}

bool LogCapture::engineContains(const std::string& fragment)
{
    // Runs without holding the mutex, which engineLines() takes itself and which is not recursive.
    for (const std::string& line : engineLines())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::androidContains(const std::string& fragment)
{
    for (const AndroidLogLine& line : androidLines())
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

// The echo setting survives a clear.
void LogCapture::clear()
{
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.engine.clear();
    c.android.clear();
}

void LogCapture::setEcho(bool echo)
{
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.echo = echo;
}

} // namespace pf

extern "C" int __android_log_write(int prio, const char* tag, const char* text)
{
    // A std::string cannot be built from null, so null text is stored as empty.
    pf::LogCapture::addAndroidLine(prio, tag, text ? text : "");
    return 1;
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = pf::vformat(fmt, args);
    va_end(args);
    pf::LogCapture::addAndroidLine(prio, tag, std::move(text));
    // A constant, not the number of characters written.
    return 1;
}
