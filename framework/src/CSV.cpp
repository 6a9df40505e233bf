/*
 * Reads delimited text into rows keyed by the names in its first line. Text comes from a file, a
 * buffer or a string, is kept whole, and is parsed afresh on each read. The parser walks the body
 * field by field, deciding for each where it ends, and groups fields into rows by counting them
 * against the header. The split function serves the header and can be used alone.
 */
#include "CSV.h"

#include "KZFormat.h"

#include <fstream>
#include <istream>
#include <sstream>

namespace csvpp {

namespace {

// The line reader of the first release: it appends a line after the last
// newline too, which is where the extra empty line of a final newline comes
// from.
std::string readLines(std::istream& in)
{
    // "a" becomes "a\n", and "a\n" becomes "a\n\n"; empty input gives a single newline.
    std::string text;
    std::string line;
    while (!in.eof()) {
        line.clear();
        if (!std::getline(in, line) && !in.eof()) break; // a read error, not the end
        text += line;
        text += '\n';
    }
    return text;
}

void dropFinalCarriageReturn(std::string& value)
{
    if (!value.empty() && value.back() == '\r') value.pop_back();
}

} // namespace

std::vector<std::string> split(const std::string& text, const std::string& delimiter, bool skipEmpty,
                               bool wholeDelimiter)
{
    std::vector<std::string> pieces;
    auto add = [&](std::string piece) {
        if (!(skipEmpty && piece.empty())) pieces.push_back(std::move(piece));
    };
    if (delimiter.empty()) {
        add(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        // Splitting "a, b" on ", " gives "a" and "b" as a whole delimiter, but "a", "" and "b"
        // when each character splits.
        const std::size_t at = wholeDelimiter ? text.find(delimiter, start) : text.find_first_of(delimiter, start);
        if (at == std::string::npos) {
            add(text.substr(start));
            break;
        }
        add(text.substr(start, at - start));
        start = at + (wholeDelimiter ? delimiter.size() : 1);
    }
    return pieces;
}

CSV::CSV(const std::string& path)
{
    open(path);
}

void CSV::open(const std::string& path)
{
    // Cleared first, so a failed open leaves no text from an earlier file.
    m_text.clear();
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        kz::log("CSV: cannot open %s", path.c_str());
        return;
    }
    m_text = readLines(in);
}

void CSV::openBuffer(const char* text)
{
    std::istringstream in(text ? std::string(text) : std::string());
    m_text = readLines(in);
}

void CSV::set(const std::string& text)
{
    m_text = text;
}

std::vector<Row> CSV::read(const char* delimiterText) const
{
    const std::string delimiter = delimiterText ? delimiterText : "";
    std::vector<Row> rows;
    if (delimiter.empty()) {
        kz::log("CSV: no delimiter given");
        rows.emplace_back();
        return rows;
    }

    const std::size_t size = m_text.size();
    const bool crlf = size >= 2 && m_text[size - 2] == '\r';
    const std::string lineEnd = crlf ? "\r\n" : "\n";
    // Keeping empty pieces means split returns at least one, so front() is valid on empty text and
    // columnCount below is never zero.
    const std::string header = split(m_text, lineEnd, false, false).front();
    const std::vector<std::string> columns = split(header, delimiter, false, false);
    const std::size_t columnCount = columns.size();

    const std::size_t bodyStart = header.size() + (crlf ? 2 : 1);
    const std::string body = bodyStart < size ? m_text.substr(bodyStart) : std::string();
    const std::size_t end = body.size();
    const std::string quoteDelimiter = "\"" + delimiter;

    Row row;
    std::size_t field = 0;
    std::size_t p = 0;
    while (p < end) {
        // Rows are cut by field count, not by line ends, so each line needs as many fields as the
        // header; a short line takes its missing fields from the next.
        if (field > 0 && field % columnCount == 0) {
            rows.push_back(std::move(row));
            row = Row();
        }
        std::string value;
        std::size_t next;
        if (body[p] == '"') {
            // From p + 1, so the opening quote cannot close its own field.
            std::size_t e = body.find(quoteDelimiter, p + 1);
            std::size_t closing = quoteDelimiter.size();
            if (e == std::string::npos) {
                e = body.find("\"\n", p + 1);
                closing = 2;
            }
            const bool closed = e != std::string::npos;
            // With a comma as delimiter, "a,b",c at the start of the body gives a,b: the quote and
            // comma at 4 and 5 close the field, and reading goes on at 6.
            value = closed ? body.substr(p + 1, e - (p + 1)) : body.substr(p + 1);
            if (value.find('\n') != std::string::npos && value.find(delimiter) == std::string::npos) {
                // The quote that matched belongs to a later line: the field
                // ends with its own line.
                e = body.find('\n', p);
                value = body.substr(p, e - p);
                dropFinalCarriageReturn(value);
                next = e + 1;
            } else {
                // An unclosed field took the rest of the body: reading ends
                // rather than going over the same text again.
                next = closed ? e + closing : end;
            }
        } else {
            // The search is not limited to this line: in "1,2\n3,4\n" the second field first finds
            // the comma after 3, which gives "2\n3", and is then cut back to "2" below.
            std::size_t e = body.find(delimiter, p);
            bool atDelimiter = e != std::string::npos;
            if (!atDelimiter) e = body.find('\n', p);
            value = e != std::string::npos ? body.substr(p, e - p) : body.substr(p);
            if (value.find('\n') != std::string::npos) {
                // The delimiter found belongs to a later line.
                e = body.find('\n', p);
                value = body.substr(p, e - p);
                dropFinalCarriageReturn(value);
                atDelimiter = false;
            }
            if (e == std::string::npos) {
                next = end;
            } else {
                next = e + (atDelimiter ? delimiter.size() : 1);
            }
        }
        row[columns[field % columnCount]] = std::move(value);
        ++field;
        p = next;
    }
    // The last row is stored here, full or not: a body of "1,2\n\n" under columns a and b ends
    // with a row holding just an empty a.
    rows.push_back(std::move(row));
    return rows;
}

} // namespace csvpp
