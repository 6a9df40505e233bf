#pragma once
// Translated texts used as printf formats. A catalogue entry is outside data:
// its conversions are checked against the argument before formatting, so a
// bad entry shows its text unformatted instead of reading a wrong argument.

#include <string>

class TranslatedFormat {
public:
    // The text formatted with one integer when it holds at most one
    // conversion and that one is an integer conversion (%d or %i, with flags,
    // width and precision); otherwise the text itself, logged.
    static std::string withInt(const std::string& format, int value);
};
