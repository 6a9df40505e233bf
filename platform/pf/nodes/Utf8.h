#pragma once
// UTF-8 helpers for the labels' metrics: code points per line, decoded
// without validation (a stray byte counts as one code point).

#include <string>
#include <vector>

namespace pf {

class Utf8 {
public:
    // The code points of the text; a malformed sequence yields its lead byte's value.
    static std::vector<unsigned> decode(const std::string& text);
    // The code point at byte i (i < size), moving i past it; no allocation.
    static unsigned next(const std::string& text, std::size_t& i);
    static std::size_t countCodePoints(const std::string& text);
    // Lines separated by '\n'; "" gives no lines, a trailing '\n' an empty last one.
    static std::vector<std::string> splitLines(const std::string& text);
};

} // namespace pf
