#pragma once
// Text helpers shared by every subsystem: splitting, substrings, replacing,
// URL escaping and digit grouping for displayed numbers. No state is kept
// between calls; any thread may call them.

#include <string>
#include <vector>

namespace pf {
class Array;
class String;
} // namespace pf

namespace kz {

// Cuts the way a line reader reads lines with that delimiter: an empty piece
// for a leading delimiter or two in a row, no piece after a final delimiter,
// no piece at all for an empty text.
std::vector<std::string> split(const std::string& text, char delimiter);
// The same pieces as an autoreleased array of engine strings.
pf::Array* stringSplit(const std::string& text, char delimiter);
pf::Array* stringSplit(const pf::String* text, char delimiter);

// A new autoreleased engine string of at most `length` characters from `start`.
pf::String* stringSub(const pf::String* text, unsigned int start, unsigned int length);

// Replaces at most `count` occurrences when count > 0, all otherwise. Searching
// resumes from the start, so occurrences formed by a replacement are replaced
// too; an empty pattern changes nothing, and with no limit a replacement that
// contains the pattern resumes after the inserted text so the call ends.
std::string replace(const std::string& text, const std::string& pattern, const std::string& replacement, int count = 0);

// In place: libcurl's URL escaping of the whole text.
void escapeValue(std::string& text);
// "%XX" gives the byte 0xXX; an escape without two hexadecimal digits after
// it (also at the very end) is copied through unchanged. '+' stays '+'.
std::string urlDecode(const std::string& text);

// Groups the first run of decimal digits from its right end: "1234567" with
// ' ' and 3 gives "1 234 567". A group size below 1 leaves the text unchanged.
std::string addSeparatorToNumber(const std::string& text, char separator, int groupSize);

} // namespace kz
