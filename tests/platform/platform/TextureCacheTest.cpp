/*
 * Checks a shared texture cache against small fixture images: how a short name and a full path
 * meet in one entry, how entries leave, and when asynchronous loads report back. The fixture
 * points FileUtils at the image folder before each test body runs. Asynchronous tests pass a
 * Loader as target; its list shows when the callback came, and its retain count shows how long the
 * cache held on to it. Tests that compare the whole key list need a cache that starts empty.
 */
#include "pf/platform/TextureCache.h"

#include "pf/base/Ref.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Texture2D.h"
#include "pf/system/MainThread.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Loader : pf::Ref {
    std::vector<pf::Texture2D*> loaded;
    void textureLoaded(pf::Ref* texture) { loaded.push_back(dynamic_cast<pf::Texture2D*>(texture)); }
};

class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters, because tests build full paths by appending "images/..."
        // straight to root.
        root = bimtest::sourceDir() + "/tests/platform/fixtures/";
        pf::FileUtils::shared()->setResourceRoot(root);
        pf::FileUtils::shared()->setSearchPaths({"images"});
    }
    void TearDown() override { loader->release(); }

    std::string root;
    pf::TextureCache* cache = pf::TextureCache::shared();
    // Starts with one reference, owned by the fixture and dropped in TearDown, so a count of 2 in
    // a test means the cache holds one as well.
    Loader* loader = new Loader();
};

} // namespace

TEST_F(TextureCacheTest, NameAndFullPathShareOneEntry)
{
    pf::Texture2D* byName = cache->addImage("red4x2.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getContentSize(), pf::Size(4, 2));
    std::string full = root + "images/red4x2.png";
    EXPECT_EQ(cache->addImage(full), byName);
    // The entry is stored under the resolved path, not under the short name it was asked for by.
    EXPECT_EQ(cache->keys(), std::vector<std::string>{full});
    EXPECT_EQ(cache->keyForTexture(byName), full);
    EXPECT_EQ(cache->textureForKey("red4x2.png"), byName);
    EXPECT_EQ(cache->textureForKey(full), byName);

    pf::Texture2D* jpeg = cache->addImage("blue3x5.jpg");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->getPixelsHigh(), 5);
}

TEST_F(TextureCacheTest, MissingOrForeignFilesGiveNull)
{
    for (const char* name : {"nothere.png", "notimage.png", ""}) {
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
        EXPECT_EQ(cache->textureForKey(name), nullptr);
    }
    EXPECT_TRUE(cache->keys().empty());
    EXPECT_EQ(cache->keyForTexture(nullptr), "");
}

TEST_F(TextureCacheTest, RemovalByTextureKeyOrAll)
{
    pf::Texture2D* red = cache->addImage("red4x2.png");
    pf::Texture2D* blue = cache->addImage("blue3x5.jpg");
    // Without this reference the removal could free the texture, and reading its count on the next
    // lines would touch a dead object.
    red->retain();
    cache->removeTexture(red);
    EXPECT_EQ(red->retainCount(), 1u);
    EXPECT_EQ(cache->textureForKey("red4x2.png"), nullptr);
    EXPECT_NE(cache->addImage("red4x2.png"), nullptr) << "added again as a fresh entry";
    red->release();

    cache->removeTextureForKey("blue3x5.jpg");
    EXPECT_EQ(cache->keyForTexture(blue), "");
    cache->removeAllTextures();
    EXPECT_TRUE(cache->keys().empty());
    // A reload is counted even when the cache is empty, so two calls give 2.
    cache->reloadAllTextures();
    cache->reloadAllTextures();
    EXPECT_EQ(cache->reloadCount(), 2);
}

TEST_F(TextureCacheTest, AsyncLoadCompletesAtTheNextDrainOnly)
{
    cache->addImageAsync("red4x2.png", loader, callfuncO_selector(Loader::textureLoaded));
    EXPECT_TRUE(loader->loaded.empty()) << "never inside the call";
    EXPECT_EQ(loader->retainCount(), 2u) << "the target is kept until the callback";
    pf::test::step(1.0f / 64);
    ASSERT_EQ(loader->loaded.size(), 1u) << "completed by the next frame";
    EXPECT_EQ(loader->loaded[0], cache->textureForKey("red4x2.png"));
    EXPECT_EQ(loader->retainCount(), 1u);
}

TEST_F(TextureCacheTest, AsyncLoadOfACachedImageCallsBackDuringTheCall)
{
    pf::Texture2D* texture = cache->addImage("red4x2.png");
    cache->addImageAsync(root + "images/red4x2.png", loader, callfuncO_selector(Loader::textureLoaded));
    ASSERT_EQ(loader->loaded.size(), 1u);
    EXPECT_EQ(loader->loaded[0], texture);
    // Nothing was queued for a later drain: the full path found the entry made through the short
    // name, and the callback ran inside the call.
    EXPECT_EQ(pf::pendingMainThreadTasks(), 0u);
}

TEST_F(TextureCacheTest, HeldCompletionsWaitForCompleteAsync)
{
    cache->holdAsync(true);
    cache->addImageAsync("red4x2.png", loader, callfuncO_selector(Loader::textureLoaded));
    cache->addImageAsync("blue3x5.jpg", loader, callfuncO_selector(Loader::textureLoaded));
    cache->addImageAsync("nothere.png", loader, callfuncO_selector(Loader::textureLoaded));
    pf::drainMainThreadTasks();
    EXPECT_TRUE(loader->loaded.empty());
    // The missing file counts as pending too, as its failure is settled at completion and not when
    // it is asked for.
    EXPECT_EQ(cache->pendingAsyncCount(), 3u);

    // Completion goes in request order, so a limit of 1 delivers red and leaves blue and the
    // missing file waiting.
    EXPECT_EQ(cache->completeAsync(1), 1u);
    ASSERT_EQ(loader->loaded.size(), 1u);
    EXPECT_EQ(cache->keyForTexture(loader->loaded[0]), root + "images/red4x2.png");

    cache->holdAsync(false);
    pf::drainMainThreadTasks();
    EXPECT_EQ(loader->loaded.size(), 2u) << "a failed load gets no callback";
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    // The failed load gave back its reference to the target too, although it made no callback.
    EXPECT_EQ(loader->retainCount(), 1u);
}

TEST_F(TextureCacheTest, ResetReleasesPendingTargets)
{
    cache->holdAsync(true);
    cache->addImageAsync("red4x2.png", loader, callfuncO_selector(Loader::textureLoaded));
    EXPECT_EQ(loader->retainCount(), 2u);
    // The load is still held here, so the fall from 2 to 1 comes from the reset and not from a
    // completion.
    pf::test::resetAll();
    EXPECT_EQ(loader->retainCount(), 1u);
    EXPECT_EQ(pf::TextureCache::existing(), nullptr);
}
