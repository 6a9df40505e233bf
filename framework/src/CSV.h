#pragma once
// Reader of the small delimiter-separated tables of the game's data: rows
// keyed by the column names of the first line. Rows follow the count of
// fields, not the lines, quoting is minimal and nothing is unescaped; the
// tables' owners rely on exactly these rules.

#include <map>
#include <string>
#include <vector>

namespace csvpp {

using Row = std::map<std::string, std::string>;

// Cuts a text at any character of `delimiter`, or only at the whole delimiter
// text when `wholeDelimiter` is set (an empty one then gives the whole text).
// An empty text gives one empty piece, a final delimiter a final empty piece,
// unless `skipEmpty` leaves empty pieces out.
std::vector<std::string> split(const std::string& text, const std::string& delimiter, bool skipEmpty,
                               bool wholeDelimiter);

class CSV {
public:
    CSV() = default;
    explicit CSV(const std::string& path);

    // Each line is stored followed by "\n"; a file or buffer that ends with a
    // newline therefore gains one empty last line. A file that cannot be
    // opened leaves the text empty.
    void open(const std::string& path);
    void openBuffer(const char* text);
    // Replaces the text as it is.
    void set(const std::string& text);
    const std::string& text() const { return m_text; }

    // The rows in file order; the text is not changed, so it can be read again.
    std::vector<Row> read(const char* delimiter) const;

private:
    std::string m_text;
};

} // namespace csvpp
