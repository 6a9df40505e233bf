/*
 * Parses property lists into the engine's own containers and checks the class of the values, the
 * order of the keys and who owns the result. The plain read gives an autoreleased dictionary,
 * while the one used on a worker thread gives a dictionary the caller must release. A file that
 * does not yield a dictionary gives null.
 */
#include "pf/platform/Plist.h"

#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Double.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"
#include "pf/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

class PlistTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/tests/platform/fixtures");
        // Lets the tests name a sheet without its folder.
        pf::FileUtils::shared()->setSearchPaths({"sheets"});
    }
};

} // namespace

TEST_F(PlistTest, ValuesKeepTheirKindsAndOrder)
{
    pf::Dictionary* root = pf::Plist::dictionaryWithContentsOfFile("sheet.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(pf::AutoreleasePool::shared().contains(root));
    // Vectors compare in order, so the same keys in another sequence would fail.
    EXPECT_EQ(root->stringKeys(), (std::vector<std::string>{"frames", "metadata"}));

    auto* frames = dynamic_cast<pf::Dictionary*>(root->objectForKey("frames"));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->stringKeys(), (std::vector<std::string>{"a.png", "b.png", "run-1.png", "run-2.png"}));
    auto* b = dynamic_cast<pf::Dictionary*>(frames->objectForKey("b.png"));
    ASSERT_NE(b, nullptr);
    // Geometry stays text at this level; turning it into numbers is left to whoever reads the
    // dictionary.
    EXPECT_EQ(b->valueForKey("frame")->getString(), "{{16,0},{8,24}}");
    // The cast checks the kind: a boolean kept as a string or an integer would give null here.
    auto* rotated = dynamic_cast<pf::Bool*>(b->objectForKey("rotated"));
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->getValue());

    auto* metadata = dynamic_cast<pf::Dictionary*>(root->objectForKey("metadata"));
    ASSERT_NE(metadata, nullptr);
    auto* format = dynamic_cast<pf::Integer*>(metadata->objectForKey("format"));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->getValue(), 2);
    auto* scale = dynamic_cast<pf::Double*>(metadata->objectForKey("scale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->getValue(), 0.5);
    auto* tags = dynamic_cast<pf::Array*>(metadata->objectForKey("tags"));
    ASSERT_NE(tags, nullptr);
    ASSERT_EQ(tags->count(), 2u);
    // XML needs an ampersand to be escaped, so the plain one here shows that the parser decodes
    // it.
    EXPECT_EQ(dynamic_cast<pf::String*>(tags->objectAtIndex(0))->getString(), "tiles & objects");
    EXPECT_EQ(dynamic_cast<pf::Integer*>(tags->objectAtIndex(1))->getValue(), -7);
}

TEST_F(PlistTest, BadFilesGiveNull)
{
    // Failures of different kinds, from no file at all to an image that is not a property list,
    // look the same to the caller.
    for (const char* name : {"missing.plist", "notadict.plist", "truncated.plist", "sheet.png"}) {
        EXPECT_EQ(pf::Plist::dictionaryWithContentsOfFile(name), nullptr) << name;
    }
}

TEST_F(PlistTest, ThreadSafeReadIsOwnedAndWorksOnAWorker)
{
    pf::Dictionary* parsed = nullptr;
    std::thread worker([&] { parsed = pf::Plist::dictionaryWithContentsOfFileThreadSafe("sheet.plist"); });
    // Joining first makes the worker's write to parsed visible to this thread.
    worker.join();
    ASSERT_NE(parsed, nullptr);
    EXPECT_FALSE(pf::AutoreleasePool::shared().contains(parsed));
    // With a count of 1 and no pool entry, the release at the end is the one that frees the
    // dictionary.
    EXPECT_EQ(parsed->retainCount(), 1u);
    EXPECT_EQ(parsed->count(), 2u);
    parsed->release();
}
