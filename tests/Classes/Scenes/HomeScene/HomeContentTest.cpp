// The sample content the home screens read at run time: every text key in
// both catalogues, the format keys with the conversions the code passes, in
// order, and the pictures the code names in the picture folder.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// msgid / msgstr pairs of a catalogue, single-line entries as the project writes them.
std::map<std::string, std::string> readCatalogue(const std::string& path)
{
    // A file that cannot be opened gives an empty map, which the callers can test for. A key that
    // occurs twice keeps its last text.
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    std::string key;
    // Takes what lies between the first and the last quote of the line, so quotes inside the text
    // stay, and escapes are not resolved. No quote, or a single one, gives an empty string, as
    // does a pair with nothing between.
    auto quoted = [](const std::string& text) {
        const std::size_t first = text.find('"');
        const std::size_t last = text.rfind('"');
        return first == std::string::npos || last <= first ? std::string() : text.substr(first + 1, last - first - 1);
    };
    while (std::getline(in, line)) {
        // The key is remembered until the next msgid line, since its msgstr comes on a later line.
        if (line.rfind("msgid ", 0) == 0) key = quoted(line);
        // The catalogue's header has an empty msgid and is skipped by the key check. An empty
        // translation is still stored, so a test can tell an untranslated key from a missing one.
        if (line.rfind("msgstr ", 0) == 0 && !key.empty()) entries[key] = quoted(line);
    }
    return entries;
}

// The conversion letters of a printf format, "%%" left out.
std::string conversions(const std::string& format)
{
    // Collects one letter for each conversion, in order, so the result can be compared with the
    // argument types: " %s beat you with %dm" gives "sd".
    std::string letters;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // Steps over flags, width and precision to reach the letter: in "%5.2f" j passes "5.2" and
        // stops at f. Length modifiers are not skipped, so "%ld" gives "l" and would not match
        // "d".
        std::size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0123456789.").find(format[j]) != std::string::npos)
            ++j;
        // A percent sign at the very end leaves j at the size of the string and adds nothing.
        if (j < format.size() && format[j] != '%') letters += format[j];
        // Going on from j also consumes the second sign of "%%"; otherwise that sign would be
        // taken as the start of a conversion.
        i = j;
    }
    return letters;
}

TEST(HomeContent, EveryTextKeyIsInBothCataloguesWithItsConversions)
{
    // Key to expected conversion letters, in the order the arguments are passed. An empty value
    // means the text must hold no conversion at all, since a stray one would ask for an argument
    // that nobody passes.
    const std::map<std::string, std::string> keys = {
        {"POPUP_FTU_CHAMPIBOOST", ""},
        {"POPUP_REWARD_FTU_DESCRIPTION", ""},
        {"POPUP_XMAS2013_TITLE", ""},
        {"POPUP_XMAS2013_DESCRIPTION", ""},
        {"POPUP_XMAS2013_BUTTON", ""},
        {"OUTFITS_HOME_POPUP_TITLE", ""},
        {"OUTFITS_HOME_POPUP_DESCRIPTION", ""},
        {"ITEM_MUSKETEER_TITLE", ""},
        {"FBCOSTUME_UNLOCK_POPUP_PUSH_DESCRIPTION", ""},
        {"FBCOSTUME_UNLOCK_POPUP_SUCCESS_DESCRIPTION", ""},
        {"FBCONNECT_BUTTON", ""},
        {"BUTTON_OK", ""},
        {"ERROR_NETWORK", ""},
        {"LEADERBOARD_NOTIF_FRIENDSCORE", "s"},
        {"LEADERBOARD_NOTIF_FRIENDBEATYOU", "sd"},
        {"LEADERBOARD_NOTIF_WOLRDPOSITIONUP", "d"},
        {"LEADERBOARD_NOTIF_WOLRDPOSITIONDOWN", "d"},
        {"HOME_LAUNCH", ""},
        {"HOME_LEVEL_TITLE", "d"},
        {"RATE_BUTTON_RATE_NOW", ""},
        {"RATE_DESCRIPTION", "s"},
        {"GAME_TITLE", ""},
        {"DAILY_CHALLENGE_TITLE", ""},
        {"DAILY_CHALLENGE_TIME", ""},
        {"DAILY_CHALLENGE_NEXT", ""},
        {"DAILY_CHALLENGE_RESULTWIN", ""},
        {"DAILY_CHALLENGE_DESCRIPTION", "ds"},
        {"DAILY_CHALLENGE_BOWL", ""},
        {"DAILY_CHALLENGE_ANCHOR", ""},
        {"DAILY_CHALLENGE_FLAG", ""},
        {"DAILY_CHALLENGE_BADGE", ""},
        {"DAILY_CHALLENGE_DAY1", ""},
        {"DAILY_CHALLENGE_DAY2", ""},
        {"DAILY_CHALLENGE_DAY3", ""},
        {"DAILY_CHALLENGE_DAY4", ""},
        {"DAILY_CHALLENGE_DAY5PLUS", ""},
        {"DAILY_POPUP_CONGRATZ", ""},
        {"OPTIONS_EFFECTS", ""},
        {"OPTIONS_MUSIC", ""},
        {"OPTIONS_FACEBOOK_FANPAGE", ""},
        {"OPTION_BUTTON_OPEN", ""},
        {"OPTION_BUTTON_YES", ""},
        {"OPTION_BUTTON_NO", ""},
        {"URL_FACEBOOK", ""},
    };
    for (const char* language : {"en_EN", "fr_FR"}) {
        SCOPED_TRACE(language);
        const auto catalogue = readCatalogue(bimtest::sourceDir() + "/content/trads/" + language + "/bimhophop.po");
        // A missing or unreadable catalogue stops here with one clear failure instead of one for
        // each key.
        ASSERT_FALSE(catalogue.empty());
        for (const auto& key : keys) {
            const auto found = catalogue.find(key.first);
            // Fatal because the next lines read through the iterator. It ends the whole test, so
            // the first missing key also hides later ones and the other language.
            ASSERT_NE(found, catalogue.end()) << key.first;
            EXPECT_FALSE(found->second.empty()) << key.first;
            // Order counts as well as kind: "ds" and "sd" use the same letters but would read the
            // arguments wrongly.
            EXPECT_EQ(conversions(found->second), key.second) << key.first;
        }
    }
}

TEST(HomeContent, MissionTypeKeysTakeTheirTarget)
{
    // The sample missions' type keys are translations with one integer conversion.
    std::ifstream table(bimtest::sourceDir() + "/content/assets/missions.csv");
    std::string line;
    // Reads the heading row away, so that its column name is not taken for a mission type.
    std::getline(table, line);
    std::vector<std::string> types;
    while (std::getline(table, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Each field is stored when the semicolon after it is found, and start moves past that
        // semicolon in the loop step. Text after the last semicolon is not stored: "a;b;c;d;e"
        // gives a, b, c and d.
        for (std::size_t at = line.find(';'); at != std::string::npos; at = line.find(';', start = at + 1))
            fields.push_back(line.substr(start, at - start));
        // The type is the fourth column. Because a field needs its closing semicolon, a row with
        // fewer than four of them is passed over.
        if (fields.size() >= 4) types.push_back(fields[3]);
    }
    // Without this a missing or empty table would leave nothing to loop over and the test would
    // pass.
    ASSERT_FALSE(types.empty());
    for (const char* language : {"en_EN", "fr_FR"}) {
        const auto catalogue = readCatalogue(bimtest::sourceDir() + "/content/trads/" + language + "/bimhophop.po");
        for (const std::string& type : types) {
            const auto found = catalogue.find(type);
            if (found == catalogue.end()) continue; // shows the mission's description
            EXPECT_EQ(conversions(found->second), "d") << language << " " << type;
        }
    }
}

TEST(HomeContent, PicturesNamedInCodeAndLayoutsExist)
{
    // Both resolutions must hold the same names, as the code asks for a picture by name and not by
    // tier.
    for (const char* tier : {"images", "images-hd"}) {
        SCOPED_TRACE(tier);
        const std::string folder = bimtest::sourceDir() + "/content/layouts/" + tier + "/";
        std::vector<std::string> pictures = {"img-star-home-on.png",
                                             "img-star-home-off.png",
                                             "img-star.png",
                                             "img-star-off.png",
                                             "img-icon-sound.png",
                                             "img-icon-music.png",
                                             "img-icon-fb.png",
                                             "img-icon-connection.png",
                                             "bt-buy-credits-off.png",
                                             "bt-buy-credits-on.png",
                                             "bt-choice-off.png",
                                             "bt-choice-on.png",
                                             "dailychallenge-icon-bim.png",
                                             "dailychallenge-icon-submarine.png",
                                             "dailychallenge-icon-car.png",
                                             "dailychallenge-icon-plane.png",
                                             "dog_house.plist",
                                             "dog_house.png"};
        // The one placement of the sample content.
        for (const char* format :
             {"bt-dailychallenge-off-%s.png", "bt-dailychallenge-on-%s.png", "img-dailyPopup-%s.png",
              "img-fond-dailyPopup-%s.png", "img-fond1-daily-bleu-%s.png", "img-fond1-daily-orange-%s.png",
              "img-fond2-daily-bleu-%s.png", "img-fond2-daily-orange-%s.png"}) {
            // The longest name made here, "img-fond1-daily-orange-xmas.png", has 31 characters,
            // well within the buffer; snprintf would cut a longer one short, and the existence
            // check would then fail on it.
            char name[80];
            std::snprintf(name, sizeof name, format, "xmas");
            pictures.push_back(name);
        }
        for (const std::string& picture : pictures)
            EXPECT_TRUE(std::filesystem::exists(folder + picture)) << picture;

        // The dog house's frames: the house, then hangers and arrows from 1.
        std::ifstream sheet(folder + "dog_house.plist");
        // The whole sheet is read as text and not parsed. If the file is missing the text is
        // empty, and the frame checks below fail.
        const std::string text((std::istreambuf_iterator<char>(sheet)), std::istreambuf_iterator<char>());
        // The search includes the key tags, so a frame counts only under its full name and not as
        // part of another string.
        for (const char* frame :
             {"doghouse.png", "cintre0001.png", "cintre0002.png", "Fleshe0001.png", "Fleshe0002.png"})
            EXPECT_NE(text.find(std::string("<key>") + frame + "</key>"), std::string::npos) << frame;
        // This is the name that the fixed "000" prefix would produce for number 10. Its absence
        // marks where a count upward from 1 must stop.
        EXPECT_EQ(text.find("<key>cintre00010.png</key>"), std::string::npos) << "no frame past 9";
    }
    // These pictures are looked for in the standard folder only, unlike the list above, which is
    // checked in both tiers.
    const std::string folder = bimtest::sourceDir() + "/content/layouts/images/";
    const std::vector<std::string> shared = {"picture-friend-world-green.png",
                                             "popup-bg.png",
                                             "bt-off.png",
                                             "bt-on.png",
                                             "bt-close-off.png",
                                             "bt-close-on.png",
                                             "social-bowl.png"};
    for (const std::string& picture : shared)
        EXPECT_TRUE(std::filesystem::exists(folder + picture)) << picture;
}

} // namespace
