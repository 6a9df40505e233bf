#pragma once
// The translation catalogue of the current locale: finds
// <folder>/<locale>/<name>.mo through the engine's search paths, falling back
// to <folder>/<language>/<name>.mo, and loads it on the first lookup.

#include "GettextMoParser.h"
#include "MessageString.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class TivGettext {
public:
    static TivGettext* instance();
    // The next instance() builds a fresh one.
    static void destroyInstance();

    // "fr_FR" gives language "fr", country "FR", locale "fr_FR"; a text without
    // "_" is both language and locale. Drops the loaded catalogue.
    void setLocale(const std::string& locale);
    // Neither drops the loaded catalogue.
    void setCatalogueName(const std::string& name);
    void setCatalogueLocation(const std::string& folder);

    std::string locale() const;
    std::string languageCode() const;
    std::string countryCode() const;
    std::string catalogueName() const;
    std::string catalogueLocation() const;

    // The catalogue to load, or "" when neither the locale's nor the
    // language's file is found.
    std::string moFilePath() const;

    // Null when no catalogue can be loaded (searched for again on the next
    // call) or when it lacks the key.
    const MessageString* getTranslation(const char* key, int length);
    // The key as a record of its own, kept for the life of the instance so
    // repeated misses do not allocate again.
    const MessageString* fallbackFor(const char* key, int length);

private:
    TivGettext() = default;
    std::string moFilePathLocked() const;
    std::string pathIfFound(const std::string& subfolder) const;

    mutable std::mutex m_mutex;
    GettextMoParser m_parser;
    std::string m_catalogueLocation;
    std::string m_languageCode = "en";
    std::string m_countryCode = "US";
    std::string m_locale = "en_US";
    std::string m_catalogueName = "locale";
    std::unordered_map<std::string, std::unique_ptr<TranslatedMessage>> m_fallbacks;
};
