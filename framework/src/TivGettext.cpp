/*
 * Looks up translations in a .mo catalogue chosen by locale and loaded on demand, and supplies the
 * key itself as a lasting record for misses. One mutex guards the creation and destruction of the
 * shared instance, another guards its members. setLocale() clears the parser, so the next
 * getTranslation() finds the path again and parses that file.
 */
#include "TivGettext.h"

#include "pf/platform/FileUtils.h"
#include "pf/test/Harness.h"

namespace {

// Longer country parts are cut to this many characters.
constexpr std::size_t kMaxCountryLength = 10;

std::mutex& instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A reference to the slot itself, so callers can fill it and clear it under instanceMutex().
TivGettext*& instanceSlot()
{
    static TivGettext* instance = nullptr;
    return instance;
}

} // namespace

TivGettext* TivGettext::instance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    TivGettext*& slot = instanceSlot();
    if (!slot) {
        slot = new TivGettext();
        pf::SingletonRegistry::add(&instanceSlot(), pf::SingletonRegistry::kServices, [] { destroyInstance(); });
    }
    return slot;
}

void TivGettext::destroyInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    TivGettext*& slot = instanceSlot();
    delete slot;
    slot = nullptr;
}

// The locale is rebuilt from its parts, so "fr_" gives language "fr", no country and locale "fr",
// without the trailing underscore.
void TivGettext::setLocale(const std::string& locale)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string::npos) {
        m_languageCode = locale;
        m_countryCode.clear();
    } else {
        m_languageCode = locale.substr(0, underscore);
        m_countryCode = locale.substr(underscore + 1, kMaxCountryLength);
    }
    m_locale = m_countryCode.empty() ? m_languageCode : m_languageCode + "_" + m_countryCode;
    m_parser.clearData();
}

void TivGettext::setCatalogueName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_catalogueName = name;
}

void TivGettext::setCatalogueLocation(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_catalogueLocation = folder;
}

std::string TivGettext::locale() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_locale;
}

std::string TivGettext::languageCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_languageCode;
}

std::string TivGettext::countryCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_countryCode;
}

std::string TivGettext::catalogueName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogueName;
}

std::string TivGettext::catalogueLocation() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogueLocation;
}

std::string TivGettext::moFilePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return moFilePathLocked();
}

// The caller must hold m_mutex. It is not recursive, so locked code such as getTranslation() has
// to call this and not moFilePath(). For "fr_FR" the folder "fr_FR" is tried before "fr".
std::string TivGettext::moFilePathLocked() const
{
    std::string path = pathIfFound(m_locale);
    if (path.empty()) path = pathIfFound(m_languageCode);
    return path;
}

std::string TivGettext::pathIfFound(const std::string& subfolder) const
{
    const std::string path = m_catalogueLocation + "/" + subfolder + "/" + m_catalogueName + ".mo";
    // The file utilities answer with the name itself when no search path has it.
    return pf::FileUtils::shared()->fullPathForFilename(path) != path ? path : std::string();
}

const MessageString* TivGettext::getTranslation(const char* key, int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Parsing happens under the lock, so threads asking at the same time wait for one load instead
    // of each starting their own.
    if (!m_parser.ready()) {
        const std::string path = moFilePathLocked();
        if (path.empty() || !m_parser.parseFile(path)) return nullptr;
    }
    return m_parser.getTranslation(key, length);
}

const MessageString* TivGettext::fallbackFor(const char* key, int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null key or a length of zero or less becomes the empty text.
    std::string text(key ? key : "", key && length > 0 ? static_cast<std::size_t>(length) : 0);
    auto found = m_fallbacks.find(text);
    if (found == m_fallbacks.end())
        found =
            m_fallbacks.emplace(text, std::make_unique<TranslatedMessage>(text.c_str(), static_cast<int>(text.size())))
                .first;
    // Each record sits behind its own pointer, so growth of the map does not move it and pointers
    // handed out earlier stay valid.
    return &found->second->key();
}
