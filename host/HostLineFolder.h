#pragma once
// Keeps the host's output within a terminal's 100 columns: a longer line is
// folded at its list separators onto continuation lines indented under its
// value, so the counts stay on the line and the details follow. Folding only
// turns a space into a line break and an indent: joining each continuation
// line to the one above with a space gives the line back.

#include <cstddef>
#include <streambuf>
#include <string>

class HostLineFolder : public std::streambuf {
public:
    static constexpr std::size_t kWidth = 100;

    // Writes folded lines through to the target (not owned).
    explicit HostLineFolder(std::streambuf* target) : m_target(target) {}
    ~HostLineFolder() override;

    // The line (no newline) folded to the width, continuation lines joined with '\n'.
    static std::string fold(const std::string& line, std::size_t width = kWidth);
    // Columns a line takes on a terminal: UTF-8 code points.
    static std::size_t columns(const std::string& text);
    // Where a continuation line of this line starts: under the value after a
    // summary label ("  music         ", "popups seen: "), else 4.
    static std::size_t continuationIndent(const std::string& line);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void put(char c);
    void flushPending();

    std::streambuf* m_target;
    std::string m_line;
    // A line being redrawn in place ("\r...") goes through as it comes.
    bool m_live = false;
};
