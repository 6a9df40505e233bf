/*
 * Text helpers that work on std::string and, where a caller needs engine objects, wrap the result
 * as autoreleased engine values. The engine overloads of splitting both end in split(), so the
 * rules for empty pieces are decided in one place. A helper that cannot do its work logs the
 * reason and leaves the text as it was, or gives an empty string for a substring, so callers get
 * no error code to check.
 */
#include "KZStringUtils.h"

#include "KZFormat.h"
#include "pf/base/Array.h"
#include "pf/base/String.h"

#include <curl/curl.h>

#include <climits>
#include <sstream>

namespace kz {

namespace {

// Gives 0 to 15 for either letter case. The -1 lies outside that range, so urlDecode can tell a
// bad digit from a zero.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Compares characters directly, because std::isdigit must not be handed a negative char, which a
// byte above 127 can be.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::vector<std::string> split(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, delimiter))
        pieces.push_back(piece);
    return pieces;
}

pf::Array* stringSplit(const std::string& text, char delimiter)
{
    pf::Array* pieces = pf::Array::create();
    for (const std::string& piece : split(text, delimiter))
        pieces->addObject(pf::String::create(piece));
    return pieces;
}

pf::Array* stringSplit(const pf::String* text, char delimiter)
{
    return stringSplit(text ? text->getString() : std::string(), delimiter);
}

pf::String* stringSub(const pf::String* text, unsigned int start, unsigned int length)
{
    if (!text) return pf::String::create("");
    const std::string& whole = text->getString();
    // std::string::substr throws for a start beyond the end, hence the check. A start equal to the
    // size passes and gives an empty string, and a length past the end is cut by substr.
    if (start > whole.size()) {
        log("stringSub: start %u beyond a text of %u characters", start, static_cast<unsigned>(whole.size()));
        return pf::String::create("");
    }
    return pf::String::create(whole.substr(start, length));
}

std::string replace(const std::string& text, const std::string& pattern, const std::string& replacement, int count)
{
    std::string result = text;
    // An empty pattern would be found at every position, and pattern.size() - 1 below would wrap
    // around.
    if (pattern.empty()) return result;
    const bool limited = count > 0;
    // Only then would searching again from the start never end.
    const bool skipInserted = !limited && replacement.find(pattern) != std::string::npos;

    std::size_t from = 0;
    int done = 0;
    while (!limited || done < count) {
        std::size_t at = result.find(pattern, from);
        if (at == std::string::npos) break;
        result.replace(at, pattern.size(), replacement);
        ++done;
        if (skipInserted) {
            from = at + replacement.size();
        } else {
            // Same outcome as searching from the start: nothing left of here
            // can match, since the leftmost match was here and that text is
            // unchanged; a new match can only reach into the inserted text.
            from = at >= pattern.size() - 1 ? at - (pattern.size() - 1) : 0;
        }
    }
    return result;
}

void escapeValue(std::string& text)
{
    // The libcurl call takes the length as an int, so a longer text would be cut or turn negative
    // in the cast.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        log("escapeValue: text too long for libcurl, left unescaped");
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        log("escapeValue: no libcurl handle, text left unescaped");
        return;
    }
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    if (escaped) {
        text = escaped;
        // The escaped buffer belongs to libcurl and goes back through curl_free, after its content
        // has been copied into text.
        curl_free(escaped);
    } else {
        log("escapeValue: libcurl could not escape the text");
    }
    curl_easy_cleanup(curl);
}

std::string urlDecode(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result += static_cast<char>(high * 16 + low);
            } else {
                // Copies all three characters at once, so a '%' among the two after the first is
                // not tried as an escape of its own: "%%41" stays "%%41".
                result.append(text, i, 3);
            }
            i += 2;
        } else {
            result += c;
        }
    }
    return result;
}

std::string addSeparatorToNumber(const std::string& text, char separator, int groupSize)
{
    if (groupSize < 1) {
        log("addSeparatorToNumber: group size %d, text left unchanged", groupSize);
        return text;
    }
    std::size_t first = 0;
    while (first < text.size() && !isDigit(text[first]))
        ++first;
    if (first == text.size()) return text;
    std::size_t last = first;
    while (last < text.size() && isDigit(text[last]))
        ++last;

    const std::size_t digits = last - first;
    const std::size_t group = static_cast<std::size_t>(groupSize);
    std::string result = text.substr(0, first);
    for (std::size_t i = 0; i < digits; ++i) {
        // Counts the digits still to come, so the short group ends up on the left: with 7 digits
        // and groups of 3, separators go before digits 1 and 4.
        if (i > 0 && (digits - i) % group == 0) result += separator;
        result += text[first + i];
    }
    result.append(text, last, std::string::npos);
    return result;
}

} // namespace kz
