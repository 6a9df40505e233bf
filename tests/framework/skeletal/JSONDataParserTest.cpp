/*
 * Pins down which documents the JSON parser accepts, how it converts their values and what it
 * leaves in the data objects. Short inline documents each cover a few rules, while the sample file
 * shows the work done after reading, when bones are sorted and poses become relative to their
 * parents. Skeleton tests hold the result in Parsed, which releases it at the end of the scope;
 * the atlas test fills and releases its own objects. A rejected skeleton comes back as null, so
 * data is checked before anything is looked up in it.
 */
#include "support/SkeletalFixture.h"

#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/BoneData.h"
#include "skeletal/objects/ColorTransform.h"
#include "skeletal/objects/DisplayData.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/objects/SkinData.h"
#include "skeletal/objects/SlotData.h"
#include "skeletal/objects/SubTextureData.h"
#include "skeletal/objects/TextureAtlasData.h"
#include "skeletal/objects/TransformFrame.h"
#include "skeletal/objects/TransformTimeline.h"
#include "skeletal/parsers/JSONDataParser.h"

#include "pf/base/Log.h"

#include <gtest/gtest.h>

using namespace skeletal;
using skeltest::json;

namespace {

// Owns the reference the parser returns and gives it back on destruction. It must not be copied,
// since both copies would release the same object.
struct Parsed {
    explicit Parsed(const std::string& text) : data(JSONDataParser::parseSkeletonData(json(text))) {}
    ~Parsed()
    {
        if (data) data->release();
    }
    // Needs a non-null data. The default name is the one the inline documents of these tests give
    // their armature.
    ArmatureData* armature(const char* name = "a") const { return data->getArmatureData(name); }
    SkeletonData* data;
};

// Wraps a clip, given as a complete JSON object, in armature "a" with the single bone "b".
// Timelines meant to move a bone therefore have to be named "b".
std::string oneClip(const std::string& clip)
{
    return skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "animation": [)" + clip + "]}");
}

} // namespace

TEST(JSONDataParser, VersionMustPrintAs23)
{
    // What counts is the number, not its spelling: 2.30 is the same number as 2.3 and passes,
    // while 2.31 and 2 do not. The quoted "2.3" fails because a string is not taken for a number.
    const struct {
        const char* version;
        bool accepted;
    } cases[] = {{"2.3", true}, {"2.30", true}, {"2.31", false}, {"2", false}, {"\"2.3\"", false}, {"null", false}};
    for (const auto& c : cases) {
        // Drops the messages of earlier cases, so the one looked for below must come from this
        // document.
        pf::LogCapture::clear();
        Parsed parsed(std::string(R"({"name": "n", "frameRate": 24, "version": )") + c.version + "}");
        EXPECT_EQ(parsed.data != nullptr, c.accepted) << c.version;
        if (!c.accepted) {
            EXPECT_TRUE(pf::LogCapture::engineContains("skeleton document rejected")) << c.version;
        }
    }
    // Leaving the version out is refused just like a wrong one.
    Parsed missing(R"({"name": "n", "frameRate": 24})");
    EXPECT_EQ(missing.data, nullptr);
}

TEST(JSONDataParser, MalformedDocumentsGiveNoSkeleton)
{
    // Each text breaks a rule at a different depth, from the root down to a colour value in a
    // frame. One bad value is enough to lose the whole document; no partly filled skeleton comes
    // back. The loop value 1e30 is a proper JSON number, but far outside the range of an int.
    const char* cases[] = {
        R"({"version": 2.3, "name": "n"})",
        R"({"version": 2.3, "frameRate": 0, "name": "n"})",
        R"({"version": 2.3, "frameRate": -24, "name": "n"})",
        R"({"version": 2.3, "frameRate": "24", "name": "n"})",
        R"({"version": 2.3, "frameRate": 24, "name": [1]})",
        R"({"version": 2.3, "frameRate": 24, "name": "n", "armature": {"name": "a"}})",
        R"({"version": 2.3, "frameRate": 24, "name": "n", "armature": [3]})",
        R"({"version": 2.3, "frameRate": 24, "name": "n", "armature": [{"bone": [{"transform": {"x": "1"}}]}]})",
        R"({"version": 2.3, "frameRate": 24, "name": "n", "armature": [{"bone": [{"transform": [1]}]}]})",
        R"({"version": 2.3, "frameRate": 24, "name": "n", "armature": [{"animation": [{"frame": 5}]}]})",
        R"({"version": 2.3, "frameRate": 24, "name": "n", "armature": [{"animation": [{"loop": 1e30}]}]})",
        R"({"version": 2.3, "frameRate": 24, "name": "n", "armature": [{"animation": [{"timeline": [{"frame": [{"colorTransform": {"aM": true, "rM": "x"}}]}]}]}]})",
        R"([1, 2])",
    };
    for (const char* text : cases) {
        Parsed parsed(text);
        EXPECT_EQ(parsed.data, nullptr) << text;
    }
}

TEST(JSONDataParser, TransformKeysAndUnits)
{
    // The three bones cover a full transform, no transform at all, and keys of the wrong kind.
    Parsed parsed(skeltest::document(R"({"name": "a", "bone": [
        {"name": "r", "length": 4, "transform": {"x": 3, "y": 10, "skX": 90, "skY": -45, "pY": 10}},
        {"name": "plain"}, {"name": 5, "parent": 7, "length": "long"}]})"));
    ASSERT_NE(parsed.data, nullptr);
    BoneData* bone = parsed.armature()->getBoneData("r");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->getLength(), 4);
    EXPECT_EQ(bone->getGlobal().x, 3);
    // The y axis and the turning direction are flipped on reading: y 10 becomes -10, skX 90
    // degrees becomes -pi/2 = -1.5707964, and skY -45 degrees becomes pi/4 = 0.7853982.
    EXPECT_EQ(bone->getGlobal().y, -10);
    EXPECT_NEAR(bone->getGlobal().skewX, -1.5707964f, 1e-6);
    EXPECT_NEAR(bone->getGlobal().skewY, 0.7853982f, 1e-6);
    // Absent scales read as 0 when a transform is given.
    EXPECT_EQ(bone->getGlobal().scaleX, 0);
    // A bone without a parent has nothing to be relative to, so its local x equals the global one.
    EXPECT_EQ(bone->getTransform().x, 3);

    // Without a transform key the scale keeps its default of 1, unlike the 0 above.
    BoneData* plain = parsed.armature()->getBoneData("plain");
    EXPECT_EQ(plain->getGlobal().scaleX, 1);
    // Keys read only when of the right kind keep their defaults.
    BoneData* odd = parsed.armature()->getBoneData("");
    // The bone named 5 is found under the empty name, because a number is not taken as a name. Its
    // parent 7 and length "long" are ignored likewise, whereas a string for a transform's x
    // rejects the document.
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getParent(), "");
    EXPECT_EQ(odd->getLength(), 0);
}

TEST(JSONDataParser, DurationsAreInFramesOfTheDocumentRate)
{
    // At 24 frames per second the clip's 48 frames last 48 / 24 = 2 s, and each 12-frame entry
    // starts out as 0.5 s.
    Parsed parsed(oneClip(R"({"name": "c", "duration": 48, "frame": [{"duration": 12, "event": "e"}, {"duration": 12}],
        "timeline": [{"name": "b", "frame": [{"duration": 24}, {"duration": 24}]}, {"frame": []}]})"));
    ASSERT_NE(parsed.data, nullptr);
    AnimationData* clip = parsed.armature()->getAnimationData("c");
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->getDuration(), 2.0);
    EXPECT_EQ(clip->getFrameRate(), 24);
    ASSERT_EQ(clip->getFrameList().size(), 2u);
    EXPECT_DOUBLE_EQ(clip->getFrameList()[0]->getPosition(), 0);
    // A frame starts where the durations before it end, here after 12 / 24 = 0.5 s.
    EXPECT_DOUBLE_EQ(clip->getFrameList()[1]->getPosition(), 0.5);
    // The last frame is stretched to the end of the clip: the two entries cover only 24 of 48
    // frames, so the second lasts 2.0 - 0.5 = 1.5 s instead of 0.5 s.
    EXPECT_DOUBLE_EQ(clip->getFrameList()[1]->getDuration(), 1.5);
    EXPECT_EQ(clip->getFrameList()[0]->getEvent(), "e");
    // A timeline without a name is stored under the empty name.
    EXPECT_NE(clip->getTimeline(""), nullptr);
    // Here the entries fill the clip by themselves: 24 + 24 frames are 2 s.
    EXPECT_DOUBLE_EQ(clip->getTimeline("b")->getDuration(), 2.0);
}

TEST(JSONDataParser, FrameEasingZAndColour)
{
    Parsed parsed(oneClip(R"({"name": "c", "duration": 24, "timeline": [{"name": "b", "frame": [
        {"duration": 8},
        {"duration": 8, "tweenEasing": null, "z": 2, "displayIndex": -1, "tweenRotate": 1, "colorTransform": {"aM": 50}},
        {"duration": 8, "tweenEasing": -0.5, "z": "high"}]}]})"));
    ASSERT_NE(parsed.data, nullptr);
    const auto& frames = parsed.armature()->getAnimationData("c")->getTimeline("b")->getFrameList();
    ASSERT_EQ(frames.size(), 3u);
    auto* first = static_cast<TransformFrame*>(frames[0]);
    auto* second = static_cast<TransformFrame*>(frames[1]);
    auto* third = static_cast<TransformFrame*>(frames[2]);
    // A missing tweenEasing reads as 0, whereas an explicit null leaves the frame with no easing
    // at all. The two must not be merged.
    EXPECT_EQ(first->getTweenEasing(), 0.0f);
    EXPECT_FALSE(second->getTweenEasing());
    EXPECT_EQ(third->getTweenEasing(), -0.5f);
    EXPECT_EQ(second->getDisplayIndex(), -1);
    EXPECT_EQ(second->getTweenRotate(), 1);
    // A z that is not a number counts as absent and does not reject the document.
    EXPECT_FALSE(third->getZOrder());
    ASSERT_NE(second->getColor(), nullptr);
    // Multipliers are percentages in the file: 50 becomes 0.5. Once a colorTransform is given, a
    // missing multiplier reads as 0 and not as 1, as red shows.
    EXPECT_FLOAT_EQ(second->getColor()->getAlphaMultiplier(), 0.5f);
    EXPECT_EQ(second->getColor()->getRedMultiplier(), 0);
    EXPECT_EQ(second->getColor()->getBlueOffset(), 0);
    // Without a colorTransform key there is no colour object, so users of a frame have to check
    // for null.
    EXPECT_EQ(first->getColor(), nullptr);
}

TEST(JSONDataParser, DisplaysRegisterTheirPivotsAtZero)
{
    Parsed parsed(skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{"name": "s", "slot": [
        {"name": "slot", "parent": "b", "z": 2.5, "display": [
            {"name": "x.png", "type": "image", "transform": {"x": 1, "pX": 8, "pY": 4}},
            {"name": "inner", "type": "armature"}]}]}]})"));
    ASSERT_NE(parsed.data, nullptr);
    SlotData* slot = parsed.armature()->getSkinData("s")->getSlotData("slot");
    ASSERT_NE(slot, nullptr);
    // The slot's z keeps its fraction.
    EXPECT_EQ(slot->getZOrder(), 2.5f);
    ASSERT_EQ(slot->getDisplayDataList().size(), 2u);
    DisplayData* image = slot->getDisplayDataList()[0];
    EXPECT_EQ(image->getType(), DisplayData::IMAGE);
    EXPECT_EQ(image->getPivot().x, 8);
    EXPECT_EQ(image->getPivot().y, 4);
    EXPECT_EQ(slot->getDisplayDataList()[1]->getType(), DisplayData::ARMATURE);
    // The skeleton keeps a pivot of its own under the image's name, apart from the display's. It
    // starts at 0 although the display has pX 8.
    ASSERT_NE(parsed.data->getSubTexturePivot("x.png"), nullptr);
    EXPECT_EQ(parsed.data->getSubTexturePivot("x.png")->x, 0);
}

TEST(JSONDataParser, TextureAtlasDocument)
{
    auto* atlas = new TextureAtlasData();
    // Both entries share the name "a", and the later one wins: x is 2 / 2 = 1 and height 2 / 2 =
    // 1, where the first entry would give 5 and 20.
    EXPECT_TRUE(JSONDataParser::parseTextureAtlasData(
        json(R"({"name": "atlas", "SubTexture": [{"name": "a", "x": 10, "y": 20, "width": 30, "height": 40},
                                                  {"name": "a", "x": 2, "y": 2, "width": 2, "height": 2}]})"),
        2.0f, atlas));
    EXPECT_EQ(atlas->getName(), "atlas");
    SubTextureData* region = atlas->getSubTextureData("a");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 1);
    EXPECT_EQ(region->height, 1);
    // A string where a coordinate belongs makes the call fail, as it does for skeletons.
    EXPECT_FALSE(JSONDataParser::parseTextureAtlasData(json(R"({"name": "atlas", "SubTexture": [{"x": "1"}]})"), 1.0f,
                                                       atlas));
    EXPECT_FALSE(JSONDataParser::parseTextureAtlasData(json(R"({"name": "atlas"})"), 0.0f, atlas));
    atlas->release();

    // A new atlas with one region shows that the scale divides position and size alike: 10, 20,
    // 30, 40 become 5, 10, 15, 20.
    auto* scaled = new TextureAtlasData();
    JSONDataParser::parseTextureAtlasData(
        json(R"({"name": "b", "SubTexture": [{"name": "a", "x": 10, "y": 20, "width": 30, "height": 40}]})"), 2.0f,
        scaled);
    const SubTextureData* r = scaled->getSubTextureData("a");
    EXPECT_EQ(r->x, 5);
    EXPECT_EQ(r->y, 10);
    EXPECT_EQ(r->width, 15);
    EXPECT_EQ(r->height, 20);
    scaled->release();
}

TEST(JSONDataParser, SampleSkeletonIsPostProcessed)
{
    Parsed parsed(skeltest::readFile(skeltest::samplePath("sample.json")));
    ASSERT_NE(parsed.data, nullptr);
    ArmatureData* armature = parsed.armature("sample");
    ASSERT_NE(armature, nullptr);

    // The order matters to code that walks the list: leg comes before foot, its child, so a parent
    // is met first.
    std::vector<std::string> order;
    for (BoneData* bone : armature->getBoneDataList()) order.push_back(bone->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"hip", "leg", "foot"}));

    // The hip keeps its own position, while leg and foot hold offsets from their parents.
    EXPECT_EQ(armature->getBoneData("hip")->getTransform().x, 100);
    EXPECT_EQ(armature->getBoneData("hip")->getTransform().y, 50);
    EXPECT_EQ(armature->getBoneData("leg")->getTransform().x, 0);
    EXPECT_EQ(armature->getBoneData("leg")->getTransform().y, 30);
    EXPECT_EQ(armature->getBoneData("foot")->getTransform().y, 30);

    AnimationData* jump = armature->getAnimationData("jump");
    ASSERT_NE(jump, nullptr);
    // HIDE_TIMELINE is one shared object recognised by its address. It has to stay empty, since a
    // frame added to it would appear in every clip that uses it.
    EXPECT_EQ(jump->getTimeline("leg"), TransformTimeline::HIDE_TIMELINE);
    EXPECT_TRUE(TransformTimeline::HIDE_TIMELINE->getFrameList().empty());
    EXPECT_EQ(jump->getTweenEasing(), 1.0f);

    // Frame z values become offsets from the slot's z (shoe has z 1).
    AnimationData* walk = armature->getAnimationData("walk");
    const auto& foot = walk->getTimeline("foot")->getFrameList();
    // With the slot at z 1, the offsets 0 and 2 come from z values 1 and 3 in the file.
    EXPECT_EQ(static_cast<TransformFrame*>(foot[0])->getZOrder(), 0);
    EXPECT_EQ(static_cast<TransformFrame*>(foot[1])->getZOrder(), 2);
    // The hip's first pose is its origin; the second frame moves 10 to the right.
    TransformTimeline* hip = walk->getTimeline("hip");
    EXPECT_EQ(hip->getOriginTransform().x, 0);
    EXPECT_EQ(static_cast<TransformFrame*>(hip->getFrameList()[1])->getTransform().x, 10);
    // The leg turns 30 degrees clockwise in the file, i.e. a negative skew.
    TransformTimeline* leg = walk->getTimeline("leg");
    // 30 degrees are 30 * pi / 180 = 0.5235988 rad, negated on reading.
    EXPECT_NEAR(static_cast<TransformFrame*>(leg->getFrameList()[1])->getTransform().skewX, -0.5235988f, 1e-5);
    EXPECT_NE(parsed.data->getArmatureData("gear"), nullptr);
}
