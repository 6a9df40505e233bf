#pragma once
// Translated texts used as printf formats. A catalogue entry is outside data:
// its conversions are checked against the argument before formatting, so a
// bad entry shows its text unformatted instead of reading a wrong argument.

#include <string>
#include <vector>

class TranslatedFormat {
public:
    // One argument of a checked format: an integer (%d, %i) or a text (%s).
    struct Arg {
        Arg(int number) : isText(false), number(number) {}
        Arg(const std::string& text) : isText(true), text(text) {}
        Arg(const char* text) : isText(true), text(text ? text : "") {}
        bool isText;
        int number = 0;
        std::string text;
    };

    // The text formatted with the arguments in order when each of its
    // conversions takes the next argument's kind (flags, width and precision
    // allowed; no length modifier, '*' or position); otherwise the text
    // itself, logged. Extra arguments are not used.
    static std::string withArgs(const std::string& format, const std::vector<Arg>& args);

    // The text formatted with one integer when it holds at most one
    // conversion and that one is an integer conversion (%d or %i, with flags,
    // width and precision); otherwise the text itself, logged.
    static std::string withInt(const std::string& format, int value);
};
