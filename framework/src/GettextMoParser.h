#pragma once
// Reader of one gettext .mo catalogue, in either byte order, with a cache of
// the keys looked up (hits and misses). Every offset and length is checked
// against the file before use: a damaged catalogue yields untranslated keys
// and a log line, never a read past its end.

#include "MessageString.h"
#include "TranslatedMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GettextMoParser {
public:
    static constexpr std::uint32_t kMagic = 0x950412deu;
    static constexpr std::uint32_t kSwappedMagic = 0xde120495u;

    GettextMoParser() = default;
    ~GettextMoParser();

    GettextMoParser(const GettextMoParser&) = delete;
    GettextMoParser& operator=(const GettextMoParser&) = delete;

    // Drops the previous catalogue, reads the file through the engine's file
    // utilities and parses it.
    bool parseFile(const std::string& path);
    // Takes the whole file. False (and nothing kept) for a buffer that is not
    // a catalogue or whose header or tables reach past its end.
    bool parse(std::vector<unsigned char> buffer);

    // Null for a length of 0 or less and for keys the catalogue lacks. The
    // record stays valid until the catalogue is dropped.
    const MessageString* getTranslation(const char* key, int length);
    // The header's charset in lower case; null without a catalogue, or when it
    // names none or the "CHARSET" placeholder.
    const char* charset();

    bool ready() const { return m_ready; }
    void clearData();
    std::uint32_t swap_(std::uint32_t word) const;

private:
    struct Header {
        std::uint32_t magic;
        std::uint32_t revision;
        std::uint32_t count;
        std::uint32_t keysOffset;
        std::uint32_t translationsOffset;
        std::uint32_t hashSize;
        std::uint32_t hashOffset;
    };

    // Word at a byte offset the caller has checked, in host order.
    std::uint32_t wordAt(std::size_t offset) const;
    // Entry i of a table: false when its string does not lie inside the file.
    bool entry(std::uint32_t table, std::uint32_t index, std::uint32_t& length, std::uint32_t& offset) const;
    std::size_t countDamagedEntries() const;

    bool m_swapped = false;
    Header m_header{};
    std::vector<unsigned char> m_buffer;
    std::vector<std::unique_ptr<TranslatedMessage>> m_cache;
    std::unique_ptr<std::string> m_charset;
    bool m_charsetLookedFor = false;
    bool m_ready = false;
};
