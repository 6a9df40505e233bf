/*
 * Checks the defaults, version counting, storage and tolerance of odd files of the user data
 * document. The fixture sets the writable path and starts the framework first, because
 * constructing a document before start-up is an error. Tests look at the file from outside,
 * through a KZSecureJSONDocument opened with the same name, folder and key, and so see what was
 * really stored. Several facts are also mirrored in KZSharedInfos, whose static values outlive a
 * single document.
 */
#include "cloud/KZCloudUserDataDocument.h"

#include "CloudTestSupport.h"
#include "KZSecureJSONDocument.h"
#include "initializer/KZSharedInfos.h"
#include "support/ConsistencyGuard.h"
#include "support/TempDir.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/system/Clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kz::KZCloudUserDataDocument;
using kz::KZSharedInfos;

// Test key only.
const char* const kFile = "TestSave";
const char* const kKey = "123456789";

// GoogleTest builds a new fixture for each test, so no test sees a save file from another. Static
// state such as KZSharedInfos and the test clock is not renewed that way.
class KZCloudUserDataDocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setWritablePath(dir.slashPath());
        // The id given here is the NID that a document reports until a file or a setter supplies
        // another.
        cloudtest::startFramework("device-7");
    }

    // Opens a fresh document on each call, so the result shows the file and not the memory of the
    // document under test.
    Json::Value fileContent()
    {
        kz::KZSecureJSONDocument document(kFile, dir.slashPath(), kKey);
        EXPECT_TRUE(document.load());
        return document.getDocument();
    }

    void writeFile(const Json::Value& root)
    {
        kz::KZSecureJSONDocument document(kFile, dir.slashPath(), kKey);
        document.setDocument(root);
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(document.save());
    }

    bimtest::TempDir dir;
};

// Plain TEST is used so that SetUp() does not start the framework. The suite name differs from the
// fixture's because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(KZCloudUserDataDocument, ConstructionBeforeStartUpIsAProgrammingError)
{
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(KZCloudUserDataDocument(kFile, kKey), kz::test::ConsistencyError);
    EXPECT_TRUE(pf::LogCapture::androidContains("Framework does not seems to be initialized"));
}

TEST_F(KZCloudUserDataDocumentTest, FirstStartHasTheDefaultsAndSharesThem)
{
    // Stands for a value left from earlier use. The empty AUID expected below shows that it is
    // replaced even when there is no file to load.
    KZSharedInfos::setAUID("stale");
    KZCloudUserDataDocument document(kFile, kKey);
    EXPECT_FALSE(document.load());
    EXPECT_TRUE(document.getDocument()["userData"].isObject());
    EXPECT_EQ(0u, document.getDocument()["userData"].size());
    EXPECT_EQ(0, document.getCloudVersion());
    EXPECT_EQ(0, document.getCloudUniqueID());
    EXPECT_EQ("device-7", document.getNID());
    EXPECT_EQ("android", document.getDevice());
    EXPECT_EQ("", document.getAUID());
    EXPECT_EQ("device-7", KZSharedInfos::getNID());
    EXPECT_EQ("android", KZSharedInfos::getDevice());
    EXPECT_EQ("", KZSharedInfos::getAUID());
    EXPECT_EQ("", KZSharedInfos::getPreviousFBID());
    EXPECT_EQ("", KZSharedInfos::getPreviousDevice());
}

// The version goes from 0 to 1 with the first save(), stays at 1 with save(false), and reaches 2
// with the last save(). The timestamp moves each time, also when the version does not: 1700000005
// after the second save, 1700000010 after the third.
TEST_F(KZCloudUserDataDocumentTest, LocalSavesRaiseTheVersionAndServerSavesDoNot)
{
    pf::test::Clock::set(1700000000);
    KZCloudUserDataDocument document(kFile, kKey);
    document.load();
    document.getDocument()["userData"]["coins"] = 12;
    ASSERT_TRUE(document.save());
    pf::test::Clock::advance(5);
    ASSERT_TRUE(document.save(false));
    EXPECT_EQ(1, document.getCloudVersion());
    EXPECT_EQ(1700000005, document.getLastSaveTimestamp());
    pf::test::Clock::advance(5);
    ASSERT_TRUE(document.save());
    EXPECT_EQ(2, document.getCloudVersion());

    const Json::Value root = fileContent();
    EXPECT_EQ(2, root["cloudVersion"].asInt());
    EXPECT_TRUE(root["userData"]["timestamp"].isUInt64());
    EXPECT_EQ(1700000010u, root["userData"]["timestamp"].asUInt64());
    // The owner's keys stay; the document only sets the stamp.
    EXPECT_EQ(12, root["userData"]["coins"].asInt());
}

TEST_F(KZCloudUserDataDocumentTest, EveryFactRoundTripsAndOtherRootKeysStay)
{
    {
        KZCloudUserDataDocument document(kFile, kKey);
        document.load();
        document.getDocument()["ownerSection"] = "kept";
        document.setCloudVersion(12);
        document.setCloudUniqueID(5);
        document.setNID("fb-1");
        document.setAUID("auid-9");
        document.setDevice("facebook");
        document.setUserName("Bim");
        document.setPreviousFBID("fb-0");
        document.setPreviousDevice("android");
        // A plain save() would raise the version that was just set to 12, and the check for 12
        // after reloading would fail.
        ASSERT_TRUE(document.save(false));
    }
    const Json::Value root = fileContent();
    EXPECT_EQ("kept", root["ownerSection"].asString());
    for (const char* key : {"cloudVersion", "cloudUniqueID", "NID", "AUID", "device", "userName", "previousFBID",
                            "previousDevice", "userData"})
        EXPECT_TRUE(root.isMember(key)) << key;

    // The first document went out of scope with its block, so these values have to come from the
    // file.
    KZCloudUserDataDocument reloaded(kFile, kKey);
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(12, reloaded.getCloudVersion());
    EXPECT_EQ(5, reloaded.getCloudUniqueID());
    EXPECT_EQ("fb-1", reloaded.getNID());
    EXPECT_EQ("auid-9", reloaded.getAUID());
    EXPECT_EQ("facebook", reloaded.getDevice());
    EXPECT_EQ("Bim", reloaded.getUserName());
    EXPECT_EQ("fb-0", reloaded.getPreviousFBID());
    EXPECT_EQ("android", reloaded.getPreviousDevice());
    EXPECT_EQ("fb-1", KZSharedInfos::getNID());
    EXPECT_EQ("auid-9", KZSharedInfos::getAUID());
    EXPECT_EQ("facebook", KZSharedInfos::getDevice());
    EXPECT_EQ("fb-0", KZSharedInfos::getPreviousFBID());
    EXPECT_EQ("android", KZSharedInfos::getPreviousDevice());
}

// Each key is judged alone: the text "3" is not converted to a version, the number 42 is not taken
// as an NID, but the valid AUID beside them is used. A bad timestamp reads as 0.
TEST_F(KZCloudUserDataDocumentTest, MissingOrMistypedKeysKeepTheirDefaults)
{
    Json::Value root(Json::objectValue);
    root["cloudVersion"] = "3";
    root["NID"] = 42;
    root["AUID"] = "a-1";
    root["userData"]["timestamp"] = "soon";
    writeFile(root);

    KZCloudUserDataDocument document(kFile, kKey);
    ASSERT_TRUE(document.load());
    EXPECT_EQ(0, document.getCloudVersion());
    EXPECT_EQ("device-7", document.getNID());
    EXPECT_EQ("a-1", document.getAUID());
    EXPECT_EQ("", document.getPreviousFBID());
    EXPECT_EQ(0, document.getLastSaveTimestamp());

    ASSERT_TRUE(document.save(false));
    EXPECT_EQ("", fileContent()["previousFBID"].asString());
    // asString() returns an empty string for a JSON null too, so the type check is what proves
    // that a real string was written.
    EXPECT_TRUE(fileContent()["previousFBID"].isString());
}

// The root is the array [1], which has no place for named keys. load() still reports success, and
// save() then writes an object root, its version raised from 0 to 1.
TEST_F(KZCloudUserDataDocumentTest, DocumentWithoutAnObjectRootSavesAFreshOne)
{
    Json::Value root(Json::arrayValue);
    root.append(1);
    writeFile(root);
    KZCloudUserDataDocument document(kFile, kKey);
    EXPECT_TRUE(document.load());
    EXPECT_TRUE(document.save());
    EXPECT_TRUE(fileContent()["userData"].isObject());
    EXPECT_EQ(1, fileContent()["cloudVersion"].asInt());
}

TEST_F(KZCloudUserDataDocumentTest, StoredTimestampIsRead)
{
    Json::Value root(Json::objectValue);
    // Written straight to the file, so the value read back cannot come from a save() that stamped
    // the current time.
    root["userData"]["timestamp"] = Json::Value(Json::UInt64(1600000000));
    writeFile(root);
    KZCloudUserDataDocument document(kFile, kKey);
    ASSERT_TRUE(document.load());
    EXPECT_EQ(1600000000, document.getLastSaveTimestamp());
}

TEST_F(KZCloudUserDataDocumentTest, DefaultNameAndKey)
{
    EXPECT_STREQ("KZCloudUserDataDocument", KZCloudUserDataDocument::kDefaultUserDataDocumentFileName);
    const std::string key = KZCloudUserDataDocument::kDefaultUserDataDocumentFileKey;
    EXPECT_EQ(9u, key.size());
    // npos means that no character outside 0 to 9 was found, so the key is made of digits only.
    EXPECT_EQ(std::string::npos, key.find_first_not_of("0123456789"));
}

} // namespace
