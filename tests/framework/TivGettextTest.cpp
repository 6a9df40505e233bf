/*
 * Checks how translated texts are found: a locale is split into language and country, these choose
 * a catalogue folder, and getTranslation() looks the key up there or gives the key back. The
 * TivGettext singleton carries the state between calls, so SetUp() points it at the fixture
 * catalogues before each test. Setting a locale drops the loaded catalogue, while changing the
 * name or folder leaves it in use.
 */
#include "TivGettext.h"

#include "KZTranslation.h"
#include "pf/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Builds the text from the record's own length instead of looking for a terminator, so a wrong
// length shows up as a failed comparison.
std::string text(const MessageString* message)
{
    return std::string(message->text, static_cast<std::size_t>(message->length));
}

class Translations : public testing::Test {
protected:
    void SetUp() override
    {
        // The search path, folder and name are set again for each test, since tests change them.
        // The locale is not, so a test that depends on it must set it.
        pf::FileUtils::shared()->setSearchPaths({bimtest::binaryDir() + "/tests/framework/fixtures"});
        TivGettext* gettext = TivGettext::instance();
        gettext->setCatalogueLocation("trads");
        gettext->setCatalogueName("test");
    }
};

TEST_F(Translations, SetLocaleSplitsLanguageAndCountry)
{
    struct Case {
        const char* text;
        const char* language;
        const char* country;
        const char* locale;
    };
    // The split is at the first underscore, and the country keeps at most 10 characters:
    // "PT_EXTRA_LONG" becomes "PT_EXTRA_L". With an empty country the underscore is dropped from
    // the locale too, so "de_" reads back as "de".
    const Case cases[] = {
        {"fr_FR", "fr", "FR", "fr_FR"},
        {"fr", "fr", "", "fr"},
        {"pt_PT_EXTRA_LONG", "pt", "PT_EXTRA_L", "pt_PT_EXTRA_L"},
        {"de_", "de", "", "de"},
        {"", "", "", ""},
    };
    TivGettext* gettext = TivGettext::instance();
    // These are the defaults, so they hold only while no setLocale() has run on the singleton.
    EXPECT_EQ(gettext->locale(), "en_US");
    EXPECT_EQ(gettext->languageCode(), "en");
    for (const Case& c : cases) {
        gettext->setLocale(c.text);
        EXPECT_EQ(gettext->languageCode(), c.language) << c.text;
        EXPECT_EQ(gettext->countryCode(), c.country) << c.text;
        EXPECT_EQ(gettext->locale(), c.locale) << c.text;
    }
}

TEST_F(Translations, CatalogueFallsBackToTheLanguageFolder)
{
    struct Case {
        const char* locale;
        const char* path;
        const char* hello;
    };
    // The full locale's folder is tried before the language's: de_DE has no folder of its own and
    // ends in trads/de. When neither exists the path is empty and the key comes back as its own
    // text.
    const Case cases[] = {
        {"fr_FR", "trads/fr_FR/test.mo", "Bonjour"},
        {"de_DE", "trads/de/test.mo", "Hallo"},
        {"de", "trads/de/test.mo", "Hallo"},
        {"fr_CA", "", "HELLO"}, // no "fr" folder
        {"it_IT", "", "HELLO"},
        {"fr_FR", "trads/fr_FR/test.mo", "Bonjour"}, // back again: setLocale dropped the other catalogue
    };
    TivGettext* gettext = TivGettext::instance();
    for (const Case& c : cases) {
        gettext->setLocale(c.locale);
        EXPECT_EQ(gettext->moFilePath(), c.path) << c.locale;
        EXPECT_EQ(text(kz::getTranslation("HELLO")), c.hello) << c.locale;
    }
}

TEST_F(Translations, MissingKeysAndCataloguesGiveTheKeyItself)
{
    TivGettext::instance()->setLocale("fr_FR");
    EXPECT_EQ(text(kz::getTranslation("NOT_IN_CATALOGUE")), "NOT_IN_CATALOGUE");
    // In a .mo file the empty key usually holds the catalogue's header, which must not come back
    // as a translation.
    const MessageString* empty = kz::getTranslation("");
    EXPECT_EQ(empty->length, 0);
    EXPECT_STREQ(empty->text, "");
    EXPECT_STREQ(kz::getTranslation(nullptr)->text, "");
    // A repeated miss reuses its record instead of making another.
    EXPECT_EQ(kz::getTranslation("NOT_IN_CATALOGUE"), kz::getTranslation("NOT_IN_CATALOGUE"));
    // This compares addresses, not texts: a found key must also return the same record each time.
    EXPECT_EQ(kz::getTranslation("HELLO"), kz::getTranslation("HELLO"));
}

TEST_F(Translations, CatalogueIsSearchedForAgainUntilFound)
{
    bimtest::TempDir dir;
    pf::FileUtils::shared()->setSearchPaths({dir.path().string()});
    TivGettext::instance()->setLocale("fr_FR");
    // The directory is still empty, so this lookup misses and gives the key.
    EXPECT_EQ(text(kz::getTranslation("HELLO")), "HELLO");

    std::filesystem::create_directories(dir.path() / "trads" / "fr");
    std::filesystem::copy_file(bimtest::binaryDir() + "/tests/framework/fixtures/trads_swapped/fr_FR/test.mo",
                               dir.path() / "trads" / "fr" / "test.mo");
    // No setLocale() comes between the two lookups, so neither the failed search nor the record
    // made for the missed key may hide the catalogue that has since appeared.
    EXPECT_EQ(text(kz::getTranslation("HELLO")), "Bonjour");
}

TEST_F(Translations, NameAndFolderChangesKeepTheLoadedCatalogue)
{
    TivGettext* gettext = TivGettext::instance();
    gettext->setLocale("de_DE");
    EXPECT_EQ(text(kz::getTranslation("HELLO")), "Hallo");
    gettext->setCatalogueName("other");
    gettext->setCatalogueLocation("elsewhere");
    EXPECT_EQ(gettext->catalogueName(), "other");
    EXPECT_EQ(gettext->catalogueLocation(), "elsewhere");
    EXPECT_EQ(text(kz::getTranslation("HELLO")), "Hallo");
    // The path is worked out afresh from the new name and folder, where nothing exists, although
    // the texts still come from the catalogue already loaded.
    EXPECT_EQ(gettext->moFilePath(), "");
}

TEST_F(Translations, DestroyInstanceStartsOverWithDefaults)
{
    TivGettext::instance()->setLocale("fr_FR");
    TivGettext::destroyInstance();
    // The singleton is fetched again after destroyInstance(), since a pointer kept from before
    // would dangle.
    EXPECT_EQ(TivGettext::instance()->locale(), "en_US");
    EXPECT_EQ(TivGettext::instance()->catalogueName(), "locale");
    EXPECT_EQ(TivGettext::instance()->catalogueLocation(), "");
}

// The game's own catalogues, as the boot step configures them.
TEST_F(Translations, GameCataloguesHoldTheFrameworkKeys)
{
    pf::FileUtils::shared()->setSearchPaths({bimtest::binaryDir() + "/content"});
    TivGettext* gettext = TivGettext::instance();
    gettext->setCatalogueName("bimhophop");
    gettext->setCatalogueLocation("trads");
    struct Case {
        const char* locale;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"en_EN", "CREDITS_FREE", "Free"},
        {"fr_FR", "CREDITS_FREE", "Gratuit"},
    };
    for (const Case& c : cases) {
        gettext->setLocale(c.locale);
        EXPECT_EQ(text(kz::getTranslation(c.key)), c.expected) << c.locale;
        // A missing key would come back as itself, so a different, non-empty text proves that the
        // catalogue holds it without fixing its wording.
        const std::string network = text(kz::getTranslation("ERROR_NETWORK"));
        EXPECT_NE(network, "ERROR_NETWORK") << c.locale;
        EXPECT_FALSE(network.empty()) << c.locale;
    }
}

} // namespace
