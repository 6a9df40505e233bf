// The game's save document: first launch, old, partial and damaged saves,
// values of the wrong kind, the save path with its failures, listeners, and
// a writer killed at random points that never leaves a broken file.

#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "KZSecureJSONDocument.h"
#include "pf/base/Log.h"
#include "pf/system/Clock.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using gametest::parse;

// A path that cannot be opened gives an empty string and no error, so a missing file shows up as a
// failed comparison in the caller.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 5 January 2014, 12:00 UTC.
constexpr std::time_t kJanuaryFifth = 1388923200;

class SaveDocument : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed before the environment is built, since a document without a cohort id
        // makes one from the current date: 5 January gives the M01 and D005 in 2014-M01-W01-D005.
        // With a running clock the id checks would fail.
        pf::test::Clock::set(kJanuaryFifth);
        environment = std::make_unique<gametest::GameEnvironment>();
    }

    // The default catalogues, read once through a document of their own.
    Json::Value defaultItems()
    {
        // Borrows the shared document: its items are copied out, replaced by the local data,
        // copied as the result and then put back. The restore comes before the return, so
        // comparing getItems() with this result sees the document's own items whichever side is
        // evaluated first.
        BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
        const Json::Value kept = document->getItems();
        document->loadItemsFromLocalData();
        Json::Value items = document->getItems();
        document->setItems(kept);
        return items;
    }

    // Looks at the file on disk and not at the document in memory, so it shows what a save really
    // wrote. The checks are EXPECT because a fatal ASSERT needs a function returning void. suspect
    // starts as true so that a read which never sets it fails.
    Json::Value savedRoot()
    {
        std::string text;
        bool suspect = true;
        EXPECT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        EXPECT_FALSE(suspect);
        return parse(text);
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
};

// Keeps the ids in the order they arrive. It neither registers nor removes itself: addListener()
// is given a bare pointer, so a test must remove its recorder before it goes out of scope.
struct Recorder : BGameSaveDocument::Listener {
    void BGameSaveDocument_onAUIDChange(const std::string& auid) override { seen.push_back(auid); }
    std::vector<std::string> seen;
};

} // namespace

TEST_F(SaveDocument, FirstLaunchStartsFromTheDefaultDataAndWritesTheFile)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    // The answer tells whether there was a save to read, not whether the document is usable: with
    // no file it is false, yet getIsLoaded() is true and the defaults are in place.
    EXPECT_FALSE(document->load());
    EXPECT_TRUE(document->getIsLoaded());
    // The game rules' save on the way wrote the file.
    EXPECT_TRUE(document->doesSaveFileExist());
    EXPECT_EQ(document->getCohorteId(), "2014-M01-W01-D005");
    EXPECT_EQ(document->getDocument()["cohorteId"].asString(), "2014-M01-W01-D005");
    EXPECT_TRUE(document->getItems().isArray());
    EXPECT_GT(document->getItems().size(), 30u);
    EXPECT_EQ(document->getPacks().size(), 11u);
    EXPECT_EQ(document->getDailyChallenges().size(), 4u);
    EXPECT_FALSE(document->getHasSeenTrailer());
    EXPECT_FLOAT_EQ(document->getBackgroundMusic(), 1.0f);

    // What the first launch wrote, before any other save.
    const Json::Value root = savedRoot();
    EXPECT_EQ(root["userData"]["version"].asInt(), 7);
    EXPECT_EQ(root["items"], document->getItems());
    EXPECT_EQ(root["packs"], document->getPacks());
    EXPECT_EQ(root["cohorteId"].asString(), "2014-M01-W01-D005");
    EXPECT_TRUE(root["placements"].isNull());
    // Each save raises this number by one, so a second save during the first launch would show
    // here as 2.
    EXPECT_EQ(root["cloudVersion"].asInt(), 1);
}

// Version 6 is below the current 7, so the three catalogues come from the default data, even the
// two that are empty lists in the file. The flags, the volume, the cohort id and the placements
// are read from the same file and must survive the replacement.
TEST_F(SaveDocument, CatalogueOfAnOlderSaveIsReplacedButItsFlagsKept)
{
    gametest::writeSave(environment->savePath(), R"({"userData":{"version":6},"items":[{"name":"old"}],
        "packs":[],"dailyChallenges":[],"hasSeenTrailer":true,"hasBeenRewardedSuccesFTU":true,
        "backgroundMusicVolume":0.25,"cohorteId":"2013-M12-W50-D350","placements":{"home":3}})");
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    EXPECT_TRUE(document->load());
    EXPECT_EQ(document->getItems(), defaultItems());
    EXPECT_EQ(document->getPacks().size(), 11u);
    EXPECT_EQ(document->getDailyChallenges().size(), 4u);
    EXPECT_TRUE(document->getHasSeenTrailer());
    EXPECT_TRUE(document->getHasBeenRewardedSuccesFTU());
    EXPECT_FALSE(document->getHasBeenRewardedChristmas2013());
    EXPECT_FLOAT_EQ(document->getBackgroundMusic(), 0.25f);
    EXPECT_FLOAT_EQ(document->getEffectMusic(), 1.0f);
    EXPECT_EQ(document->getCohorteId(), "2013-M12-W50-D350");
    EXPECT_EQ(document->getPlacements()["home"].asInt(), 3);
    // No save on this path.
    EXPECT_EQ(savedRoot()["userData"]["version"].asInt(), 6);
}

// At version 7 each catalogue is judged by itself: the items and daily challenges of the file stay
// as they are, while the missing packs are filled with the 11 defaults.
TEST_F(SaveDocument, CurrentSaveKeepsItsCataloguesAndFillsTheMissingOne)
{
    gametest::writeSave(environment->savePath(), R"({"userData":{"version":7},"items":[{"name":"server"}],
        "dailyChallenges":[{"id":9}]})");
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    EXPECT_TRUE(document->load());
    EXPECT_EQ(document->getItems(), parse(R"([{"name":"server"}])"));
    EXPECT_EQ(document->getDailyChallenges(), parse(R"([{"id":9}])"));
    EXPECT_EQ(document->getPacks().size(), 11u);
    EXPECT_EQ(document->getCohorteId(), "2014-M01-W01-D005"); // made on load
}

TEST_F(SaveDocument, DamagedSaveLoadsWithEveryDefault)
{
    // A body that is not JSON, behind a valid container.
    gametest::writeSave(environment->savePath(), R"({"userData":{"version":7}})");
    const std::string damaged = "v2" + std::string(4, '\x10') + std::string(16, '\x85');
    {
        // The stream has a block of its own so that it is closed, and its bytes written out,
        // before load() opens the file.
        std::ofstream out(environment->savePath(), std::ios::binary | std::ios::trunc);
        out << damaged;
    }
    pf::LogCapture::clear();
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    // True although the content was unusable, because a file was there; the first launch, with no
    // file, answers false.
    EXPECT_TRUE(document->load());
    // Kept beside, before anything can be written over it.
    const std::string copy = environment->savePath() + ".unreadable";
    EXPECT_EQ(readBytes(copy), damaged);
    EXPECT_TRUE(pf::LogCapture::androidContains(environment->savePath() + " cannot be read; it is kept as " + copy));
    EXPECT_EQ(document->getItems(), defaultItems());
    EXPECT_FALSE(document->getHasSeenTrailer());
    EXPECT_EQ(document->getCohorteId(), "2014-M01-W01-D005");
    EXPECT_TRUE(document->getDocument()["userData"].isObject());
    ASSERT_TRUE(document->save());
    EXPECT_EQ(savedRoot()["userData"]["version"].asInt(), 7);
    EXPECT_EQ(readBytes(copy), damaged);
}

TEST_F(SaveDocument, ValuesOfTheWrongKindCountAsAbsent)
{
    struct Case {
        const char* name;
        const char* json;
        bool trailer;
        float music;
        bool defaultItems;
        bool keptAside; // the player's progress could not be read at all
    };
    // The first three rows carry an unusable version: "7" as text, a negative one, and 1e30, which
    // no int can hold. The save then counts as old and its items [1] give way to the defaults. A
    // flag written as the number 1 is read as true, but the text "true" is not. With userData as a
    // list, the music volume 0 beside it is still read, so the result is 0.0 and not 1.0.
    const Case cases[] = {
        {"text version", R"({"userData":{"version":"7"},"items":[1]})", false, 1.0f, true, false},
        {"negative version", R"({"userData":{"version":-7},"items":[1]})", false, 1.0f, true, false},
        {"huge version", R"({"userData":{"version":1e30},"items":[1]})", false, 1.0f, true, false},
        {"catalogue not a list", R"({"userData":{"version":7},"items":{"a":1}})", false, 1.0f, true, false},
        {"flags and volumes as texts", R"({"userData":{"version":7},"items":[1],"hasSeenTrailer":"true",
            "backgroundMusicVolume":"loud","cohorteId":5})",
         false, 1.0f, false, false},
        {"flag as a number", R"({"userData":{"version":7},"items":[1],"hasSeenTrailer":1,
            "backgroundMusicVolume":[0.5]})",
         true, 1.0f, false, false},
        {"userData not an object", R"({"userData":[7],"items":[1],"backgroundMusicVolume":0})", false, 0.0f, true,
         true},
        {"root not an object", R"([1,2,3])", false, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeats the order of SetUp, so that each row is a launch of its own. In the assignment
        // below, the new environment is built before the old one is destroyed, so the two exist
        // together for a moment.
        pf::test::resetAll();
        pf::test::Clock::set(kJanuaryFifth);
        environment = std::make_unique<gametest::GameEnvironment>();
        gametest::writeSave(environment->savePath(), c.json);
        pf::LogCapture::clear();
        BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
        EXPECT_TRUE(document->load());
        // What was repaired is told with the file's name, which the host shows.
        bool named = false;
        for (const pf::AndroidLogLine& line : pf::LogCapture::androidLines())
            named = named || line.text.find(environment->savePath()) != std::string::npos;
        EXPECT_TRUE(named);
        // A copy is kept just in the last two rows, where userData or the root itself is unusable;
        // smaller repairs leave no .unreadable file.
        EXPECT_EQ(std::filesystem::exists(environment->savePath() + ".unreadable"), c.keptAside);
        EXPECT_EQ(document->getHasSeenTrailer(), c.trailer);
        EXPECT_FLOAT_EQ(document->getBackgroundMusic(), c.music);
        if (c.defaultItems) {
            EXPECT_EQ(document->getItems(), defaultItems());
        } else {
            EXPECT_EQ(document->getItems(), parse("[1]"));
        }
        EXPECT_EQ(document->getCohorteId().size(), 17u);
        EXPECT_TRUE(document->getDocument()["userData"].isObject());
        EXPECT_TRUE(document->save());
    }
    EXPECT_TRUE(pf::LogCapture::androidContains("ignored") || pf::LogCapture::androidContains("afresh"));
}

TEST_F(SaveDocument, SavingCopiesTheMembersAndRaisesTheCloudVersion)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    document->load();
    // Taken after load(), because a first launch saves on its own and has already raised the
    // number.
    const int version = document->getCloudVersion();
    document->setItems(parse(R"([{"name":"new"}])"));
    document->setHasSeenTrailer(true);
    document->setHasSeenDailyChallenge(true);
    // The root keeps the old catalogue until the next save.
    EXPECT_EQ(document->getItems(), parse(R"([{"name":"new"}])"));
    EXPECT_NE(document->getDocument()["items"], document->getItems());

    ASSERT_TRUE(document->save());
    ASSERT_TRUE(document->save());
    EXPECT_EQ(document->getCloudVersion(), version + 2);
    const Json::Value root = savedRoot();
    EXPECT_EQ(root["items"], parse(R"([{"name":"new"}])"));
    EXPECT_EQ(root["userData"]["version"].asInt(), 7);
    EXPECT_TRUE(root["hasSeenTrailer"].asBool());
    EXPECT_TRUE(root["hasSeenDailyChallenge"].asBool());
    EXPECT_FALSE(root["hasBeenRewardedChristmas2013"].asBool());
    EXPECT_TRUE(root["userData"]["timestamp"].isIntegral());
    EXPECT_EQ(root["cloudVersion"].asInt(), version + 2);
}

// The flag is changed in memory before the failing save and must still be there afterwards: the
// second save is given no new values, yet the file ends with the flag set.
TEST_F(SaveDocument, FailedWriteAnswersFalseAndTheNextSaveWritesItAll)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    document->load();
    ASSERT_TRUE(document->save());

    // The file cannot be replaced: a folder that is not empty sits at its path.
    const std::string kept = environment->savePath() + ".kept";
    std::filesystem::rename(environment->savePath(), kept);
    std::filesystem::create_directories(environment->savePath() + "/inside");
    document->setHasSeenTrailer(true);
    EXPECT_FALSE(document->save());
    EXPECT_TRUE(std::filesystem::is_directory(environment->savePath()));

    std::filesystem::remove_all(environment->savePath());
    std::filesystem::rename(kept, environment->savePath());
    EXPECT_TRUE(document->save());
    EXPECT_TRUE(savedRoot()["hasSeenTrailer"].asBool());
    // Nothing of the failed write is left beside the file.
    for (const auto& entry : std::filesystem::directory_iterator(environment->folder().path()))
        EXPECT_EQ(entry.path().filename().string().find("BimHopHopSave.tmp"), std::string::npos);
}

TEST_F(SaveDocument, AuidListenersAreToldInOrderUntilRemoved)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Recorder first;
    Recorder second;
    BGameSaveDocument::addListener(&first);
    BGameSaveDocument::addListener(&second);
    // Adding the same listener again is not merged: first is told twice of auid-1, second once.
    BGameSaveDocument::addListener(&first);
    document->setAUID("auid-1");
    EXPECT_EQ(first.seen, (std::vector<std::string>{"auid-1", "auid-1"}));
    EXPECT_EQ(second.seen, (std::vector<std::string>{"auid-1"}));
    EXPECT_EQ(document->getAUID(), "auid-1");

    // One removal takes out both entries of first, so auid-2 leaves it at the two ids it had.
    BGameSaveDocument::removeListener(&first);
    document->setAUID("auid-2");
    EXPECT_EQ(first.seen.size(), 2u);
    EXPECT_EQ(second.seen.back(), "auid-2");
    BGameSaveDocument::removeListener(&second);
    BGameSaveDocument::removeListener(&second); // not in the list any more
    document->setAUID("auid-3");
    EXPECT_EQ(second.seen.size(), 2u);
}

// A child saves in a loop and is killed at seeded moments; whatever moment it
// dies at, the file on disk is a whole signed document, the last one or an
// earlier one, never a broken one.
TEST_F(SaveDocument, WriterKilledAtAnyPointLeavesAWholeDocument)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    document->load();
    ASSERT_TRUE(document->save());

    // The fixed seed repeats the same pauses on each run, from 0 to 20000 microseconds after the
    // child's first save. The exact point of the kill still depends on scheduling.
    std::mt19937 seeded(1234);
    std::uniform_int_distribution<int> pause(0, 20000);
    int lastSeen = -1;
    int killedWhileWriting = 0;
    for (int round = 0; round < 100; ++round) {
        // The child says when its first save of the round is in place, so the
        // kill lands on a later one whatever the machine's load.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The child works on its own copy of the document, so nothing it sets reaches the parent;
        // the rounds are linked through the file alone.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // This branch never falls out into the parent's code: the loop ends by the kill or by
        // _exit(), which also skips the exit handlers inherited from the test program.
        if (child == 0) {
            ::close(ready[0]);
            Json::Value& userData = document->getDocument()["userData"];
            for (int n = 0;; ++n) {
                userData["round"] = round;
                userData["n"] = n;
                // Large enough that a write takes a while.
                userData["padding"] = std::string(20000 + (n % 7) * 1000, 'x');
                // The codes 3 and 4 tell a failed save from a failed pipe write in the status
                // printed below, where Linux shows them raw, as 768 and 1024.
                if (!document->save()) ::_exit(3);
                if (n == 0) {
                    const char byte = 1;
                    if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
                    ::close(ready[1]);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the first save is in place. The parent has closed its own write end above,
        // so a child that dies early makes this read return 0 instead of waiting for ever.
        const bool childSaved = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pause(seeded)));
        ::kill(child, SIGKILL);
        // Waiting reaps the child, so the writer is surely gone before the file is read. The
        // assertions on it come afterwards, so a failed one leaves no child running.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(childSaved) << "the writer never saved, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        std::string text;
        bool suspect = true;
        ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect)) << "round " << round;
        ASSERT_FALSE(suspect) << "round " << round;
        const Json::Value root = parse(text);
        ASSERT_TRUE(root.isObject()) << "round " << round;
        const Json::Value& userData = root["userData"];
        ASSERT_EQ(userData["version"].asInt(), 7);
        if (userData.isMember("round")) {
            // Never a document older than one already seen.
            const int seen = userData["round"].asInt();
            EXPECT_GE(seen, lastSeen);
            lastSeen = seen;
            // Counts the rounds whose own document was found. The child's byte came after its
            // first save, so the file must already hold this round's number, and the count must
            // reach 100.
            if (seen == round) ++killedWhileWriting;
        }
    }
    // Every round got a save of its own through before the kill.
    EXPECT_EQ(killedWhileWriting, 100);
}
