// The save repair for the phone build whose writable folder moved: inert on
// this platform, a move when only the old save exists, and the merge rules
// when both exist.

#include "App/PatchIOSUserDataFix1.h"

#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "support/TempDir.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Application.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Reports whichever platform it was built with, so a test can take the patch through its phone
// path or its inert path on the same machine. The patch is never handed this object; constructing
// it is all the tests do.
class PhoneApplication : public pf::Application {
public:
    explicit PhoneApplication(pf::TargetPlatform platform) : m_platform(platform) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    pf::TargetPlatform getTargetPlatform() override { return m_platform; }

private:
    pf::TargetPlatform m_platform;
};

// Reads in binary so that encoded saves compare exactly. A missing file gives an empty string, the
// same as an empty file, so tests that care use exists() as well.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    return std::ifstream(path).is_open();
}

// Decodes a save through the test support's reader and returns its "userData". The flag starts as
// true, so the expectation holds only if the reader clears it. Failures here are recorded without
// stopping, and the caller then gets a null value.
Json::Value userDataOf(const std::string& path)
{
    std::string text;
    bool suspect = true;
    EXPECT_TRUE(gametest::readSave(path, text, suspect)) << path;
    EXPECT_FALSE(suspect);
    Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, root, false));
#pragma GCC diagnostic pop
    return root["userData"];
}

// Sets up two folders: the environment's, where the new save lives, and a second one registered as
// the old writable folder. Members are destroyed in reverse order, so the application goes first
// and the environment last.
class PatchIOSUserDataFix1Test : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setOldWritablePath(oldFolder.slashPath());
        application = std::make_unique<PhoneApplication>(pf::kTargetIphone);
    }
    // The old path is held by the shared FileUtils and not by the fixture, so it is cleared before
    // the temporary folder goes away and can't reach the next test.
    void TearDown() override { pf::FileUtils::shared()->setOldWritablePath(""); }

    std::string oldPath() const { return oldFolder.slashPath() + BGameSaveDocument::kDataDocumentFilename; }
    std::string newPath() const { return environment.folder().slashPath() + BGameSaveDocument::kDataDocumentFilename; }

    gametest::GameEnvironment environment;
    bimtest::TempDir oldFolder;
    std::unique_ptr<PhoneApplication> application;
};

// This save has no accumulated distance, only 120 plays at an average of 500, which makes 60000.
// The merge cases place the new save's accumulatedDistance on either side of that product.
const char* const kOldSave = R"({"userData":{"firstTimeSave":1000,"nbPlay":120,"avgDistance":500,
    "coinCount":700,"boneCount":40,"maxDistance":9000,"tag":"old"}})";

} // namespace

TEST_F(PatchIOSUserDataFix1Test, OnThisPlatformNothingIsTouched)
{
    // Takes the place of the iPhone application from SetUp. The new object is built before the old
    // one is destroyed, as the assignment runs last.
    application = std::make_unique<PhoneApplication>(pf::kTargetLinux);
    gametest::writeSave(oldPath(), kOldSave);
    PatchIOSUserDataFix1 patch;
    EXPECT_FALSE(patch.isPlatformIOS());
    patch.patch();
    EXPECT_TRUE(exists(oldPath()));
    EXPECT_FALSE(exists(newPath()));
}

TEST_F(PatchIOSUserDataFix1Test, AnOldSaveAloneIsMovedByteForByte)
{
    gametest::writeSave(oldPath(), kOldSave);
    // Taken before the patch runs, because the old file is gone afterwards and there would be
    // nothing left to compare with.
    const std::string bytes = bytesOf(oldPath());
    PatchIOSUserDataFix1 patch;
    ASSERT_TRUE(patch.isPlatformIOS());
    patch.patch();
    EXPECT_EQ(bytesOf(newPath()), bytes);
    EXPECT_FALSE(exists(oldPath()));
}

TEST_F(PatchIOSUserDataFix1Test, NoOldSaveLeavesTheNewOneAlone)
{
    gametest::writeSave(newPath(), R"({"userData":{"maxDistance":1}})");
    // Comparing raw bytes also catches a save that was decoded and written again with equal values
    // but a different encoding.
    const std::string bytes = bytesOf(newPath());
    PatchIOSUserDataFix1().patch();
    EXPECT_EQ(bytesOf(newPath()), bytes);
}

TEST_F(PatchIOSUserDataFix1Test, AnUnreadableNewSaveKeepsBothFilesAsTheyWere)
{
    gametest::writeSave(oldPath(), kOldSave);
    {
        // Written directly and not through writeSave, so the file isn't in the save format. The
        // stream is a temporary that closes at the end of the statement, which puts the text on
        // disk before the patch looks.
        std::ofstream(newPath(), std::ios::binary) << "not a save";
    }
    PatchIOSUserDataFix1().patch();
    EXPECT_EQ(bytesOf(newPath()), "not a save");
    EXPECT_TRUE(exists(oldPath()));
}

TEST_F(PatchIOSUserDataFix1Test, MergeRules)
{
    struct Case {
        const char* name;
        const char* newSave;
        const char* tag; // whose userData is the base
        int coins, bones, maxDistance;
    };
    // An equal firstTimeSave of 1000 keeps the new save's coins and bones, and its 12000 stays as
    // it beats the old 9000. With 2000 the saves differ, and the old 700 coins and 40 bones are
    // topped up by the new save's earnings. At 30000 against 60000 the old data is the base: 700 +
    // 300 = 1000 coins and 40 + 8 = 48 bones. At 60001 the new data is the base and spending
    // counts: 1000 - 200 = 800 and 48 - 3 = 45.
    const Case cases[] = {
        {"same first save: only the best distance changes",
         R"({"userData":{"firstTimeSave":1000,"accumulatedDistance":10,"coinCount":5,"boneCount":6,"maxDistance":12000,
             "accumulatedCoinsEarned":300,"tag":"new"}})",
         "new", 5, 6, 12000},
        {"broken new save with less play: old data as base, spent not subtracted",
         R"({"userData":{"firstTimeSave":2000,"accumulatedDistance":30000,"coinCount":5,"boneCount":6,
             "maxDistance":100,"accumulatedCoinsEarned":300,"accumulatedCoinsSpent":200,
             "accumulatedBonesEarned":8,"accumulatedBonesSpent":3,"tag":"new"}})",
         "old", 1000, 48, 9000},
        {"broken new save with more play: new data as base, spent subtracted",
         R"({"userData":{"firstTimeSave":2000,"accumulatedDistance":60001,"coinCount":5,"boneCount":6,
             "maxDistance":100,"accumulatedCoinsEarned":300,"accumulatedCoinsSpent":200,
             "accumulatedBonesEarned":8,"accumulatedBonesSpent":3,"tag":"new"}})",
         "new", 800, 45, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again for each case, since the previous merge removed the old one
        // and left its result in the new one.
        gametest::writeSave(oldPath(), kOldSave);
        gametest::writeSave(newPath(), c.newSave);
        PatchIOSUserDataFix1().patch();
        EXPECT_FALSE(exists(oldPath()));
        Json::Value userData = userDataOf(newPath());
        // The tag plays no part in the sums; it shows which save's "userData" was carried over as
        // the base.
        EXPECT_EQ(userData["tag"].asString(), c.tag);
        EXPECT_EQ(userData["coinCount"].asInt(), c.coins);
        EXPECT_EQ(userData["boneCount"].asInt(), c.bones);
        EXPECT_EQ(userData["maxDistance"].asInt(), c.maxDistance);
    }
}
