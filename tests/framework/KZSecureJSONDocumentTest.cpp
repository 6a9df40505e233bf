/*
 * Exercises a JSON document saved with a keyed hash behind its text, and the static helpers that
 * fill such trees. A save turns the tree into one line of text, appends the hash of text plus key,
 * inverts the bytes behind a header in the binary form, writes a temporary file and renames it
 * into place. A load undoes this and reports a mismatch through a suspect flag instead of failing.
 * The hooks that stop or watch a save are static, so they act on whichever document saves next and
 * are cleared after each test.
 */
#include "KZSecureJSONDocument.h"

#include "support/TempDir.h"
#include "pf/base/Array.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Double.h"
#include "pf/base/Float.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "types/BoxedValue.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Test keys only; the owners' keys are their own settings.
const std::string kKey = "TestKey0123456789";
const std::string kOtherKey = "AnotherTestKey42";

// Returns the raw bytes, or an empty string if the file cannot be opened, so a missing file shows
// up as a failed comparison.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream is closed on return, so the bytes are on file before a
// document loads them; zero bytes are written too, because the string carries its own length.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string hashOf(const std::string& text)
{
    std::string hash;
    kz::KZSecureJSONDocument::computeHash(text, hash);
    return hash;
}

// Flips every bit, so applying it twice gives the input back: '{' is 0x7B and becomes 0x84. It
// works byte by byte, which lets a test look for an inverted piece of text inside an inverted
// file.
std::string invert(std::string bytes)
{
    for (char& c : bytes)
        c = static_cast<char>(~static_cast<unsigned char>(c));
    return bytes;
}

// Writes the low 32 bits, least significant byte first: 300 is 0x12C and becomes 2C 01 00 00.
std::string lengthLE(std::size_t n)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    return bytes;
}

// Mixes nested objects, an array with two kinds of value and bytes outside ASCII, so that a round
// trip covers more than flat keys.
Json::Value sampleTree()
{
    Json::Value root(Json::objectValue);
    root["userData"]["coins"] = 1250;
    root["userData"]["name"] = "Bim \xC3\xA9t\xC3\xA9";
    root["items"].append(1);
    root["items"].append("two");
    return root;
}

class SignedDocument : public testing::Test {
protected:
    // The hooks are static and often capture a test's locals by reference. Left in place, they
    // would be called by the next test's save after those locals are gone.
    void TearDown() override
    {
        kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);
        kz::KZSecureJSONDocument::setSaveOutcomeHookForTesting(nullptr);
    }

    std::string path() const { return dir.file("save.data"); }
    // Names in the folder, sorted.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    bimtest::TempDir dir;
};

TEST_F(SignedDocument, ComputeHashWritesTheFiveWordsInDecimal)
{
    // The words are joined without separators. Any change to that would alter the hash of files
    // already saved, which would then load as suspect.
    EXPECT_EQ(hashOf("abc"), "28453924381191608682312463499320185585722630932637");
    EXPECT_EQ(hashOf(""), "3661210606158408986984448049525061029282950170377");
}

TEST_F(SignedDocument, ReloadWithSameKeyVerifiesAndWithOtherKeyIsSuspect)
{
    for (bool binary : {true, false}) {
        kz::KZSecureJSONDocument saved("save.data", dir.slashPath(), kKey);
        saved.setIsDataSavedAsBinary(binary);
        saved.setDocument(sampleTree());
        ASSERT_TRUE(saved.save());

        kz::KZSecureJSONDocument same("save.data", dir.slashPath(), kKey);
        ASSERT_TRUE(same.load());
        EXPECT_FALSE(same.getIsSuspect()) << "binary " << binary;
        EXPECT_EQ(same.getDocument(), sampleTree());

        // A wrong key is no load error: load() still returns true and hands over the whole tree,
        // and the suspect flag is the one sign of the mismatch. Callers have to ask for it.
        kz::KZSecureJSONDocument other("save.data", dir.slashPath(), kOtherKey);
        ASSERT_TRUE(other.load());
        EXPECT_TRUE(other.getIsSuspect()) << "binary " << binary;
        EXPECT_EQ(other.getDocument(), sampleTree());
    }
}

TEST_F(SignedDocument, BinaryFormIsMarkerLengthAndInvertedContent)
{
    kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
    EXPECT_TRUE(doc.getIsDataSavedAsBinary());
    doc.getDocument()["a"] = 1;
    ASSERT_TRUE(doc.save());

    // The text keeps its own newline and a second one separates it from the hash. For these 8
    // bytes of text the separator is at offset 8 and the hash starts at 9. The key goes into the
    // hash input but not into the file, and the length counts the content without the marker and
    // the length field.
    const std::string text = "{\"a\":1}\n";
    const std::string content = text + "\n" + hashOf(text + kKey);
    EXPECT_EQ(readBytes(path()), "v2" + lengthLE(content.size()) + invert(content));

    doc.setIsDataSavedAsBinary(false);
    ASSERT_TRUE(doc.save());
    EXPECT_EQ(readBytes(path()), content);
    // No temporary file is left behind.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"save.data"}));
}

// The owner's own text of the root gives the file save() writes, in both
// forms, and again once the reused buffer held a longer file.
TEST_F(SignedDocument, SavedTextGivesTheSameFileAsTheTree)
{
    // The longer tree is saved first, so the shorter one after it would show any bytes left over
    // in a reused buffer.
    Json::Value longer = sampleTree();
    longer["items"].append(std::string(300, 'x'));
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
        doc.setIsDataSavedAsBinary(binary);
        for (const Json::Value& tree : {longer, sampleTree()}) {
            doc.setDocument(tree);
            ASSERT_TRUE(doc.save());
            const std::string fromTree = readBytes(path());
            std::string text;
            kz::KZSecureJSONDocument::getValueAsString(tree, text, false);
            // Puts an unrelated value in the tree, so that an equal file can only come from the
            // text passed in. The check afterwards shows that saveText does not touch the tree
            // either.
            doc.setDocument(Json::Value("left alone"));
            ASSERT_TRUE(doc.saveText(text));
            EXPECT_EQ(readBytes(path()), fromTree);
            EXPECT_EQ(doc.getDocument(), Json::Value("left alone"));
        }
        kz::KZSecureJSONDocument reread("save.data", dir.slashPath(), kKey);
        ASSERT_TRUE(reread.load());
        EXPECT_FALSE(reread.getIsSuspect());
        EXPECT_EQ(reread.getDocument(), sampleTree());
    }
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"save.data"}));
}

TEST_F(SignedDocument, LoadsEveryFileForm)
{
    const std::string text = "{\"a\":1}\n";
    const std::string styled = "{\n   \"a\" : 1\n}\n";
    const std::string content = text + "\n" + hashOf(text + kKey);
    struct Case {
        const char* name;
        std::string bytes;
        bool suspect;
        Json::Value expected;
    };
    Json::Value a(Json::objectValue);
    a["a"] = 1;
    // The first bytes choose the form: the v2 marker, a brace followed by a quote or newline for
    // plain text, or else a four-byte length with content that is not inverted. The hash is taken
    // over the text as it stands in the file, so the styled text verifies although save() writes
    // one line. A length of 100000 on a short file still loads, so the length must be limited to
    // the bytes present.
    const Case cases[] = {
        {"v2", "v2" + lengthLE(content.size()) + invert(content), false, a},
        {"text with a quote", content, false, a},
        {"text with a newline", styled + "\n" + hashOf(styled + kKey), false, a},
        {"legacy binary", lengthLE(content.size()) + content, false, a},
        {"v2 with a length past the end", "v2" + lengthLE(100000) + invert(content), false, a},
        {"v2 marker only", "v2", true, Json::Value()},
        {"empty file", "", true, Json::Value()},
        {"one byte", "{", true, Json::Value()},
        // "{}" is not taken for text: its first four bytes become a length.
        {"empty object as text", "{}\n\n" + hashOf("{}\n" + kKey), true, Json::Value()},
        {"no newline at all", "v2" + lengthLE(5) + invert("12345"), true, Json::Value()},
    };
    for (const Case& c : cases) {
        writeBytes(path(), c.bytes);
        kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
        // Even an empty file counts as loaded, since it exists; a false result is for a missing
        // one. Damage shows as a null tree with the suspect and unreadable flags set.
        EXPECT_TRUE(doc.load()) << c.name;
        EXPECT_EQ(doc.getIsSuspect(), c.suspect) << c.name;
        EXPECT_EQ(doc.getDocument(), c.expected) << c.name;
        EXPECT_EQ(doc.getIsUnreadable(), c.expected.isNull()) << c.name;
    }
}

TEST_F(SignedDocument, ChangedByteMakesItSuspectButItStillLoads)
{
    kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
    doc.getDocument()["coins"] = 100;
    ASSERT_TRUE(doc.save());
    std::string bytes = readBytes(path());
    // Finds the number inside the inverted content and overwrites its first digit, so 100 becomes
    // 900. The JSON stays valid and just the hash no longer fits.
    const std::size_t digit = bytes.find(invert("100"));
    ASSERT_NE(digit, std::string::npos);
    bytes[digit] = invert("9")[0];
    writeBytes(path(), bytes);

    kz::KZSecureJSONDocument edited("save.data", dir.slashPath(), kKey);
    ASSERT_TRUE(edited.load());
    EXPECT_TRUE(edited.getIsSuspect());
    EXPECT_EQ(edited.getDocument()["coins"].asInt(), 900);

    // The flag never goes back, even after a clean load.
    ASSERT_TRUE(doc.save());
    ASSERT_TRUE(edited.load());
    EXPECT_TRUE(edited.getIsSuspect());
}

// Whoever keeps a pointer into the tree asks whether another hand may have
// been on it since: every way to the tree moves the revision, a save and
// reading it do not, and no two documents ever share one.
TEST_F(SignedDocument, TheTreeRevisionMovesWithEveryHandOnTheTree)
{
    kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
    kz::KZSecureJSONDocument other("other.data", dir.slashPath(), kKey);
    EXPECT_NE(doc.getTreeRevision(), other.getTreeRevision());
    unsigned long long last = doc.getTreeRevision();
    // Compares with the revision seen at the previous call and then remembers the new one, so each
    // check covers just the steps since the last check. It also requires a value different from
    // the other document's.
    const auto moved = [&] {
        const unsigned long long now = doc.getTreeRevision();
        const bool changed = now != last && now != other.getTreeRevision();
        last = now;
        return changed;
    };
    doc.getDocument()["a"] = 1;
    EXPECT_TRUE(moved());
    ASSERT_TRUE(doc.save());
    EXPECT_FALSE(moved());
    EXPECT_EQ(doc.getTreeRevision(), last);
    doc.setDocument(Json::Value(Json::objectValue));
    EXPECT_TRUE(moved());
    ASSERT_TRUE(doc.load());
    EXPECT_TRUE(moved());
    // Calling getDocument() without writing counts as a hand on the tree, but on the other
    // document's tree; this one's revision must not move.
    other.getDocument();
    EXPECT_FALSE(moved());
}

TEST_F(SignedDocument, MissingFileLeavesEverythingAsItWas)
{
    kz::KZSecureJSONDocument doc("absent.data", dir.slashPath(), kKey);
    doc.getDocument()["kept"] = true;
    EXPECT_FALSE(doc.doesSaveFileExist());
    // A missing file is the case where load() returns false, and it must leave the tree in memory
    // and the flags untouched.
    EXPECT_FALSE(doc.load());
    EXPECT_TRUE(doc.getDocument()["kept"].asBool());
    EXPECT_FALSE(doc.getIsSuspect());
    EXPECT_EQ(doc.getFilePath(), dir.slashPath() + "absent.data");
}

TEST_F(SignedDocument, FailedSaveReturnsFalseAndKeepsTheOldFile)
{
    kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
    doc.getDocument()["version"] = 1;
    ASSERT_TRUE(doc.save());
    const std::string before = readBytes(path());

    // A save that fails between its write and its rename.
    std::string stopped;
    // The hook gets the temporary path once that file is written, and returning false makes the
    // save fail at that point. The old file is still whole then, because nothing but the rename
    // replaces it.
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting([&](const std::string& temp) {
        stopped = temp;
        return false;
    });
    doc.getDocument()["version"] = 2;
    EXPECT_FALSE(doc.save());
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);
    EXPECT_EQ(readBytes(path()), before);
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the document's path and \".tmp\". Sitting in the same folder lets a rename install it.
    EXPECT_EQ(stopped.rfind(path() + ".tmp", 0), 0u) << stopped;
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"save.data"})) << "the temporary file is removed";
    kz::KZSecureJSONDocument reread("save.data", dir.slashPath(), kKey);
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.getDocument()["version"].asInt(), 1);
    EXPECT_FALSE(reread.getIsSuspect());

    // Saving does not create missing folders; it fails.
    kz::KZSecureJSONDocument nowhere("save.data", dir.file("no/such/folder/"), kKey);
    EXPECT_FALSE(nowhere.save());
}

TEST_F(SignedDocument, EveryFailedWriteIsLoggedWithItsReasonAndStaysPendingUntilAWriteSucceeds)
{
    struct Case {
        const char* name;
        std::string folder;
        bool fullDisk; // the write is refused at its rename, as ENOSPC
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk", dir.slashPath(), true, "No space left on device"},
        {"a folder that is gone", dir.file("gone/"), false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kz::KZSecureJSONDocument doc("save.data", c.folder, kKey);
        std::vector<std::string> outcomes;
        // Called once per save with the path and the reason, which is empty on success. outcomes
        // is local to this pass, so the hook is set anew before the pass saves anything.
        kz::KZSecureJSONDocument::setSaveOutcomeHookForTesting(
            [&](const std::string& file, const std::string& failure) { outcomes.push_back(file + ": " + failure); });
        if (c.fullDisk) {
            kz::KZSecureJSONDocument::setBeforeRenameHookForTesting([](const std::string&) {
                // The logged reason is taken from errno, so the hook sets it just before refusing,
                // as a failed system call would.
                errno = ENOSPC;
                return false;
            });
        }
        pf::LogCapture::clear();
        doc.getDocument()["coins"] = 2;
        EXPECT_FALSE(doc.save());
        EXPECT_TRUE(doc.getIsWritePending());
        EXPECT_TRUE(pf::LogCapture::androidContains("saving " + doc.getFilePath() + " failed"));
        EXPECT_TRUE(pf::LogCapture::androidContains(c.reason));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_NE(outcomes[0].find(c.reason), std::string::npos) << outcomes[0];

        // Still failing: still pending; then the disk has room again.
        EXPECT_FALSE(doc.save());
        EXPECT_TRUE(doc.getIsWritePending());
        kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);
        // Repairs the second case by making its folder; in the first the folder is there already
        // and this does nothing.
        std::filesystem::create_directories(c.folder);
        EXPECT_TRUE(doc.save());
        EXPECT_FALSE(doc.getIsWritePending());
        // Two failures and one success make three calls, the last with an empty reason.
        ASSERT_EQ(outcomes.size(), 3u);
        EXPECT_EQ(outcomes[2], doc.getFilePath() + ": ");
        kz::KZSecureJSONDocument reread("save.data", c.folder, kKey);
        ASSERT_TRUE(reread.load());
        EXPECT_EQ(reread.getDocument()["coins"].asInt(), 2);
    }
}

TEST_F(SignedDocument, StaleTemporaryFilesOfItsPathGoWhenItIsNextLoadedOrSaved)
{
    {
        kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
        doc.getDocument()["coins"] = 1;
        ASSERT_TRUE(doc.save());
    }
    // A live writer's file stays: it is held locked until its rename.
    const std::string held = dir.file("save.data.tmp-live01");
    writeBytes(held, "half");
    // A flock belongs to the open file description, so this lock also keeps out another open of
    // the same file within this process. That is what lets one test play both the live writer and
    // the document cleaning up.
    const int heldFd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(heldFd, 0);
    ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
    // A leftover is recognised by the document's own name, \".tmp-\" and exactly six characters.
    // So three and seven characters stay, as does another document's file; live01 has six and is
    // kept by its lock alone. The list is in sorted order to match folderEntries().
    const std::vector<std::string> kept = {"other.data.tmp-abc123", "save.data", "save.data.tmp-abc",
                                           "save.data.tmp-live01", "save.data.tmp-toolong"};
    // As the next launch finds them: its first load or save of the document.
    for (const char* step : {"load", "save"}) {
        SCOPED_TRACE(step);
        for (const char* name : {"save.data.tmp-abc123", "save.data.tmp-Zz9_x-", "other.data.tmp-abc123",
                                 "save.data.tmp-abc", "save.data.tmp-toolong"})
            writeBytes(dir.file(name), "left by a kill");
        pf::LogCapture::clear();
        kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
        EXPECT_TRUE(step == std::string("load") ? doc.load() : doc.save());
        EXPECT_EQ(folderEntries(), kept);
        EXPECT_TRUE(pf::LogCapture::androidContains("removed " + dir.file("save.data.tmp-abc123")));
        // Later saves of the same document look no more.
        writeBytes(dir.file("save.data.tmp-abc123"), "left by a kill");
        // The cleanup runs once per document object, at its first load or save, so this second
        // step must leave the new leftover alone.
        EXPECT_TRUE(doc.save());
        EXPECT_TRUE(std::filesystem::exists(dir.file("save.data.tmp-abc123")));
    }
    ::close(heldFd);
    // The lock went with the closed descriptor, and a new object is needed because the earlier
    // ones have already done their cleanup.
    kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
    EXPECT_TRUE(doc.load());
    EXPECT_FALSE(std::filesystem::exists(held)) << "once its writer is gone, it is stale too";
}

TEST_F(SignedDocument, AnUnreadableFileIsSetAsideReplacingTheOlderCopy)
{
    const std::string copy = path() + ".unreadable";
    for (const char* bytes : {"v2\x01\x02\x03", "first damage", "second damage"}) {
        writeBytes(path(), bytes);
        kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
        ASSERT_TRUE(doc.load());
        EXPECT_TRUE(doc.getIsUnreadable()) << bytes;
        // The path is known before any copy exists, as the first pass shows.
        EXPECT_EQ(doc.getUnreadableCopyPath(), copy);
        pf::LogCapture::clear();
        // Moves the file instead of copying it, so the original name is free afterwards. An older
        // copy is overwritten: after the third pass just \"second damage\" is left.
        ASSERT_TRUE(doc.setUnreadableFileAside());
        EXPECT_EQ(readBytes(copy), bytes) << "one copy, the newest";
        EXPECT_FALSE(doc.doesSaveFileExist());
        EXPECT_TRUE(pf::LogCapture::androidContains(path() + " cannot be read; it is kept as " + copy));
    }
    kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
    doc.getDocument()["fresh"] = true;
    ASSERT_TRUE(doc.save());
    ASSERT_TRUE(doc.load());
    EXPECT_FALSE(doc.getIsUnreadable()) << "a load that reads clears it";
}

TEST_F(SignedDocument, KeyNeverReachesTheLog)
{
    pf::LogCapture::clear();
    // The text \"{x\" does not parse and no hash follows its newline, so one load meets both
    // problems. The refused save below adds the failure path.
    writeBytes(path(), "v2" + lengthLE(3) + invert("{x\n"));
    kz::KZSecureJSONDocument doc("save.data", dir.slashPath(), kKey);
    EXPECT_TRUE(doc.load()); // unparsable and suspect: both worth a log line, never the key
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting([](const std::string&) { return false; });
    EXPECT_FALSE(doc.save());
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);
    // Without this check the ones below would also pass if nothing had been logged at all.
    EXPECT_FALSE(pf::LogCapture::androidLines().empty());
    EXPECT_FALSE(pf::LogCapture::androidContains(kKey));
    EXPECT_FALSE(pf::LogCapture::engineContains(kKey));
}

TEST_F(SignedDocument, ValueAsStringStyledOrOneLine)
{
    Json::Value value(Json::objectValue);
    value["a"] = 1;
    std::string out;
    EXPECT_TRUE(kz::KZSecureJSONDocument::getValueAsString(value, out, false));
    EXPECT_EQ(out, "{\"a\":1}\n");
    // out still holds the first result here; the exact comparison shows that it is replaced, not
    // appended to.
    EXPECT_TRUE(kz::KZSecureJSONDocument::getValueAsString(value, out, true));
    EXPECT_EQ(out, "{\n   \"a\" : 1\n}\n");
}

TEST_F(SignedDocument, SetAndGetValueForKeyByContainerKind)
{
    Json::Value array(Json::arrayValue);
    // An array takes the value at its end and ignores the key, while an object stores it under the
    // key. Anything else, null included, is refused and left as it was, although jsoncpp itself
    // would turn a null into an object on a keyed write.
    EXPECT_TRUE(kz::KZSecureJSONDocument::setValueForKey(array, "ignored", 5));
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0].asInt(), 5);

    Json::Value object(Json::objectValue);
    EXPECT_TRUE(kz::KZSecureJSONDocument::setValueForKey(object, "k", "v"));
    EXPECT_EQ(object["k"].asString(), "v");

    for (Json::Value other : {Json::Value(3), Json::Value(), Json::Value("text")}) {
        const Json::Value before = other;
        EXPECT_FALSE(kz::KZSecureJSONDocument::setValueForKey(other, "k", 1));
        EXPECT_EQ(other, before);
    }

    Json::Value out;
    EXPECT_TRUE(kz::KZSecureJSONDocument::getValueForKey(object, "k", out));
    EXPECT_EQ(out.asString(), "v");
    EXPECT_FALSE(kz::KZSecureJSONDocument::getValueForKey(object, "missing", out));
    // Reading by key works on objects alone; \"0\" is not taken as an array index.
    EXPECT_FALSE(kz::KZSecureJSONDocument::getValueForKey(array, "0", out));
    EXPECT_FALSE(kz::KZSecureJSONDocument::getValueForKey(Json::Value(7), "k", out));
}

TEST_F(SignedDocument, EngineValuesConvertRecursively)
{
    pf::Dictionary* dict = pf::Dictionary::create();
    dict->setObject(pf::String::create("text"), "s");
    dict->setObject(pf::Integer::create(-4), "i");
    dict->setObject(pf::Bool::create(true), "b");
    dict->setObject(pf::Double::create(0.125), "d");
    dict->setObject(pf::Float::create(1.5f), "f");
    // A type with no JSON counterpart is skipped without failing the conversion. In the list below
    // the gap closes, so the result is [1, \"two\"] and later entries move up an index.
    dict->setObject(kz::BoxedValue::create(), "left out");
    pf::Array* list = pf::Array::create();
    list->addObject(pf::Integer::create(1));
    list->addObject(kz::BoxedValue::create());
    list->addObject(pf::String::create("two"));
    dict->setObject(list, "list");
    pf::Dictionary* byNumber = pf::Dictionary::create();
    // JSON keys are strings, so the numeric key 3 comes out as \"3\".
    byNumber->setObject(pf::Integer::create(9), 3);
    dict->setObject(byNumber, "byNumber");

    Json::Value root(Json::objectValue);
    ASSERT_TRUE(kz::KZSecureJSONDocument::setEngineDictionaryForKey(root, "dict", dict));
    ASSERT_TRUE(kz::KZSecureJSONDocument::setEngineArrayForKey(root, "list", list));
    ASSERT_TRUE(kz::KZSecureJSONDocument::setEngineStringForKey(root, "name", pf::String::create("Bim")));
    EXPECT_FALSE(kz::KZSecureJSONDocument::setEngineStringForKey(root, "none", nullptr));

    Json::Value expected;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(R"({
        "dict": {"s": "text", "i": -4, "b": true, "d": 0.125, "f": 1.5, "list": [1, "two"], "byNumber": {"3": 9}},
        "list": [1, "two"],
        "name": "Bim"})",
                             expected));
    EXPECT_EQ(root, expected);
    EXPECT_TRUE(root["dict"]["i"].isInt());
    EXPECT_TRUE(root["dict"]["f"].isDouble());
}

} // namespace

TEST_F(SignedDocument, TwoWritersOfOnePathEachInstallAWholeFile)
{
    // The first save is held between its write and its rename while the
    // second completes; each rename must install its own whole file.
    kz::KZSecureJSONDocument first("save.data", dir.slashPath(), kKey);
    kz::KZSecureJSONDocument second("save.data", dir.slashPath(), kKey);
    first.getDocument()["writer"] = "first";
    second.getDocument()["writer"] = "second";
    std::string afterSecond;
    bool secondSaved = false;
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting([&](const std::string&) {
        // Taken off before the nested save, which would otherwise call the hook again without end.
        kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);
        // Runs while the first save has written its temporary file but not renamed it. With one
        // shared temporary name, this save's rename would carry that file off and leave the first
        // nothing to install.
        secondSaved = second.save();
        afterSecond = readBytes(path());
        return true;
    });
    const bool firstSaved = first.save();
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);
    ASSERT_TRUE(secondSaved);
    ASSERT_TRUE(firstSaved);

    struct Installed {
        const char* when;
        std::string bytes;
        const char* writer;
    };
    // The first save renames last, so its file is the final one. The bytes after each rename are
    // checked separately, since the first rename replaces what the second save installed.
    const Installed installed[] = {{"after the second save", afterSecond, "second"},
                                   {"after the first save", readBytes(path()), "first"}};
    for (const Installed& i : installed) {
        // Checked under another name so that the file under test is not disturbed; the hash covers
        // text and key, not the name, so the copy still verifies.
        writeBytes(dir.file("copy.data"), i.bytes);
        kz::KZSecureJSONDocument reread("copy.data", dir.slashPath(), kKey);
        ASSERT_TRUE(reread.load()) << i.when;
        EXPECT_FALSE(reread.getIsSuspect()) << i.when;
        EXPECT_EQ(reread.getDocument()["writer"].asString(), i.writer) << i.when;
    }
    std::filesystem::remove(dir.file("copy.data"));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"save.data"}));
}
