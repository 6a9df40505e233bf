// The sample content the end-of-run screens build from at run time, in both
// asset tiers: every frame and picture named by a format, and the translated
// formats with their conversions in the order the screens pass arguments.
#include "Scenes/EventScene/EventScene.h"

#include "App/BGameManager.h"
#include "EndOfRunFixture.h"
#include "Scenes/EventScene/EventLayer.h"
#include "Scenes/ResultsScene/ResultsLayer.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "App/TranslatedFormat.h"

#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/test/Frame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gametest::kFrame;

// The tiers are tried one at a time and never together, so a picture missing from one cannot be
// covered by its twin in the other.
const char* const kTiers[] = {"layouts/images", "layouts/images-hd"};

struct CatalogueItem {
    std::string name;
    bool costume;
};

// Reads semicolon-separated rows and keeps the third column as the item's name, with the second
// compared as text to mark costumes. A file that cannot be opened gives an empty list, so the
// caller has to check for that.
std::vector<CatalogueItem> sampleCatalogue()
{
    std::ifstream in(bimtest::sourceDir() + "/content/data/init/items.csv");
    std::vector<CatalogueItem> items;
    std::string line;
    // The first line holds the column titles; kept, its third title would be looked up as an
    // item's frame.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string id, section, name;
        std::getline(fields, id, ';');
        std::getline(fields, section, ';');
        std::getline(fields, name, ';');
        // A row with fewer than three fields leaves the name empty, since it is declared anew for
        // each line, and the row is dropped.
        if (!name.empty()) items.push_back({name, section == "6"});
    }
    return items;
}

// msgid -> msgstr of a catalogue (one-line entries, as the catalogues are written).
std::map<std::string, std::string> catalogue(const std::string& language)
{
    // If the catalogue cannot be opened the map stays empty, and the test then stops at the first
    // key it looks for.
    std::ifstream in(bimtest::sourceDir() + "/content/trads/" + language + "/bimhophop.po");
    std::map<std::string, std::string> texts;
    std::string line, key;
    // Takes what lies between the first and the last quote, so quotes inside the text stay, with
    // their backslashes. A line with no quote, or with just one, gives an empty string.
    auto quoted = [](const std::string& text) {
        const std::size_t first = text.find('"');
        const std::size_t last = text.rfind('"');
        return first == std::string::npos || last <= first ? std::string() : text.substr(first + 1, last - first - 1);
    };
    while (std::getline(in, line)) {
        // A search from the end limited to position 0 is a test for the prefix. The key is
        // remembered until its msgstr line comes, and a key met twice keeps its last text.
        if (line.rfind("msgid ", 0) == 0) key = quoted(line);
        if (line.rfind("msgstr ", 0) == 0) texts[key] = quoted(line);
    }
    return texts;
}

// The conversions of a format, in order ('s' or 'd'; "%%" skipped).
std::string conversions(const std::string& format)
{
    std::string out;
    // Adding to i rather than subtracting from size() keeps the test right for an empty format,
    // where the unsigned size would wrap. A percent sign in last place is never looked at, as
    // nothing follows it.
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        std::size_t j = i + 1;
        // Passes over flags, width and precision to reach the conversion letter: in "%05d" it
        // stops at the d, in "%-8.3s" at the s.
        while (j < format.size() && std::string("-+ #0123456789.").find(format[j]) != std::string::npos)
            ++j;
        // "%i" counts as 'd' because both take an int. For "%%" j stands on the second sign,
        // nothing is added, and moving i there stops it from starting a conversion of its own:
        // "100%% of %s" gives "s".
        if (j < format.size() && format[j] != '%') out += format[j] == 'i' ? 'd' : format[j];
        i = j;
    }
    return out;
}

// Loads each tier's sheets into the shared frame cache and asks it for the names the screens put
// together, then looks for the loose pictures on disk.
TEST(EndOfRunContent, EveryFrameAndPictureTheScreensNameExistsInBothTiers)
{
    pf::FileUtils* files = pf::FileUtils::shared();
    files->setResourceRoot(bimtest::sourceDir() + "/content");
    const std::vector<CatalogueItem> items = sampleCatalogue();
    // With an empty list the loop over the items would check nothing and still pass.
    ASSERT_FALSE(items.empty());
    for (const char* tier : kTiers) {
        SCOPED_TRACE(tier);
        files->setSearchPaths({tier});
        pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
        for (const char* sheet :
             {"sky_01.plist", "events.plist", "smoke.plist", "items_shop.plist", "crown_animation.plist"})
            ASSERT_NE(frames->addSpriteFramesWithFile(sheet), nullptr) << sheet;
        EXPECT_NE(frames->spriteFrameByName("best_score-1.png"), nullptr);
        EXPECT_NE(frames->spriteFrameByName("best_score-2.png"), nullptr) << "an animation, not one picture";
        EXPECT_NE(frames->spriteFrameByName("smoke-1.png"), nullptr);
        EXPECT_NE(frames->spriteFrameByName("smoke-2.png"), nullptr);
        for (const CatalogueItem& item : items) {
            EXPECT_NE(frames->spriteFrameByName(item.name + ".png"), nullptr) << item.name;
            // A costume has the one picture; any other item also needs one for each of its four
            // levels, so a name "x" asks for "x.png" and "x-1.png" to "x-4.png".
            if (item.costume) continue;
            for (int level = 1; level <= 4; ++level)
                EXPECT_NE(frames->spriteFrameByName(item.name + "-" + std::to_string(level) + ".png"), nullptr)
                    << item.name << " " << level;
        }
        std::vector<std::string> pictures = {"dailychallenge-treasure-close.png", "dailychallenge-treasure-open.png",
                                             "dailychallenge-treasure-interior.png"};
        for (int day = 1; day <= 4; ++day)
            pictures.push_back("dailychallenge-reward-" + std::to_string(day) + ".png");
        // These are separate files, not frames of a sheet, so they are looked for by path in the
        // tier's own directory.
        for (const std::string& picture : pictures)
            EXPECT_TRUE(fs::exists(fs::path(bimtest::sourceDir()) / "content" / tier / picture)) << picture;
        // The cache is shared by both passes: frames left from the first tier would answer for
        // ones missing in the second.
        frames->removeSpriteFrames();
    }
}

// Reduces each translation to its conversion letters and compares them with the order in which
// arguments are passed. A translation that turned "%s ... %d" around would give "ds" where "sd" is
// expected.
TEST(EndOfRunContent, FormatsTakeTheScreensArgumentsInOrderInBothCatalogues)
{
    const std::map<std::string, std::string> formats = {
        {"ENDSCREEN_BEATFRIENDS_DESCRIPTION", "s"},
        {"SHARE_LEVEL", "sd"},
        {"SHARE_BEATFRIEND2", "sd"},
        {"SHARE_OWNRECORD", "ds"},
    };
    // These texts are shown without arguments, so they may hold no conversion; a literal percent
    // sign has to be written "%%".
    const char* plain[] = {"BUTTON_GOLDENTICKET",
                           "ERROR_NETWORK",
                           "MISSION_TITLE",
                           "BUTTON_ANDCONTINUE",
                           "BUTTON_SHAREAND",
                           "RUN_BESTSCORE",
                           "ENDSCREEN_BEATFRIENDS_TITLE",
                           "ENDSCREEN_MISSIONS_TITLE",
                           "DAILY_CHALLENGE_RESULTWIN",
                           "GAME_TITLE",
                           "CREDITS_MONEY1",
                           "CREDITS_MONEY2",
                           "ITEM_MUSHROOM1_ENDGAME",
                           "ITEM_MUSHROOM2_ENDGAME",
                           "ITEM_MUSHROOM3_ENDGAME",
                           "MILESTONE_ENDGAME_CONGRATZ01",
                           "MILESTONE_ENDGAME_CONGRATZ03",
                           "MILESTONE_CONGRATZ_ENDGAME"};
    for (const char* language : {"en_EN", "fr_FR"}) {
        SCOPED_TRACE(language);
        const std::map<std::string, std::string> texts = catalogue(language);
        for (const auto& format : formats) {
            const auto found = texts.find(format.first);
            // Has to be an ASSERT: the next line reads through the iterator, which must not be
            // done at end().
            ASSERT_NE(found, texts.end()) << format.first;
            EXPECT_EQ(conversions(found->second), format.second) << format.first << ": " << found->second;
        }
        for (const char* key : plain) {
            const auto found = texts.find(key);
            ASSERT_NE(found, texts.end()) << key;
            EXPECT_EQ(conversions(found->second), "") << key << ": " << found->second;
        }
    }
    // The formatting itself refuses a catalogue entry whose conversions do not match.
    EXPECT_EQ(TranslatedFormat::withArgs("%d m by %s", {"Bim", 12}), "%d m by %s");
    EXPECT_EQ(TranslatedFormat::withArgs("%s reached %d", {"Bim", 12}), "Bim reached 12");
}

class EndOfRunSky : public gametest::EndOfRunFixture {};

// Calls createSky directly, without a scene, and expects null instead of a failure when the sheet
// is not found.
TEST_F(EndOfRunSky, AMissingSkySheetGivesNoSkyAndOneLogLine)
{
    // Replaces the whole list, so neither tier directory is searched any more.
    pf::FileUtils::shared()->setSearchPaths({"layouts"});
    EXPECT_EQ(EventScene::createSky(), nullptr);
    EXPECT_TRUE(logged("sky_01.plist not loaded, no sky"));
}

} // namespace

namespace {

// A layout of the class with only these members, each of the kind given.
void writeLayout(const bimtest::TempDir& dir, const std::string& file, const std::string& rootClass,
                 const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string children;
    for (const auto& member : members) {
        // JSON allows no comma after the last element, so it goes before each member but the
        // first. Names and kinds are pasted in unescaped and must hold no quotes or backslashes.
        if (!children.empty()) children += ",";
        children +=
            R"({"kind": ")" + member.second + R"(", "member": {"name": ")" + member.first + R"(", "target": "root"}})";
    }
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the layout is read.
    std::ofstream(dir.file(file)) << R"({"format": "pf-layout/1", "root": {"kind": "Layer", "class": ")" << rootClass
                                  << R"(", "children": [)" << children << "]}}";
}

// Works because the fixture's SetUp puts the temporary directory first in the search paths: a
// layout written there is found before the content's layout of the same name.
class DamagedLayouts : public gametest::EndOfRunFixture {};

// Gives five members a kind other than the one the layer expects, then builds, runs and leaves an
// event of each type from 0 to 7. A refused member reads as null, and the way to the game must not
// depend on it.
TEST_F(DamagedLayouts, WrongKindsAreRefusedAndEveryEventStillLeadsOn)
{
    writeLayout(dir, "EventLayer.layout.json", "EventLayer",
                {{"btShare", "Sprite"},
                 {"txtShare", "Sprite"},
                 {"imgHalo", "LabelTTF"},
                 {"rewardC1", "Sprite"},
                 {"btCloseNext", "Node"}});
    // A friend, a won challenge and a milestone record give the event types real data to show, so
    // that their code meets the missing members.
    beatenFriend("Alice", "555");
    dailyChallenge(true);
    Milestone::MilestonesReward reward;
    reward.coins = 10;
    reward.milestoneId = 1;
    BGameManager::sharedBManager()->getMilestoneRewards()->push_back(reward);
    for (int type = 0; type <= 7; ++type) {
        // Origin 3 leads straight to the game, which is why runningGame() can be expected while
        // other events are still pending.
        EventLayer* layer = showEvent(type, 3);
        ASSERT_NE(layer, nullptr) << type;
        EXPECT_EQ(layer->getBtShare(), nullptr);
        EXPECT_EQ(layer->getImgHalo(), nullptr);
        // Gives the event's timed steps the time to run with the members missing, before it is
        // left.
        pf::test::run(12.0f, kFrame);
        layer->closeEventAction();
        pf::test::step(kFrame);
        EXPECT_TRUE(runningGame()) << type;
    }
    EXPECT_TRUE(pf::LogCapture::engineContains("Assertion failed: (btShare)"));
    EXPECT_TRUE(pf::LogCapture::engineContains("Assertion failed: (txtShare)"));
}

TEST_F(DamagedLayouts, AResultsLayoutWithoutItsMembersStillLeadsToTheGame)
{
    writeLayout(dir, "FinishLayerv2.layout.json", "ResultsLayer",
                {{"distanceLbl", "Sprite"}, {"btPlay", "Node"}, {"btBuy", "Sprite"}});
    BGameManager::sharedBManager()->setLevel(5);
    ResultsScene* scene = ResultsScene::create();
    ASSERT_NE(scene, nullptr);
    pf::Director::shared()->replaceScene(scene);
    pf::test::run(3.0f, kFrame);
    ResultsLayer* layer = scene->getResultsLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getDistanceLbl(), nullptr);
    EXPECT_EQ(layer->getTableView(), nullptr) << "no strip area";
    // The handlers are called directly with a null sender, since the layout offers no usable
    // buttons to tap. Buying and switching must come through the missing members too, and closing
    // must still open the game.
    layer->buyItemAction(nullptr, pf::kControlEventTouchUpInside);
    layer->switchAction(nullptr, pf::kControlEventTouchUpInside);
    layer->closeEventAction(nullptr);
    pf::test::step(kFrame);
    EXPECT_TRUE(runningGame());
    EXPECT_TRUE(pf::LogCapture::engineContains("Assertion failed: (distanceLbl)"));
    EXPECT_TRUE(pf::LogCapture::engineContains("Assertion failed: (btBuy)"));
}

} // namespace
