/*
 * Holds a whole catalogue in memory and answers lookups straight from its bytes. Loading drops the
 * previous catalogue, settles the byte order from the magic word, copies the header, checks that
 * both string tables fit, and only then sets m_ready, which getTranslation() and charset() test
 * first. From there entry() turns a table index into a checked length and offset. Each key looked
 * up gets a record in m_cache, so a repeated lookup skips the catalogue's table.
 */
#include "GettextMoParser.h"

#include "KZFormat.h"
#include "pf/platform/FileUtils.h"

#include <cctype>
#include <cstring>

namespace {

// Seven header words of 4 bytes each; a shorter buffer could not be read through wordAt().
constexpr std::size_t kHeaderBytes = 28;
constexpr const char kCharsetField[] = "Content-Type: text/plain; charset=";

} // namespace

GettextMoParser::~GettextMoParser()
{
    clearData();
}

bool GettextMoParser::parseFile(const std::string& path)
{
    // Dropped before reading, so a file that cannot be read leaves no catalogue rather than the
    // old one.
    clearData();
    std::vector<unsigned char> bytes;
    if (!pf::FileUtils::shared()->readFile(path, bytes)) {
        kz::log("GettextMoParser: cannot read %s", path.c_str());
        return false;
    }
    return parse(std::move(bytes));
}

bool GettextMoParser::parse(std::vector<unsigned char> buffer)
{
    clearData();
    if (buffer.size() < kHeaderBytes) {
        kz::log("GettextMoParser: %u bytes are too short for a catalogue", static_cast<unsigned>(buffer.size()));
        return false;
    }
    m_buffer = std::move(buffer);

    std::uint32_t magic;
    // Read raw, because wordAt() depends on m_swapped, which is not known until this word has been
    // compared.
    std::memcpy(&magic, m_buffer.data(), sizeof magic);
    if (magic != kMagic && magic != kSwappedMagic) {
        kz::log("GettextMoParser: not a catalogue (magic 0x%08x)", magic);
        clearData();
        return false;
    }
    // Must come before the first wordAt() call: every later word is swapped or not by this flag.
    m_swapped = magic == kSwappedMagic;

    std::uint32_t* words[] = {&m_header.magic,      &m_header.revision,           &m_header.count,
                              &m_header.keysOffset, &m_header.translationsOffset, &m_header.hashSize,
                              &m_header.hashOffset};
    for (std::size_t i = 0; i < 7; ++i)
        *words[i] = wordAt(4 * i);

    // Both tables, N entries of two words each, must lie inside the file.
    const std::uint64_t tableBytes = std::uint64_t(m_header.count) * 8;
    const std::uint64_t size = m_buffer.size();
    // The sums are done in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
    // slip through.
    if (std::uint64_t(m_header.keysOffset) + tableBytes > size ||
        std::uint64_t(m_header.translationsOffset) + tableBytes > size) {
        kz::log("GettextMoParser: damaged catalogue, its tables of %u strings reach past its end", m_header.count);
        clearData();
        return false;
    }
    // Damaged entries do not reject the catalogue. A key and its translation count separately, so
    // one pair can add 2.
    const std::size_t damaged = countDamagedEntries();
    if (damaged > 0)
        kz::log("GettextMoParser: damaged catalogue, %u strings lie outside it and are ignored",
                static_cast<unsigned>(damaged));
    m_ready = true;
    return true;
}

const MessageString* GettextMoParser::getTranslation(const char* key, int length)
{
    if (!key || length <= 0 || !m_ready) return nullptr;
    for (const auto& cached : m_cache)
        if (cached->keyEquals(key, length)) return cached->translation();

    const std::size_t keyLength = static_cast<std::size_t>(length);
    // The count itself stands for "not found", being one past the last index; the loop stops at
    // the first match.
    std::uint32_t hit = m_header.count;
    for (std::uint32_t i = 0; i < m_header.count && hit == m_header.count; ++i) {
        std::uint32_t stringLength, offset;
        if (!entry(m_header.keysOffset, i, stringLength, offset)) continue;
        const char* text = reinterpret_cast<const char*>(m_buffer.data() + offset);
        // Up to the key's terminating zero: a plural key matches on its singular.
        if (strnlen(text, stringLength) == keyLength && std::memcmp(text, key, keyLength) == 0) hit = i;
    }

    // Added even without a hit, so a missing key is not searched for again. The records are held
    // by pointer, so they stay put when the vector grows.
    m_cache.push_back(std::make_unique<TranslatedMessage>(key, length));
    TranslatedMessage& added = *m_cache.back();
    std::uint32_t stringLength, offset;
    // The translation is checked apart from its key; if it is damaged, the record stays without
    // one. The full length is passed, zeros between plural forms included.
    if (hit < m_header.count && entry(m_header.translationsOffset, hit, stringLength, offset))
        added.setTranslation(reinterpret_cast<const char*>(m_buffer.data() + offset), static_cast<int>(stringLength));
    return added.translation();
}

const char* GettextMoParser::charset()
{
    if (!m_ready) return nullptr;
    if (!m_charsetLookedFor) {
        // Set before the search, so a header without a usable charset is examined only once.
        m_charsetLookedFor = true;
        std::uint32_t length, offset;
        if (m_header.count > 0 && entry(m_header.translationsOffset, 0, length, offset)) {
            const std::string header(reinterpret_cast<const char*>(m_buffer.data() + offset), length);
            const std::size_t field = header.find(kCharsetField);
            if (field != std::string::npos) {
                // sizeof counts the literal's terminating zero, hence the 1 taken off.
                const std::size_t start = field + sizeof kCharsetField - 1;
                const std::size_t end = header.find('\n', start);
                if (end != std::string::npos) {
                    std::string name = header.substr(start, end - start);
                    if (!name.empty() && name != "CHARSET") {
                        for (char& c : name)
                            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        m_charset = std::make_unique<std::string>(name);
                    }
                }
            }
        }
    }
    return m_charset ? m_charset->c_str() : nullptr;
}

void GettextMoParser::clearData()
{
    // Records returned by getTranslation() and the charset text end here too.
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_cache.clear();
    m_charset.reset();
    m_charsetLookedFor = false;
    m_swapped = false;
    m_header = Header{};
    m_ready = false;
}

std::uint32_t GettextMoParser::swap_(std::uint32_t word) const
{
    if (!m_swapped) return word;
    // Reverses the four bytes: 0xde120495 becomes 0x950412de.
    return ((word & 0xFFu) << 24) | ((word & 0xFF00u) << 8) | ((word >> 8) & 0xFF00u) | (word >> 24);
}

std::uint32_t GettextMoParser::wordAt(std::size_t offset) const
{
    std::uint32_t word;
    std::memcpy(&word, m_buffer.data() + offset, sizeof word);
    return swap_(word);
}

bool GettextMoParser::entry(std::uint32_t table, std::uint32_t index, std::uint32_t& length,
                            std::uint32_t& offset) const
{
    // parse() checked that the table itself lies inside the file.
    const std::size_t at = std::size_t(table) + std::size_t(index) * 8;
    length = wordAt(at);
    // Strictly less: in a 100-byte file, offset 90 with length 9 passes, leaving byte 99 for the
    // zero, while length 10 fails.
    offset = wordAt(at + 4);
    // Room for the string and its terminating zero.
    return std::uint64_t(offset) + length < m_buffer.size();
}

std::size_t GettextMoParser::countDamagedEntries() const
{
    std::size_t damaged = 0;
    std::uint32_t length, offset;
    for (std::uint32_t i = 0; i < m_header.count; ++i) {
        if (!entry(m_header.keysOffset, i, length, offset)) ++damaged;
        if (!entry(m_header.translationsOffset, i, length, offset)) ++damaged;
    }
    return damaged;
}
