/*
 * Checks how the factory turns registered skeletons and atlases into armatures, and what it does
 * when a name is not found. Every test starts with the sample skeleton and atlas registered, and
 * several then load small "hero" documents beside or over them. A build picks the skeleton first,
 * then the atlas, skin and clips, and fills each slot's display list from images and nested
 * armatures. Missing names end in null, an exception or a fallback, depending on which name it is.
 */
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/factorys/NodeTextureAtlas.h"
#include "skeletal/objects/SkeletonData.h"

#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/TextureCache.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace skeletal;

namespace {

class Factory : public skeltest::SkeletalFixture {
protected:
    void SetUp() override { loadSample(); }

    // Returns the JSON of an armature "hero" with one bone, one slot and one clip. The clip name
    // lets a test tell which skeleton was used; displays is a comma-separated list of JSON objects
    // for the slot and may be empty.
    static std::string hero(const std::string& clip, const std::string& displays = "")
    {
        return R"({"name": "hero", "bone": [{"name": "b"}], "skin": [{"name": "s", "slot": [{"name": "s", "parent": "b",
            "display": [)" + displays + R"(]}]}], "animation": [{"name": ")" + clip +
               R"(", "duration": 24}]})";
    }
};

} // namespace

TEST_F(Factory, BuildsTheSampleWithItsAtlas)
{
    Armature* armature = factory.buildArmature("sample");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "sample");
    EXPECT_EQ(factory.getCurrentSkeletonName(), "sample");
    EXPECT_EQ(factory.getCurrentTextureAtlasName(), "sample");
    ASSERT_EQ(armature->getBones().size(), 3u);
    // Bones are held here in the reverse of the data order, so the root comes last.
    EXPECT_EQ(armature->getBones().back()->getName(), "hip");
    EXPECT_EQ(armature->getBone("foot")->getParent(), armature->getBone("leg"));

    // The display takes the single sheet's texture so it can sit in a batch.
    auto* display = dynamic_cast<pf::Sprite*>(armature->getDisplay());
    ASSERT_NE(display, nullptr);
    auto* atlas = dynamic_cast<NodeTextureAtlas*>(factory.getTextureAtlas("sample"));
    // Holds because the sample atlas has one sheet; with two the display gets no texture.
    EXPECT_EQ(display->getTexture(), atlas->getTextures().front());

    // Slots' sprites in ascending z: body (0) then shoe (1).
    ASSERT_EQ(display->getChildrenCount(), 2u);
    Slot* body = armature->getSlot("body");
    Slot* shoe = armature->getSlot("shoe");
    EXPECT_EQ(display->getChildren()[0], body->getDisplay());
    EXPECT_EQ(display->getChildren()[1], shoe->getDisplay());
    // A pivot of (8, 4) on a 16 x 16 image.
    EXPECT_EQ(body->getDisplay()->getAnchorPoint(), pf::Point(0.5f, 0.75f));

    // The shoe's second display is the nested armature.
    ASSERT_EQ(shoe->getDisplayList().size(), 2u);
    auto* gear = dynamic_cast<Armature*>(shoe->getDisplayList()[1]);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->getName(), "gear");
}

TEST_F(Factory, ClipsSkinsAndMissingNames)
{
    // An unknown armature or skeleton gives null, but an unknown skin throws, so callers have to
    // be ready for both.
    EXPECT_EQ(factory.buildArmature("nobody"), nullptr);
    EXPECT_EQ(factory.buildArmature("sample", nullptr, "unregistered"), nullptr);
    EXPECT_THROW(factory.buildArmature("sample", nullptr, nullptr, nullptr, "nope"), std::invalid_argument);

    // When the armature named as the source of clips is not found, the armature uses its own
    // clips.
    Armature* own = factory.buildArmature("sample", "no-such-armature");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->getAnimation()->hasAnimation("jump"));
    // When the source exists, its clips replace the armature's own and are not added to them: walk
    // comes from gear, and jump is gone.
    Armature* borrowed = factory.buildArmature("sample", "gear");
    EXPECT_FALSE(borrowed->getAnimation()->hasAnimation("jump"));
    EXPECT_TRUE(borrowed->getAnimation()->hasAnimation("walk"));
}

TEST_F(Factory, SkeletonsAreSearchedInNameOrder)
{
    // Loaded in reverse on purpose: if load order decided, "b" would win.
    load(skeltest::document(hero("fromB")), "b");
    load(skeltest::document(hero("fromA")), "a");
    Armature* armature = factory.buildArmature("hero");
    ASSERT_NE(armature, nullptr);
    EXPECT_TRUE(armature->getAnimation()->hasAnimation("fromA"));
    EXPECT_EQ(factory.getCurrentSkeletonName(), "a");
    // With no atlas asked for, the current atlas name follows the skeleton that was found.
    EXPECT_EQ(factory.getCurrentTextureAtlasName(), "a");

    // Without a name of its own the skeleton is registered under the one in its document, "doc".
    SkeletonData* named = load(skeltest::document(hero("x")));
    EXPECT_EQ(factory.getSkeletonData("doc"), named);
}

TEST_F(Factory, DisplayListsKeepPlacesForMissingImages)
{
    // There is no armature "ghost", so its entry is dropped and the later image moves up: three
    // entries give a list of two.
    load(skeltest::document(hero("c", R"({"name": "body.png", "type": "image"}, {"name": "ghost", "type": "armature"},
        {"name": "shoe.png", "type": "image"})")),
         "first");
    Armature* first = factory.buildArmature("hero", nullptr, "first", "sample");
    const auto& list = first->getSlot("s")->getDisplayList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(dynamic_cast<pf::Sprite*>(list[0]), nullptr);
    EXPECT_NE(dynamic_cast<pf::Sprite*>(list[1]), nullptr);

    // A missing image keeps its place as null, so the displays after it keep their indices. This
    // time the document also holds a "gear" armature, so that entry can be built.
    load(skeltest::document(hero("c", R"({"name": "missing.png", "type": "image"}, {"name": "gear", "type": "armature"},
        {"name": "shoe.png", "type": "image"})") +
                            R"(, {"name": "gear", "bone": [{"name": "w"}], "skin": [{}]})"),
         "second");
    Armature* second = factory.buildArmature("hero", nullptr, "second", "sample");
    const auto& other = second->getSlot("s")->getDisplayList();
    ASSERT_EQ(other.size(), 3u);
    EXPECT_EQ(other[0], nullptr);
    EXPECT_NE(dynamic_cast<Armature*>(other[1]), nullptr);
    EXPECT_NE(dynamic_cast<pf::Sprite*>(other[2]), nullptr);
}

TEST_F(Factory, ArmatureNestedInItselfIsLeftOut)
{
    // Registered as "sample" so that the atlas of that name serves it. The slot lists the armature
    // it belongs to, which would nest without end if it were built.
    load(skeltest::document(hero("c", R"({"name": "hero", "type": "armature"}, {"name": "body.png", "type": "image"})")),
         "sample");
    Armature* armature = factory.buildArmature("hero");
    ASSERT_NE(armature, nullptr);
    // Only the image is left; the entry that refers to itself takes no place in the list.
    EXPECT_EQ(armature->getSlot("s")->getDisplayList().size(), 1u);
    EXPECT_TRUE(pf::LogCapture::engineContains("contains itself"));
}

TEST_F(Factory, TwoSheetsLeaveTheDisplayTextureAlone)
{
    auto* atlas = new NodeTextureAtlas("double");
    EXPECT_NE(atlas->addSpriteFramesFromFile("sample.plist"), nullptr);
    // Adding the same sheet again returns null, yet its texture still joins the list, which is how
    // the atlas comes to have two.
    EXPECT_EQ(atlas->addSpriteFramesFromFile("sample.plist"), nullptr);
    EXPECT_EQ(atlas->getTextures().size(), 2u);
    factory.addTextureAtlas(atlas);
    atlas->release();
    Armature* armature = factory.buildArmature("sample", nullptr, nullptr, "double");
    ASSERT_NE(armature, nullptr);
    // One texture cannot stand for two sheets, so none is set on the display; the slots still get
    // their images.
    EXPECT_EQ(dynamic_cast<pf::Sprite*>(armature->getDisplay())->getTexture(), nullptr);
    EXPECT_NE(armature->getSlot("body")->getDisplay(), nullptr);
}

TEST_F(Factory, TextureDisplayUsesTheRegisteredPivot)
{
    factory.getSkeletonData("sample")->addSubTexturePivot(4, 4, "wheel.png");
    auto* sprite = dynamic_cast<pf::Sprite*>(factory.getTextureDisplay("wheel.png"));
    ASSERT_NE(sprite, nullptr);
    // The pivot (4, 4) gives x = 4 / 16 = 0.25 and y = 1 - 4 / 16 = 0.75.
    EXPECT_EQ(sprite->getAnchorPoint(), pf::Point(0.25f, 0.75f));
    // An unknown image and an unknown atlas both give null.
    EXPECT_EQ(factory.getTextureDisplay("nothing.png"), nullptr);
    EXPECT_EQ(factory.getTextureDisplay("wheel.png", "unknown"), nullptr);
}

TEST_F(Factory, JsonFilesThatCannotBeRead)
{
    Json::Value value("untouched");
    // On a missing file the output value keeps what it held. A file that exists but is not JSON
    // also gives false.
    EXPECT_FALSE(NodeFactory::getJsonData("missing.json", value));
    EXPECT_EQ(value.asString(), "untouched");
    EXPECT_FALSE(NodeFactory::getJsonData("sample.plist", value));
}

TEST_F(Factory, DisposeWithoutDataKeepsItForOtherHolders)
{
    SkeletonData* data = factory.getSkeletonData("sample");
    // Stands for another holder: this reference keeps the object alive once the factory lets go of
    // its own.
    data->retain();
    factory.dispose(false);
    EXPECT_EQ(factory.getSkeletonData("sample"), nullptr);
    // The list still has its armatures, because dispose(false) drops the factory's registration
    // without emptying the data.
    EXPECT_FALSE(data->getArmatureDataList().empty());
    data->release();
}
