/*
 * Decodes UTF-8 into code points and cuts text into lines; decoding and counting both step through
 * the bytes with next.
 */
#include "pf/nodes/Utf8.h"

namespace pf {

unsigned Utf8::next(const std::string& text, std::size_t& i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    unsigned value = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        extra = 3;
        value = lead & 0x07;
    } else if (lead >= 0xE0) {
        // Lead bytes from 0xF8 up also land here and stand for themselves. For E2 82 AC, extra is
        // 2 and value goes from 2 to 0x82 to 0x20AC.
        extra = lead < 0xF0 ? 2 : 0;
        value = extra ? (lead & 0x0F) : lead;
    } else if (lead >= 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    }
    std::size_t taken = 0;
    while (taken < extra && i + 1 + taken < text.size() &&
           (static_cast<unsigned char>(text[i + 1 + taken]) & 0xC0) == 0x80) {
        value = (value << 6) | (static_cast<unsigned char>(text[i + 1 + taken]) & 0x3F);
        ++taken;
    }
    // A broken sequence still consumes the continuation bytes it had: E2 82 41 gives 0xE2, moves i
    // by 2, and 41 is read next.
    if (taken != extra) value = lead;
    i += 1 + taken;
    return value;
}

std::vector<unsigned> Utf8::decode(const std::string& text)
{
    std::vector<unsigned> out;
    // Each code point takes at least one byte, so this never has to grow.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
        out.push_back(next(text, i));
    return out;
}

std::size_t Utf8::countCodePoints(const std::string& text)
{
    return decode(text).size();
}

std::vector<std::string> Utf8::splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace pf
