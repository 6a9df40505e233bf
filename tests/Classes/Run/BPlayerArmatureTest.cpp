/*
 * Checks how the hero's skeleton and its texture are loaded, and what is left when that fails. The
 * factory and the texture are made on the first call and then kept, so a test that loads more than
 * once has to reset everything in between and run the fixture's SetUp again. Apart from the tier
 * test, the files come from a temporary folder of the test's own, where they can be left out,
 * changed or deleted.
 */
#include "Run/BPlayerArmature.h"

#include "Run/BPlayerAnimation.h"
#include "Classes/HeroContentFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/factorys/BaseFactory.h"
#include "support/TempDir.h"

#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Texture2D.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using gametest::HeroContentFixture;
namespace fs = std::filesystem;

std::string fixtureDir()
{
    return bimtest::sourceDir() + "/tests/Classes/fixtures/skeletons";
}

std::string tierDir(const std::string& tier)
{
    return bimtest::sourceDir() + "/content/assets/data/" + tier;
}

// A folder of its own holding the hero's files, to break them one at a time.
class BPlayerArmatureTest : public HeroContentFixture {
protected:
    // Copies the wanted files, then makes the folder the resource root and empties the search
    // paths, so a file left out cannot be found elsewhere. The copy fails if a file is already
    // there, so the folder has to be empty of them first.
    void useFolder(const std::string& from, bool sheet = true, bool skeleton = true)
    {
        if (sheet) {
            fs::copy_file(from + "/player.plist", folder.path() / "player.plist");
            fs::copy_file(from + "/player.png", folder.path() / "player.png");
        }
        if (skeleton) fs::copy_file(from + "/player.json", folder.path() / "player.json");
        pf::FileUtils::shared()->setResourceRoot(folder.path().string());
        pf::FileUtils::shared()->setSearchPaths({});
    }

    skeletal::Armature* buildBim()
    {
        return BPlayerArmature::getFactory()->buildArmature(BPlayerArmature::kPlayerArmatureName);
    }

    bimtest::TempDir folder;
};

TEST_F(BPlayerArmatureTest, BothTiersGiveTheSameBodyInPoints)
{
    struct Case {
        const char* tier;
        int pixelsWide;
    };
    const Case cases[] = {{"ld", 1}, {"hd", 2}};
    float pointsWide = 0.0f;
    for (const Case& c : cases) {
        // Without the reset the second round would get the kept ld artwork back instead of loading
        // hd.
        pf::test::resetAll();
        HeroContentFixture::SetUp();
        gametest::useAssetTier(c.tier);
        skeletal::Armature* bim = buildBim();
        ASSERT_NE(bim, nullptr) << c.tier;
        pf::Texture2D* texture = BPlayerArmature::getTexture();
        ASSERT_NE(texture, nullptr);
        // The first tier sets the reference, with 0 meaning not yet set. The width in points must
        // then stay the same while the pixels double: a sheet 500 points wide has 500 pixels in ld
        // and 1000 in hd.
        if (pointsWide == 0.0f) pointsWide = texture->getContentSize().width;
        EXPECT_FLOAT_EQ(texture->getContentSize().width, pointsWide) << c.tier;
        EXPECT_FLOAT_EQ(static_cast<float>(texture->getPixelsWide()), pointsWide * c.pixelsWide) << c.tier;
        // Three tint bones beside the table bones.
        for (const char* tint : {"champ_rouge", "champ_violet01", "champ_vert01"}) {
            EXPECT_NE(bim->getBone(tint), nullptr) << tint;
        }
    }
}

TEST_F(BPlayerArmatureTest, SecondCallKeepsTheFactoryAndLoadsNothing)
{
    useFolder(tierDir("ld"));
    skeletal::BaseFactory* factory = BPlayerArmature::getFactory();
    ASSERT_NE(factory, nullptr);
    pf::Texture2D* texture = BPlayerArmature::getTexture();
    ASSERT_NE(texture, nullptr);

    // Gone from disk: a second load would fail and say so.
    fs::remove(folder.path() / "player.plist");
    fs::remove(folder.path() / "player.json");
    pf::LogCapture::clear();
    EXPECT_EQ(BPlayerArmature::getFactory(), factory);
    EXPECT_EQ(BPlayerArmature::getTexture(), texture);
    EXPECT_TRUE(pf::LogCapture::engineLines().empty());
    EXPECT_TRUE(pf::LogCapture::androidLines().empty());
    EXPECT_NE(buildBim(), nullptr);
}

// Broken artwork: one line of ours, a factory that builds no body, no crash.
TEST_F(BPlayerArmatureTest, MissingOrWrongArtworkLeavesTheHeroWithoutABody)
{
    struct Case {
        const char* name;
        bool sheet;
        bool skeleton;
        const char* versionText; // replaces the document's version, when set
        const char* logged;
        // Depends on the sheet alone: a bad or missing skeleton leaves the texture in place.
        bool texture;
    };
    const Case cases[] = {
        {"no sheet", false, true, nullptr, "no sprite sheet \"player.plist\"", false},
        {"no skeleton", true, false, nullptr, "cannot read \"player.json\"", true},
        {"old format", true, true, "2.2", "is not a skeleton this game reads", true},
        {"not JSON", true, true, "{", "cannot read \"player.json\"", true},
    };
    for (const Case& c : cases) {
        pf::test::resetAll();
        HeroContentFixture::SetUp();
        // The folder lasts for the whole test. Left-over files would make the next copy fail, and
        // the case without a skeleton would still find the one from the case before.
        for (const auto& entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
        useFolder(tierDir("ld"), c.sheet, c.skeleton);
        if (c.versionText) {
            std::ifstream in(folder.path() / "player.json");
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string key = "\"version\":2.3";
            ASSERT_NE(text.find(key), std::string::npos);
            // For the old format 2.3 becomes 2.2, still valid JSON but refused; an opening brace
            // there leaves the document unparsable, which is logged like an unreadable file.
            text.replace(text.find(key), key.size(),
                         std::string(c.versionText) == "{" ? "\"version\":{"
                                                           : "\"version\":" + std::string(c.versionText));
            // The unnamed stream closes at the end of the statement, so the text is on disk before
            // the factory reads it.
            std::ofstream(folder.path() / "player.json", std::ios::trunc) << text;
        }
        pf::LogCapture::clear();
        ASSERT_NE(BPlayerArmature::getFactory(), nullptr) << c.name;
        // Only lines that name the class count, so other components may log too; there must be
        // exactly one per failure.
        int ours = 0;
        for (const pf::AndroidLogLine& line : pf::LogCapture::androidLines()) {
            if (line.text.find("BPlayerArmature") != std::string::npos) ++ours;
        }
        EXPECT_EQ(ours, 1) << c.name;
        EXPECT_TRUE(pf::LogCapture::androidContains(c.logged)) << c.name;
        EXPECT_EQ(BPlayerArmature::getTexture() != nullptr, c.texture) << c.name;
        EXPECT_EQ(buildBim(), nullptr) << c.name;
    }
}

// The fall-back fixture lacks the tint bone "champ_vert01" and the clip "pic".
TEST_F(BPlayerArmatureTest, BodyLackingATintBoneAndAClipStillBuilds)
{
    useFolder(fixtureDir());
    skeletal::Armature* bim = buildBim();
    ASSERT_NE(bim, nullptr);
    EXPECT_EQ(bim->getBone("champ_vert01"), nullptr);
    EXPECT_NE(bim->getBone("champ_rouge"), nullptr);
    EXPECT_EQ(bim->getBone("mousquetaire_cape"), nullptr);

    // The hero's walks over the tables skip what the body lacks.
    for (const auto& [type, bones] : BPlayerAnimation::instance()->getMushrooms()) {
        // Only type 3 is to be shown, and its bone is the one missing. The red bone is switched
        // off by the same walk, which the check below looks for.
        skeletal::setMultipleBonesVisibilityOnArmature(bim, bones, type == Mushroom::kMushroomType3);
    }
    for (const auto& [suit, bones] : BPlayerAnimation::instance()->getSuits()) {
        skeletal::setMultipleBonesVisibilityOnArmature(bim, bones, true);
    }
    EXPECT_FALSE(bim->getBone("champ_rouge")->getVisible());
    EXPECT_FALSE(bim->getAnimation()->hasAnimation(BPlayerAnimation::kBPlayerAnimationStatePike));
    // Asking for a missing clip gives null, and the caller has to handle it.
    EXPECT_EQ(bim->getAnimation()->gotoAndPlay(BPlayerAnimation::kBPlayerAnimationStatePike), nullptr);
    EXPECT_TRUE(bim->getAnimation()->hasAnimation(BPlayerAnimation::kBPlayerAnimationStateAngelUp));
}

} // namespace
