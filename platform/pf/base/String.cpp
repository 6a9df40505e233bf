/*
 * Builds boxed strings and reads numbers out of their text. Both creators leave their result to
 * the autorelease pool, while copy returns a +1 object. The integer getters share one 64-bit parse
 * and clamp it to their own range.
 */
#include "pf/base/String.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pf {

namespace {

// strtoll saturates on overflow, unlike atoi.
long long parseLeadingInteger(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

String* String::create(const std::string& text)
{
    auto* s = new String(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...)
{
    if (!format) return create("");
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // This pass only measures. It uses up its va_list, hence the copy; args stays fresh for the
    // pass that writes.
    int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    // Zero length and a negative error result both end as an empty string.
    if (needed > 0) {
        // One byte more for the terminator vsnprintf writes; assign leaves it out.
        std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(needed));
    }
    va_end(args);
    return create(text);
}

const String* String::empty()
{
    static const String s_empty;
    return &s_empty;
}

int String::compare(const char* text) const
{
    return std::strcmp(m_string.c_str(), text ? text : "");
}

bool String::isEqual(const Ref* other) const
{
    if (other == this) return true;
    const auto* s = dynamic_cast<const String*>(other);
    return s && s->m_string == m_string;
}

int String::intValue() const
{
    long long value = parseLeadingInteger(m_string);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

unsigned int String::uintValue() const
{
    long long value = parseLeadingInteger(m_string);
    // A negative number clamps to 0 instead of wrapping: "-5" gives 0, and "4294967296" gives
    // UINT_MAX.
    if (value < 0) return 0;
    if (value > static_cast<long long>(UINT_MAX)) return UINT_MAX;
    return static_cast<unsigned int>(value);
}

float String::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double String::doubleValue() const
{
    return std::strtod(m_string.c_str(), nullptr);
}

bool String::boolValue() const
{
    return !(m_string.empty() || m_string == "0" || m_string == "false");
}

Ref* String::copy()
{
    return new String(m_string);
}

} // namespace pf
