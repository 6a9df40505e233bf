#include "network/KZHTTPLogDump.h"

namespace kz {

namespace {

// Replaces, after each `opening` match, everything up to `closing` (or the
// end) with the hidden marker. With `boundaries` given, the match must start
// the text or follow one of them, so "monkey=" is no "key=".
void hideAfter(std::string& text, const std::string& opening, const std::string& closing, const std::string& boundaries)
{
    std::size_t from = 0;
    while ((from = text.find(opening, from)) != std::string::npos) {
        const bool atBoundary = boundaries.empty() || from == 0 || boundaries.find(text[from - 1]) != std::string::npos;
        const std::size_t start = from + opening.size();
        if (!atBoundary) {
            from = start;
            continue;
        }
        std::size_t end = text.find(closing, start);
        if (end == std::string::npos) end = text.size();
        text.replace(start, end - start, KZHTTPLogDump::kHidden);
        from = start + std::string(KZHTTPLogDump::kHidden).size();
    }
}

// A JSON member "name" : "value", with spaces allowed around the colon.
void hideJsonMember(std::string& text, const std::string& name)
{
    const std::string quoted = "\"" + name + "\"";
    std::size_t from = 0;
    while ((from = text.find(quoted, from)) != std::string::npos) {
        std::size_t at = from + quoted.size();
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n'))
            ++at;
        if (at >= text.size() || text[at] != ':') {
            from = at;
            continue;
        }
        ++at;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n'))
            ++at;
        if (at >= text.size() || text[at] != '"') {
            from = at;
            continue;
        }
        const std::size_t start = at + 1;
        std::size_t end = start;
        while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
        if (end > text.size()) end = text.size();
        text.replace(start, end - start, KZHTTPLogDump::kHidden);
        from = start + std::string(KZHTTPLogDump::kHidden).size();
    }
}

} // namespace

const std::vector<std::string>& KZHTTPLogDump::secretNames()
{
    static const std::vector<std::string> names = {"token", "key", "accessToken", "fbToken", "notificationToken"};
    return names;
}

std::string KZHTTPLogDump::redactSecrets(const std::string& text)
{
    return redactSecrets(text, secretNames());
}

std::string KZHTTPLogDump::redactSecrets(const std::string& text, const std::vector<std::string>& names)
{
    std::string out = text;
    for (const std::string& name : names) {
        hideAfter(out, name + "=", "&", "&?\n");
        hideJsonMember(out, name);
        // JSON inside a form value, percent-encoded: %22name%22%3A%22value%22
        hideAfter(out, "%22" + name + "%22%3A%22", "%22", "");
        hideAfter(out, "%22" + name + "%22:%22", "%22", "");
    }
    return out;
}

std::string KZHTTPLogDump::frame(const std::string& title, const std::string& text)
{
    return "======= " + title + " =======\n" + redactSecrets(text) + "\n====================";
}

} // namespace kz
