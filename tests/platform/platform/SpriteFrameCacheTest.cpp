/*
 * Loads sprite sheets into frame caches and checks the frames, the textures behind them and what a
 * removal leaves. A sheet is recorded by its resolved path, so its bare and full names mean the
 * same one, and it is not read again until it is removed. Each cache keeps its own frames and
 * records, but images go through the one texture cache. A generation number common to all the
 * caches tells whoever holds on to a frame when a name may give something else.
 */
#include "pf/platform/SpriteFrameCache.h"

#include "pf/base/Dictionary.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Plist.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class SpriteFrameCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = bimtest::sourceDir() + "/tests/platform/fixtures/";
        pf::FileUtils::shared()->setResourceRoot(root);
        pf::FileUtils::shared()->setSearchPaths({"sheets"});
    }
    std::string root;
    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
};

// A private cache, as the world's environments and the skeleton atlases keep.
struct CountingCache : pf::SpriteFrameCache {
    int added = 0;
    // Counts calls, not frames: a call that fails or finds the sheet already recorded counts too.
    // The loading itself is left to the base class.
    pf::Texture2D* addSpriteFramesWithFile(const std::string& plist) override
    {
        ++added;
        return SpriteFrameCache::addSpriteFramesWithFile(plist);
    }
};

} // namespace

TEST_F(SpriteFrameCacheTest, SheetFramesCarryRectsOffsetsAndTheSheetTexture)
{
    pf::Texture2D* texture = frames->addSpriteFramesWithFile("sheet.plist");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), pf::Size(64, 32));
    EXPECT_EQ(pf::TextureCache::shared()->keyForTexture(texture), root + "sheets/sheet.png");
    EXPECT_EQ(frames->frameNames(), (std::vector<std::string>{"a.png", "b.png", "run-1.png", "run-2.png"}));

    pf::SpriteFrame* b = frames->spriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getName(), "b.png");
    EXPECT_EQ(b->getTexture(), texture);
    // The rotated frame's rect stays 8 wide and 24 high; its sides are not swapped.
    EXPECT_EQ(b->getRectInPixels(), pf::Rect(16, 0, 8, 24));
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->getOffsetInPixels(), pf::Point(1, -2));
    EXPECT_EQ(b->getOriginalSizeInPixels(), pf::Size(26, 12));

    // Points follow the scale factor and the pixel measures whenever either changes.
    EXPECT_EQ(b->getRect(), pf::Rect(16, 0, 8, 24));
    pf::Director::shared()->setContentScaleFactor(2.0f);
    // Every measure is divided by 2: x goes from 16 to 8, the height from 24 to 12, and the offset
    // (1, -2) becomes (0.5, -1).
    EXPECT_EQ(b->getRect(), pf::Rect(8, 0, 4, 12));
    EXPECT_EQ(b->getOriginalSize(), pf::Size(13, 6));
    EXPECT_EQ(b->getOffset(), pf::Point(0.5f, -1));
    // These measures are taken as pixels although the factor is 2 at this point, so the width of 4
    // reads as 2 points.
    b->initWithTexture(texture, pf::Rect(0, 0, 4, 8), false, pf::Point(2, 2), pf::Size(6, 10));
    EXPECT_EQ(b->getRect(), pf::Rect(0, 0, 2, 4));
    EXPECT_EQ(b->getOffset(), pf::Point(1, 1));
    EXPECT_EQ(b->getOriginalSize(), pf::Size(3, 5));
    pf::Director::shared()->setContentScaleFactor(1.0f);
    // At factor 1 points equal pixels again, so nothing converted under factor 2 may be handed out
    // here.
    EXPECT_EQ(b->getRect(), pf::Rect(0, 0, 4, 8));
    EXPECT_EQ(b->getOffset(), pf::Point(2, 2));
    EXPECT_EQ(b->getOriginalSize(), pf::Size(6, 10));
}

TEST_F(SpriteFrameCacheTest, RecordedSheetReturnsTheSameTextureAndAddsNothing)
{
    pf::Texture2D* first = frames->addSpriteFramesWithFile("sheet.plist");
    ASSERT_NE(first, nullptr);
    // Taking one frame out leaves the sheet recorded. It also makes a second read of the file
    // visible, since that would bring a.png back.
    frames->removeSpriteFrameByName("a.png");
    EXPECT_EQ(frames->addSpriteFramesWithFile(root + "sheets/sheet.plist"), first);
    EXPECT_EQ(frames->spriteFrameByName("a.png"), nullptr) << "a recorded sheet is not read again";
    EXPECT_TRUE(frames->isSheetLoaded("sheet.plist"));
    EXPECT_EQ(frames->textureKeyForSheet("sheet.plist"), root + "sheets/sheet.png");

    // Drops the record along with the frames that are left, which lets the next call read the file
    // anew.
    frames->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(frames->isSheetLoaded("sheet.plist"));
    EXPECT_TRUE(frames->frameNames().empty());
    EXPECT_NE(frames->addSpriteFramesWithFile("sheet.plist"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("a.png"), nullptr) << "read again once forgotten";
}

TEST_F(SpriteFrameCacheTest, DefaultImageNameAndNumericFrames)
{
    pf::Texture2D* texture = frames->addSpriteFramesWithFile("nometa.plist");
    ASSERT_NE(texture, nullptr);
    // The sheet names no image, so its own name is used with .png in place of .plist.
    EXPECT_EQ(pf::TextureCache::shared()->keyForTexture(texture), root + "sheets/nometa.png");
    pf::SpriteFrame* a = frames->spriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRectInPixels(), pf::Rect(2, 1, 10, 6));
    // Offsets may be fractions; the half pixel is not rounded away.
    EXPECT_EQ(a->getOffsetInPixels(), pf::Point(0.5f, 0));
    EXPECT_EQ(a->getOriginalSizeInPixels(), pf::Size(12, 6));
}

TEST_F(SpriteFrameCacheTest, MissingSheetOrImageAddsNothing)
{
    for (const char* plist : {"missingimage.plist", "nothere.plist", "notadict.plist"}) {
        EXPECT_EQ(frames->addSpriteFramesWithFile(plist), nullptr) << plist;
        // A failed load must leave no record, or a later call would take the sheet for loaded and
        // not read it.
        EXPECT_FALSE(frames->isSheetLoaded(plist));
    }
    EXPECT_TRUE(frames->frameNames().empty());
    EXPECT_EQ(frames->spriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName(""), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetKeepsFramesAnotherSheetReplaced)
{
    frames->addSpriteFramesWithFile("sheet.plist");
    pf::Texture2D* other = frames->addSpriteFramesWithFile("nometa.plist");
    // Both sheets have an a.png, and the one loaded later wins.
    ASSERT_EQ(frames->spriteFrameByName("a.png")->getTexture(), other);
    frames->removeSpriteFramesFromFile("sheet.plist");
    // Removing by name alone would take a.png as well. Only the frames the sheet still supplies
    // go: b.png, run-1.png and run-2.png.
    EXPECT_EQ(frames->frameNames(), std::vector<std::string>{"a.png"});
    // Emptying the cache has to forget its sheets too, or loading one again would add no frames.
    frames->removeSpriteFrames();
    EXPECT_TRUE(frames->frameNames().empty());
    EXPECT_FALSE(frames->isSheetLoaded("nometa.plist"));
}

TEST_F(SpriteFrameCacheTest, PrivateCachesAreSeparateAndTakeParsedSheets)
{
    // Caches made with new belong to the test, which releases them at the end; the shared one is
    // not released here.
    auto* own = new CountingCache();
    ASSERT_TRUE(own->init());
    pf::Texture2D* texture = own->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(own->added, 1);
    EXPECT_NE(own->spriteFrameByName("run-1.png"), nullptr);
    // The shared cache has not loaded the sheet yet, so the name must be unknown to it although
    // own has it.
    EXPECT_EQ(frames->spriteFrameByName("run-1.png"), nullptr);
    EXPECT_EQ(frames->addSpriteFramesWithFile("sheet.plist"), texture) << "one texture-cache entry for both";

    pf::Dictionary* parsed = pf::Plist::dictionaryWithContentsOfFileThreadSafe("nometa.plist");
    ASSERT_NE(parsed, nullptr);
    auto* another = new CountingCache();
    // The caller supplies the texture for a parsed sheet, so a.png points at the texture of
    // sheet.png and not at nometa.png. No file name is passed, so no sheet is recorded either.
    another->addSpriteFramesWithDictionary(parsed, texture);
    EXPECT_EQ(another->spriteFrameByName("a.png")->getTexture(), texture);
    EXPECT_FALSE(another->isSheetLoaded("nometa.plist"));
    // The read handed its reference to the caller, so it is given back here, after the frames have
    // been built.
    parsed->release();
    another->release();
    own->release();
}

// A frame found by name may be kept while the generation stays: it moves with
// every change of what any name gives, and only then.
TEST_F(SpriteFrameCacheTest, GenerationMovesWithEveryChangeOfTheNames)
{
    using Cache = pf::SpriteFrameCache;
    auto* own = new CountingCache();
    ASSERT_TRUE(own->init());
    struct Step {
        const char* what;
        std::function<void()> run;
        bool changes;
    };
    // A frame without a texture is enough here, as only the name it is stored under matters.
    pf::SpriteFrame* loose = pf::SpriteFrame::create(nullptr, pf::Rect(0, 0, 4, 4));
    // The steps depend on their order: sheet.plist must be in before nometa.plist can replace its
    // a.png, loose.png is added before it is removed, and own is released last. Private caches
    // move the number as well, even one that goes away when it is already empty.
    const std::vector<Step> steps = {
        {"a sheet", [&] { frames->addSpriteFramesWithFile("sheet.plist"); }, true},
        {"the same sheet again", [&] { frames->addSpriteFramesWithFile("sheet.plist"); }, false},
        {"lookups", [&] { frames->spriteFrameByName("a.png"), frames->spriteFrameByName("none.png"); }, false},
        {"a frame replaced by another sheet", [&] { frames->addSpriteFramesWithFile("nometa.plist"); }, true},
        {"one frame added", [&] { frames->addSpriteFrame(loose, "loose.png"); }, true},
        {"a missing name removed", [&] { frames->removeSpriteFrameByName("none.png"); }, false},
        {"one frame removed", [&] { frames->removeSpriteFrameByName("loose.png"); }, true},
        {"a sheet removed", [&] { frames->removeSpriteFramesFromFile("sheet.plist"); }, true},
        {"a private cache's frames", [&] { own->addSpriteFramesWithFile("sheet.plist"); }, true},
        {"a private cache emptied", [&] { own->removeSpriteFrames(); }, true},
        {"the shared cache emptied", [&] { frames->removeSpriteFrames(); }, true},
        {"a private cache gone", [&] { own->release(); }, true},
    };
    for (const Step& step : steps) {
        // Read afresh before each step, so that a step is judged by its own effect and not by what
        // earlier ones did.
        const unsigned long before = Cache::generation();
        step.run();
        // Only a difference is checked, not its amount: one step may change several names and move
        // the number more than once.
        EXPECT_EQ(Cache::generation() != before, step.changes) << step.what;
    }
}
