// A first launch played to its end: the trailer, the tutorial's run (its
// lessons as the overlay asks, then the stretch before its truck chases
// again), the screens after it and the next run; and a damaged save, which
// the game takes as a first launch.
#include "HostProcess.h"
#include "App/BGameSaveDocument.h"
#include "KZSecureJSONDocument.h"
#include "support/TempDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using hosttest::line;
using hosttest::lines;
using hosttest::readAll;
using hosttest::runSession;
using hosttest::Session;

// Both tests that expect a tutorial look for this text straight after the "  tutorial      "
// label. It stops at "over after " because what the row says next is left out of the comparison,
// while the lessons and their order must match to the letter.
constexpr const char* kLessons = "jump > slide > double jump > super state > end; over after ";

// Each run's summary block, from its "run N over" line to the next run's.
std::vector<std::string> runBlocks(const std::string& out)
{
    // A header line opens an empty block and is then appended to it by the same pass of the loop,
    // so each block starts with its own "run N over after" line. Output without such a header
    // gives an empty vector, so a caller checks the size before it indexes.
    std::vector<std::string> blocks;
    for (const std::string& each : lines(out)) {
        // Both tests are needed: the prefix alone would also take other lines that begin with "run
        // ", and each wrong match would split a block in two.
        if (each.rfind("run ", 0) == 0 && each.find(" over after ") != std::string::npos)
            blocks.emplace_back();
        else if (each.rfind("session over", 0) == 0)
            break;
        // Lines before the first header belong to no run and are dropped here. The break above
        // keeps the session's closing lines out of the last run's block, where a search would take
        // them for that run's.
        if (!blocks.empty()) blocks.back() += each + "\n";
    }
    return blocks;
}

// Compares whole lines, so "trailer" is found only where it stands alone on a line. The summary's
// "  trailer       skipped" row holds the same word and must not count, which is why a plain
// search of the output would not do.
bool hasPhase(const std::string& out, const std::string& name)
{
    for (const std::string& each : lines(out))
        if (each == name) return true;
    return false;
}

} // namespace

// Seed 4's first bricks hold a magnet: its tip once took the tutorial's step
// over, and the tutorial's run never ended (nor did any whose limit fell
// before the truck came back).
TEST(HostFirstLaunch, TheTutorialsRunComesFirstAndEndsThenTheNextRunAndTheNextSessionSkipsBoth)
{
    // Both sessions below share this folder. The second one's expectations rest on the save that
    // the first leaves in it, so their order matters.
    bimtest::TempDir folder;
    const Session first = runSession({"--new-player", "--seed", "4", "--seconds", "4", "--runs", "2", "--quiet",
                                      "--writable", folder.path().string()});
    ASSERT_EQ(first.exit, 0) << first.out << first.err;
    EXPECT_EQ(line(first.out, "  trailer       "), "shown (first launch)") << first.out;
    const std::vector<std::string> runs = runBlocks(first.out);
    // Stops the test here on any other count, since runs[0] and runs[1] are indexed below.
    ASSERT_EQ(runs.size(), 2u) << first.out;
    EXPECT_NE(runs[0].find("truck catch"), std::string::npos) << "ended the game's way:\n" << runs[0];
    EXPECT_NE(runs[0].find(std::string("  tutorial      ") + kLessons), std::string::npos) << runs[0];
    EXPECT_EQ(runs[1].find("  tutorial"), std::string::npos) << "the tutorial is done:\n" << runs[1];
    EXPECT_NE(runs[1].find("truck catch"), std::string::npos) << runs[1];
    EXPECT_NE(first.out.find("session over after 2 runs (seed 4)"), std::string::npos) << first.out;
    // The tutorial's run counts as a play like the one after it, so two runs give 2 and not 1.
    EXPECT_NE(line(first.out, "  save after    ").find("plays 2"), std::string::npos) << first.out;

    // The folder's save now remembers both.
    const Session second =
        runSession({"--seed", "4", "--seconds", "3", "--runs", "1", "--writable", folder.path().string()});
    ASSERT_EQ(second.exit, 0) << second.out << second.err;
    // Looks for the phase itself, while the next check reads the summary row: the trailer must
    // neither play nor be reported as shown.
    EXPECT_FALSE(hasPhase(second.out, "trailer")) << second.out;
    EXPECT_EQ(line(second.out, "  trailer       "), "skipped") << second.out;
    EXPECT_EQ(second.out.find("  tutorial"), std::string::npos) << second.out;
    EXPECT_NE(line(second.out, "  save before   ").find("plays 2"), std::string::npos) << second.out;
}

TEST(HostFirstLaunch, ADamagedSavePlaysOnAsAFirstLaunchWithTheLoadersLines)
{
    bimtest::TempDir folder;
    const std::string save = folder.file("BimHopHopSave");
    // 300 bytes of noise, in neither of the save's own forms.
    std::mt19937 noise(24);
    // The generator's seed is fixed and the standard fixes what mt19937 yields, so the file holds
    // the same 300 bytes each time and a failure can be repeated.
    std::string bytes(300, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(noise() & 0xff);
    // Set by hand after the loop, so that the byte the file opens with does not depend on the
    // draw.
    bytes[0] = '\x7f';
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // session below opens the file. Binary mode keeps the noise byte for byte for the later
    // comparison.
    std::ofstream(save, std::ios::binary) << bytes;
    const Session session =
        runSession({"--seed", "2", "--seconds", "4", "--runs", "1", "--quiet", "--writable", folder.path().string()});
    ASSERT_EQ(session.exit, 0) << session.out << session.err;
    // Compares the whole error stream, so an additional line, a missing one or another order fails
    // too. The order is that no JSON could be read, that the defaults stand, and that the file was
    // put aside.
    EXPECT_EQ(session.err, "bimhost: the save: KZSecureJSONDocument: " + save +
                               " holds no readable JSON\n"
                               "bimhost: the save: KZCloudUserDataDocument: " +
                               save +
                               " holds no document, the defaults stand\n"
                               "bimhost: the save: KZSecureJSONDocument: " +
                               save + " cannot be read; it is kept as " + save + ".unreadable\n");
    EXPECT_EQ(readAll(save + ".unreadable"), bytes) << "the damaged file, kept as it was";
    EXPECT_EQ(line(session.out, "  trailer       "), "shown (first launch)") << session.out;
    EXPECT_NE(session.out.find(std::string("  tutorial      ") + kLessons), std::string::npos) << session.out;
    // Nothing of the damaged file may leak into the progress: the session starts from zeros, and
    // the single run then brings plays to 1.
    EXPECT_EQ(line(session.out, "  save before   "), "coins 0, bones 0, best 0 m, plays 0") << session.out;
    EXPECT_NE(line(session.out, "  save after    ").find("plays 1"), std::string::npos) << session.out;
}

TEST(HostFirstLaunch, ASaveOfTheWrongKindIsResetWithTheRepairOnTheErrorStream)
{
    // json is the document put into the save, and repair is the part of the error line that
    // follows the save's path.
    struct Case {
        const char* name;
        const char* json;
        const char* repair;
    };
    // The second root is a proper object whose "userData" is a string. Its text names 5000 coins,
    // yet the session must start with 0, so a number inside text of the wrong kind is not picked
    // up.
    const Case cases[] = {
        {"root", R"([1,2,3])", "the saved root is not an object, started afresh"},
        {"userData", R"({"userData":"coins 5000","hasSeenTrailer":true})",
         "the saved \"userData\" is not an object, started afresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the ".unreadable" file of one case cannot satisfy
        // the checks of the next.
        bimtest::TempDir folder;
        const std::string save = folder.file("BimHopHopSave");
        Json::Value root;
        ASSERT_TRUE(Json::Reader().parse(c.json, root));
        // Writes the save with the game's own document class and key, so the file itself can be
        // read and only the shape of the JSON inside is wrong. Raw text written to the path would
        // test the loader's failure instead, as the noise does above.
        kz::KZSecureJSONDocument document("BimHopHopSave", folder.slashPath(), BGameSaveDocument::kDataDocumentHashkey);
        document.setDocument(root);
        ASSERT_TRUE(document.save());
        // Taken before the session starts, because the session writes its own save to the same
        // path. The copy put aside has to equal these bytes.
        const std::string written = readAll(save);

        const Session session = runSession(
            {"--seed", "2", "--seconds", "4", "--runs", "1", "--quiet", "--writable", folder.path().string()});
        ASSERT_EQ(session.exit, 0) << session.out << session.err;
        EXPECT_NE(session.err.find("bimhost: the save: BGameSaveDocument: " + save + ": " + c.repair),
                  std::string::npos)
            << session.err;
        EXPECT_NE(session.err.find("it is kept as " + save + ".unreadable"), std::string::npos) << session.err;
        EXPECT_EQ(readAll(save + ".unreadable"), written);
        EXPECT_EQ(line(session.out, "  save before   "), "coins 0, bones 0, best 0 m, plays 0") << session.out;
    }
}

TEST(HostFirstLaunch, AFieldOfTheWrongKindInTheProgressIsShownOnTheErrorStreamAndTheSessionPlaysOn)
{
    bimtest::TempDir folder;
    const std::string save = folder.file("BimHopHopSave");
    Json::Value root;
    // Three values of the wrong kind, each reported by a different manager: text for "coinCount",
    // an array for "mushroom2" and text for "nbScore". "boneCount" is a proper number between them
    // and shows that a bad neighbour does not cost a good field.
    ASSERT_TRUE(Json::Reader().parse(
        R"({"userData":{"version":7,"coinCount":"5000","boneCount":12,"items":{"mushroom2":[3]}},
            "CRMData":{"nbScore":"4"},"hasSeenTrailer":true})",
        root));
    kz::KZSecureJSONDocument document("BimHopHopSave", folder.slashPath(), BGameSaveDocument::kDataDocumentHashkey);
    document.setDocument(root);
    ASSERT_TRUE(document.save());

    const Session session =
        runSession({"--seed", "2", "--seconds", "4", "--runs", "1", "--quiet", "--writable", folder.path().string()});
    ASSERT_EQ(session.exit, 0) << session.out << session.err;
    // Each message is searched for with its prefix and its line end, so it must be a full line,
    // but the three may come in any order and among others.
    for (const std::string& repair : {"BGameManager: " + save + ": \"coinCount\" holds a text value, ignored",
                                     "ItemsManager: " + save + ": \"mushroom2\" holds a array value, ignored",
                                     "CrmManager: " + save + ": \"nbScore\" holds a text value, ignored"})
        EXPECT_NE(session.err.find("bimhost: the save: " + repair + "\n"), std::string::npos) << session.err;
    // The rest of the progress stands: the text reads as no coins, the bones stay.
    EXPECT_EQ(line(session.out, "  save before   "), "coins 0, bones 12, best 0 m, plays 0") << session.out;
    // A bad field is ignored where it stands. Only a save whose root or "userData" is unusable, or
    // that cannot be read, is kept under the other name in these tests.
    EXPECT_EQ(session.err.find(".unreadable"), std::string::npos) << "nothing is set aside:\n" << session.err;
}
