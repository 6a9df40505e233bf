/*
 * Checks the conversions of a text against the arguments before any formatting is done. withInt()
 * scans the whole text first and then formats it in one call, while withArgs() walks it and
 * formats each conversion separately. Both skip flags, digits and dots and take the next character
 * as the conversion, so a length modifier or '*' fails the check.
 */
#include "App/TranslatedFormat.h"

#include "KZFormat.h"

#include <cctype>
#include <cstring>

namespace {

// Counts the conversions of a printf format; `integerOnly` stays true while
// every one is %d or %i without a length modifier.
void scanConversions(const std::string& format, int& count, bool& integerOnly)
{
    count = 0;
    integerOnly = true;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        // "%%" prints a percent sign and takes no argument, so "100%%" counts no conversions.
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.'))
            ++i;
        ++count;
        // A lone '%' at the end of the text counts as a conversion that is not an integer, which
        // gets the format refused.
        if (i >= format.size() || (format[i] != 'd' && format[i] != 'i')) integerOnly = false;
    }
}

} // namespace

std::string TranslatedFormat::withInt(const std::string& format, int value)
{
    int count = 0;
    bool integerOnly = true;
    scanConversions(format, count, integerOnly);
    if (count > 1 || !integerOnly) {
        kz::log("TranslatedFormat: \"%s\" is not a format for one integer, shown as it is", format.c_str());
        return format;
    }
    // A text without conversions also comes through here, so that "%%" still turns into "%"; the
    // unused value is ignored.
    return kz::createWithFormat(format.c_str(), value);
}

std::string TranslatedFormat::withArgs(const std::string& format, const std::vector<Arg>& args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        const std::size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            continue;
        }
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.'))
            ++i;
        const char conversion = i < format.size() ? format[i] : '\0';
        const bool wantsText = conversion == 's';
        const bool wantsInt = conversion == 'd' || conversion == 'i';
        // One misfit gives up the whole text: pieces already formatted into the output are dropped
        // and the original is returned.
        if ((!wantsText && !wantsInt) || next >= args.size() || args[next].isText != wantsText) {
            kz::log("TranslatedFormat: \"%s\" does not fit its arguments, shown as it is", format.c_str());
            return format;
        }
        // One conversion at a time, with the argument of its own kind.
        const std::string piece = format.substr(start, i - start + 1);
        // The argument index moves on only for a real conversion. For "%s: %02d" with "Km" and 7,
        // the pieces "%s" and "%02d" are formatted in turn and give "Km: 07".
        const Arg& arg = args[next++];
        out += wantsText ? kz::createWithFormat(piece.c_str(), arg.text.c_str())
                         : kz::createWithFormat(piece.c_str(), arg.number);
    }
    return out;
}
