// The sample content the home screens read at run time: every text key in
// both catalogues, the format keys with the conversions the code passes, in
// order, and the pictures the code names in the picture folder.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// msgid / msgstr pairs of a catalogue, single-line entries as the project writes them.
std::map<std::string, std::string> readCatalogue(const std::string& path)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    std::string key;
    auto quoted = [](const std::string& text) {
        const std::size_t first = text.find('"');
        const std::size_t last = text.rfind('"');
        return first == std::string::npos || last <= first ? std::string() : text.substr(first + 1, last - first - 1);
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) key = quoted(line);
        if (line.rfind("msgstr ", 0) == 0 && !key.empty()) entries[key] = quoted(line);
    }
    return entries;
}

// The conversion letters of a printf format, "%%" left out.
std::string conversions(const std::string& format)
{
    std::string letters;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        std::size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0123456789.").find(format[j]) != std::string::npos)
            ++j;
        if (j < format.size() && format[j] != '%') letters += format[j];
        i = j;
    }
    return letters;
}

TEST(HomeContent, EveryTextKeyIsInBothCataloguesWithItsConversions)
{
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
    };
    for (const char* language : {"en_EN", "fr_FR"}) {
        SCOPED_TRACE(language);
        const auto catalogue = readCatalogue(bimtest::sourceDir() + "/content/trads/" + language + "/bimhophop.po");
        ASSERT_FALSE(catalogue.empty());
        for (const auto& key : keys) {
            const auto found = catalogue.find(key.first);
            ASSERT_NE(found, catalogue.end()) << key.first;
            EXPECT_FALSE(found->second.empty()) << key.first;
            EXPECT_EQ(conversions(found->second), key.second) << key.first;
        }
    }
}

TEST(HomeContent, PicturesNamedInCodeAndLayoutsExist)
{
    const std::string folder = bimtest::sourceDir() + "/content/layouts/images/";
    const std::vector<std::string> pictures = {"picture-friend-world-green.png",
                                               "popup-bg.png",
                                               "bt-off.png",
                                               "bt-on.png",
                                               "bt-close-off.png",
                                               "bt-close-on.png",
                                               "social-bowl.png"};
    for (const std::string& picture : pictures)
        EXPECT_TRUE(std::filesystem::exists(folder + picture)) << picture;
}

} // namespace
