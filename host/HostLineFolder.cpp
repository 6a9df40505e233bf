#include "HostLineFolder.h"

#include <algorithm>

namespace {

// A label in the summary's first column is short; a value further right is
// prose, and its continuation takes the plain indent.
constexpr std::size_t kMaxLabelIndent = 24;
constexpr std::size_t kPlainIndent = 4;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A break after a list separator reads best; any space will do otherwise.
bool afterSeparator(const std::string& text, std::size_t space)
{
    if (space == 0) return false;
    const char before = text[space - 1];
    return before == ',' || before == ';' || before == '>' || before == ':';
}

} // namespace

HostLineFolder::~HostLineFolder()
{
    // A last line without its newline still goes out.
    if (!m_live && !m_line.empty()) {
        const std::string folded = fold(m_line);
        m_target->sputn(folded.data(), static_cast<std::streamsize>(folded.size()));
        m_line.clear();
    }
    flushPending();
    m_target->pubsync();
}

std::size_t HostLineFolder::columns(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

std::size_t HostLineFolder::continuationIndent(const std::string& line)
{
    // "  label         value": the value's column.
    if (line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ') {
        const std::size_t gap = line.find("  ", 2);
        if (gap != std::string::npos) {
            const std::size_t value = line.find_first_not_of(' ', gap);
            if (value != std::string::npos && value <= kMaxLabelIndent) return value;
        }
        return kPlainIndent;
    }
    // "label: value"
    if (!line.empty() && line[0] != ' ') {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos && colon + 2 <= kMaxLabelIndent) return colon + 2;
    }
    return kPlainIndent;
}

std::string HostLineFolder::fold(const std::string& line, std::size_t width)
{
    if (columns(line) <= width) return line;
    const std::size_t indent = std::min(continuationIndent(line), width / 2);
    std::string folded;
    std::string rest = line;
    std::size_t lead = 0; // columns of the indent in front of rest
    while (lead + columns(rest) > width) {
        // The last space that keeps this piece within the width.
        std::size_t best = std::string::npos;
        std::size_t bestSeparator = std::string::npos;
        std::size_t used = lead;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (!isContinuationByte(rest[i])) ++used;
            if (used > width + 1) break;
            if (rest[i] == ' ' && i > 0 && rest[i - 1] != ' ' && used - 1 <= width) {
                best = i;
                if (afterSeparator(rest, i)) bestSeparator = i;
            }
        }
        // A separator break that keeps at least half the line beats a later plain one.
        std::size_t cut = best;
        if (bestSeparator != std::string::npos && (bestSeparator + lead) * 2 >= width) cut = bestSeparator;
        if (cut == std::string::npos) break; // one word wider than the line: left as it is
        folded += rest.substr(0, cut);
        folded += '\n';
        folded.append(indent, ' ');
        rest.erase(0, cut + 1);
        lead = indent;
    }
    folded += rest;
    return folded;
}

void HostLineFolder::put(char c)
{
    if (c == '\n') {
        if (m_live) {
            m_target->sputn(m_line.data(), static_cast<std::streamsize>(m_line.size()));
        } else {
            const std::string folded = fold(m_line);
            m_target->sputn(folded.data(), static_cast<std::streamsize>(folded.size()));
        }
        m_target->sputc('\n');
        m_line.clear();
        m_live = false;
        return;
    }
    if (c == '\r') m_live = true;
    m_line += c;
}

void HostLineFolder::flushPending()
{
    // Only a line redrawn in place goes out before its end: a plain line
    // must be whole to be folded.
    if (m_live && !m_line.empty()) {
        m_target->sputn(m_line.data(), static_cast<std::streamsize>(m_line.size()));
        m_line.clear();
    }
}

HostLineFolder::int_type HostLineFolder::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    put(traits_type::to_char_type(c));
    return c;
}

std::streamsize HostLineFolder::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i)
        put(s[i]);
    return n;
}

int HostLineFolder::sync()
{
    flushPending();
    return m_target->pubsync();
}
