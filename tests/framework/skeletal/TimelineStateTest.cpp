/*
 * Checks how a timeline state turns key frames into a bone's pose over time, covering easing,
 * snapping, looping, hidden frames, offset, scale and blending. The fixture writes a small
 * skeleton document as JSON, loads it through the factory, builds an armature and starts a clip
 * without a fade. Tests then step the armature with advanceTime and read the pose back from the
 * bone or its timeline state. The documents run at 24 ticks a second, so a key of 12 ticks lasts
 * half a second. Two tests compare a clip of many timelines bit for bit with clips that hold one
 * timeline each, to show that work shared between timelines never changes a result.
 */
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/animation/TimelineState.h"
#include "skeletal/utils/TransformUtil.h"

#include "pf/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace skeletal;

// Easing 1 is a sine ease-out, sin(0.5 * pi / 2) = 0.7071, and -1 is the matching ease-in, 1 -
// 0.7071 = 0.2929. Easing 2 is a cosine ease in and out, (1 - cos(0.25 * pi)) / 2 = 0.1464.
// Fractions mix the curve with the linear value: 0.5 gives 0.6036, midway between 0.5 and 0.7071.
TEST(TimelineState, EaseValuesWithSinglePrecisionPi)
{
    const struct {
        double value;
        float easing;
        double expected;
    } cases[] = {
        {0.5, 1.0f, 0.70710680}, {0.5, -1.0f, 0.29289323}, {0.25, 2.0f, 0.14644662},
        {0.5, 0.5f, 0.60355340}, {0.3, 0.0f, 0.3},         {1.0, 2.0f, 1.0},
    };
    for (const auto& c : cases) {
        // The tolerance is tight enough to tell the two precisions of pi apart. With
        // double-precision pi the first case would give 0.70710678, about 2e-8 from the expected
        // 0.70710680 and so a failure.
        EXPECT_NEAR(TimelineState::getEaseValue(c.value, c.easing), c.expected, 5e-9) << c.value << " " << c.easing;
    }
    EXPECT_EQ(TimelineState::PI, 3.14159274f);
}

namespace {

// Holds the JSON builders and playback helpers. The helpers that return a value use EXPECT because
// the fatal ASSERT macros of gtest compile only in functions returning void.
class TimelineTween : public skeltest::SkeletalFixture {
protected:
    // One bone moving from x 0 to x 10 over the first half second and back.
    Armature* build(const std::string& easing, const std::string& extraTimeline = "", int loop = 0,
                    const std::string& secondFrame = "")
    {
        // The easing is pasted in as raw JSON, so callers may pass null as well as a number. The
        // secondFrame text lands in the middle of an object and must therefore begin with a comma,
        // as must extraTimeline below.
        std::string frames = R"([{"duration": 12, "tweenEasing": )" + easing +
                             R"(, "transform": {"x": 0, "scX": 1, "scY": 1}},
                               {"duration": 12, "tweenEasing": )" +
                             easing + secondFrame + R"(, "transform": {"x": 10, "scX": 1, "scY": 1}}])";
        std::string text = skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{}], "animation": [
            {"name": "c", "duration": 24, "loop": )" + std::to_string(loop) +
                                              R"(, "timeline": [{"name": "b")" + extraTimeline +
                                              R"(, "frame": )" + frames + "}]}]}");
        EXPECT_NE(load(text), nullptr);
        Armature* armature = factory.buildArmature("a");
        EXPECT_NE(armature, nullptr);
        // The loop count is passed as nullopt, which leaves the count written in the document in
        // force; the finite clip test depends on that.
        armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::SAME_LAYER_AND_GROUP, true,
                                              false, false);
        return armature;
    }

    // Armature "a" with the given bones, the clip "all" of the given
    // timelines and the further clips given (each with its own timelines).
    skeletal::SkeletonData* loadWholeAndAlone(const std::string& bones, const std::string& all, const std::string& alone)
    {
        // The further clips follow the first inside the same array, so their text must begin with
        // a comma.
        return load(skeltest::document(R"({"name": "a", "bone": [)" + bones +
                                       R"(], "skin": [{}], "animation": [{"name": "all", "duration": 24,
                                           "timeline": [)" + all + "]}" + alone + "]}"));
    }

    // A new armature "a" playing the clip at once, without a fade.
    Armature* playClip(const std::string& clip)
    {
        Armature* armature = factory.buildArmature("a");
        EXPECT_NE(armature, nullptr);
        armature->getAnimation()->gotoAndPlay(clip, 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
        return armature;
    }

    // The time is a step added to what has already been played, not a position in the clip.
    float xAt(Armature* armature, float seconds)
    {
        armature->advanceTime(seconds);
        return armature->getBone("b")->getGlobal().x;
    }
};

} // namespace

TEST_F(TimelineTween, PoseAtChosenTimes)
{
    const struct {
        const char* easing;
        const char* timeline;
        float times[3];
        float xs[3];
    } cases[] = {
        // Linear both ways: up to 10 at half a second, back down after.
        {"0", "", {0.25f, 0.25f, 0.25f}, {5, 10, 5}},
        // Both easings absent: frames snap.
        {"null", "", {0.25f, 0.25f, 0.25f}, {0, 0, 10}},
        // Sine ease-out.
        {"1", "", {0.25f, 0.25f, 0.25f}, {7.0710678f, 10, 2.9289322f}},
        // Half a loop ahead of the clip.
        {"0", R"(, "offset": 0.5)", {0.0f, 0.25f, 0.25f}, {10, 5, 0}},
    };
    for (const auto& c : cases) {
        Armature* armature = build(c.easing, c.timeline);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(xAt(armature, c.times[i]), c.xs[i], 1e-4) << c.easing << c.timeline << " step " << i;
        }
        // The data must outlive its armature: let the pooled armature go first.
        pf::AutoreleasePool::shared().drain();
        // The next case loads its own document, so this one is taken out of the factory first.
        factory.removeSkeletonData("doc");
    }
}

TEST_F(TimelineTween, HiddenFrameIsNeitherTweenedNorBlended)
{
    Armature* armature = build("0", "", 0, R"(, "displayIndex": -1)");
    EXPECT_FLOAT_EQ(xAt(armature, 0.25f), 0);
    EXPECT_FLOAT_EQ(xAt(armature, 0.5f), 0);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getTween().x, 0);
}

TEST_F(TimelineTween, FiniteClipHoldsItsLastFrame)
{
    // Reaching the last frame in the last loop stops the timeline on that pose.
    Armature* armature = build("0", "", 1);
    // The steps add up to 0.4, 0.75 and 1.25 seconds. The first is still on the way up, 0.4 / 0.5
    // * 10 = 8. A looping clip would be back at 5 by 0.75 seconds, but the only loop of this one
    // ends on its last key.
    EXPECT_NEAR(xAt(armature, 0.4f), 8, 1e-4);
    EXPECT_NEAR(xAt(armature, 0.35f), 10, 1e-4);
    EXPECT_NEAR(xAt(armature, 0.5f), 10, 1e-4);
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
}

// The two keys lie 340 degrees apart one way and 20 the other. The short way puts the midpoint at
// a half turn, where plain interpolation between -170 and 170 would pass through 0.
TEST_F(TimelineTween, SkewAcrossTheHalfTurnTakesTheShortWay)
{
    ASSERT_NE(load(skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{}], "animation": [
        {"name": "c", "duration": 24, "timeline": [{"name": "b", "frame": [
            {"duration": 12, "transform": {"skX": -170, "skY": -170, "scX": 1, "scY": 1}},
            {"duration": 12, "transform": {"skX": 170, "skY": 170, "scX": 1, "scY": 1}}]}]}]})")),
              nullptr);
    Armature* armature = factory.buildArmature("a");
    armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
    const float quarterTurnSteps[] = {0.25f, 0.5f, 0.75f};
    const float expectedDegrees[] = {180, 190, 180};
    float elapsed = 0;
    for (int i = 0; i < 3; ++i) {
        // The table holds absolute times, so the time already played is subtracted to get the
        // step.
        armature->advanceTime(quarterTurnSteps[i] - elapsed);
        elapsed = quarterTurnSteps[i];
        float degrees = armature->getBone("b")->getGlobal().skewX / 0.017453292f;
        // Angles a full turn apart are the same pose. Adding two turns first makes the remainder
        // non-negative, so -180 and 180 both come out as 180.
        EXPECT_NEAR(std::fmod(degrees + 720.0f, 360.0f), std::fmod(expectedDegrees[i], 360.0f), 0.01f) << i;
    }
}

TEST_F(TimelineTween, TimelinesOfOneClipKeepTheirOwnOffsetAndScale)
{
    // The same keys on three bones: one plain, one half a loop ahead, one at half speed.
    const std::string frames = R"([{"duration": 12, "tweenEasing": 0, "transform": {"x": 0, "scX": 1, "scY": 1}},
                                    {"duration": 12, "tweenEasing": 0, "transform": {"x": 10, "scX": 1, "scY": 1}}])";
    ASSERT_NE(load(skeltest::document(R"({"name": "a", "bone": [{"name": "p"}, {"name": "o"}, {"name": "s"}],
        "skin": [{}], "animation": [{"name": "c", "duration": 24, "timeline": [
            {"name": "p", "frame": )" + frames + R"(}, {"name": "o", "offset": 0.5, "frame": )" + frames +
                                      R"(}, {"name": "s", "scale": 2, "frame": )" + frames + "}]}]}")),
              nullptr);
    Armature* armature = factory.buildArmature("a");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
    // Rows are quarter-second ticks and columns are the bones p, o and s. At 0.75 seconds p is
    // halfway back down at 5, o has wrapped round to 1.25 loops and is rising through 5, and s has
    // covered only 0.375 of its loop, which is 0.75 of its first key, or 7.5.
    const float expected[][3] = {{5, 5, 2.5f}, {10, 0, 5}, {5, 5, 7.5f}};
    for (const auto& xs : expected) {
        armature->advanceTime(0.25f);
        EXPECT_NEAR(armature->getBone("p")->getGlobal().x, xs[0], 1e-4);
        EXPECT_NEAR(armature->getBone("o")->getGlobal().x, xs[1], 1e-4);
        EXPECT_NEAR(armature->getBone("s")->getGlobal().x, xs[2], 1e-4);
    }
}

TEST(TimelineStatePool, ReturningTwiceKeepsOneEntryAndABorrowedStateGoesBack)
{
    // The pool is static, so states left by earlier tests would upset the counts below.
    TimelineState::clear();
    TimelineState* first = TimelineState::borrowObject();
    TimelineState* second = TimelineState::borrowObject();
    TimelineState::returnObject(first);
    TimelineState::returnObject(first);
    // A second entry for the same state would let two later borrowers receive one object and
    // overwrite each other.
    EXPECT_EQ(TimelineState::_pool.size(), 1u);
    // Borrowing has to undo whatever marks the state as returned, or the next return would be
    // ignored and the state lost to the pool.
    EXPECT_EQ(TimelineState::borrowObject(), first);
    // Borrowed again, it may be returned again.
    TimelineState::returnObject(first);
    TimelineState::returnObject(second);
    EXPECT_EQ(TimelineState::_pool.size(), 2u);
    TimelineState::clear();
    EXPECT_TRUE(TimelineState::_pool.empty());
}

TEST_F(TimelineTween, ABlendFlagChangedWithinAFrameTakesItsStartAgain)
{
    // The tween starts from the frame's values, plus the timeline's origin
    // (its first key, x 4 here) under blend. Those start values are taken
    // when the frame is reached, so a flag changed within the frame must
    // take them again.
    ASSERT_NE(load(skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{}], "animation": [
        {"name": "c", "duration": 24, "timeline": [{"name": "b", "frame": [
            {"duration": 24, "tweenEasing": 0, "transform": {"x": 4, "scX": 1, "scY": 1}},
            {"duration": 24, "tweenEasing": 0, "transform": {"x": 14, "scX": 1, "scY": 1}}]}]}]})")),
              nullptr);
    Armature* armature = factory.buildArmature("a");
    ASSERT_NE(armature, nullptr);
    AnimationState* state =
        armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
    ASSERT_NE(state, nullptr);
    TimelineState* timeline = state->getTimelineState("b");
    ASSERT_NE(timeline, nullptr);
    const struct {
        bool blend;
        // Key values are held relative to the first key, so the tween runs from 0 to 10 over one
        // second, and all three steps stay inside that key. With blend the origin is added, 4 +
        // 2.5 = 6.5 and 4 + 7.5 = 11.5; without it the middle step is plain 5. A start kept from
        // the first step would give 9 there.
        float x;
    } steps[] = {{true, 6.5f}, {false, 5}, {true, 11.5f}};
    for (const auto& step : steps) {
        state->setBlend(step.blend);
        armature->advanceTime(0.25f);
        EXPECT_NEAR(timeline->getTransform().x, step.x, 1e-4) << step.blend;
    }
}

TEST_F(TimelineTween, ABonesPoseIsTheSameWhateverElseItsClipAnimates)
{
    // Timelines of one clip that share their frame times share their tween
    // factor within a tick; neighbours in name order differing in one thing
    // each (easing, offset, scale, frame times) must still get their own.
    // Each bone's pose in the whole clip against the clip of its timeline alone.
    auto frames = [](int first, int count, const char* easing) {
        // Each of the count keys lasts the number of ticks given in first. Both uses fill the 24
        // ticks of the clip, as 2 * 12 and 3 * 8. The odd key gets 3 extra, so x runs 0, 13, 20
        // and the three-key timeline does not move at an even rate.
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += std::string(i ? "," : "") + R"({"duration": )" + std::to_string(first) + R"(, "tweenEasing": )" +
                   easing + R"(, "transform": {"x": )" + std::to_string(i * 10 + (i % 2) * 3) +
                   R"(, "skX": )" + std::to_string(i * 7) + R"(, "skY": )" + std::to_string(i * 7) +
                   R"(, "scX": 1, "scY": 1}})";
        }
        return out;
    };
    // The names fix the order. The two plain timelines at the start may share a factor, the next
    // four each differ in one thing, and the last is plain again, so a factor left behind by a
    // differing neighbour would show up there.
    const struct {
        const char* bone;
        std::string timeline;
    } timelines[] = {
        {"a_plain", R"("frame": [)" + frames(12, 2, "0") + "]"},
        {"b_plain", R"("frame": [)" + frames(12, 2, "0") + "]"},
        {"c_eased", R"("frame": [)" + frames(12, 2, "1") + "]"},
        {"d_offset", R"("offset": 0.25, "frame": [)" + frames(12, 2, "0") + "]"},
        {"e_scale", R"("scale": 2, "frame": [)" + frames(12, 2, "0") + "]"},
        {"f_frames", R"("frame": [)" + frames(8, 3, "0") + "]"},
        {"g_plain", R"("frame": [)" + frames(12, 2, "0") + "]"},
    };
    std::string bones, all, alone;
    for (const auto& t : timelines) {
        const std::string entry = R"({"name": ")" + std::string(t.bone) + R"(", )" + t.timeline + "}";
        bones += std::string(bones.empty() ? "" : ",") + R"({"name": ")" + t.bone + R"("})";
        all += std::string(all.empty() ? "" : ",") + entry;
        alone += R"(, {"name": ")" + std::string(t.bone) + R"(", "duration": 24, "timeline": [)" + entry + "]}";
    }
    ASSERT_NE(loadWholeAndAlone(bones, all, alone), nullptr);
    Armature* whole = playClip("all");
    std::vector<Armature*> single;
    for (const auto& t : timelines) single.push_back(playClip(t.bone));
    // Comparing bits is stricter than comparing floats, which would take 0 and -0 as equal.
    auto bits = [](float value) {
        std::uint32_t out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    };
    // Ninety ticks make 1.5 seconds, so the comparison runs on past the one-second length of the
    // clip.
    for (int tick = 0; tick < 90; ++tick) {
        whole->advanceTime(1.0f / 60.0f);
        for (std::size_t i = 0; i < single.size(); ++i) {
            // Both armatures must get the same sequence of steps, since rounding in the
            // accumulated time would otherwise differ and break the exact match.
            single[i]->advanceTime(1.0f / 60.0f);
            const SkelTransform& got = whole->getBone(timelines[i].bone)->getTween();
            const SkelTransform& want = single[i]->getBone(timelines[i].bone)->getTween();
            ASSERT_EQ(bits(got.x), bits(want.x)) << timelines[i].bone << " tick " << tick;
            ASSERT_EQ(bits(got.skewY), bits(want.skewY)) << timelines[i].bone << " tick " << tick;
        }
    }
}

TEST_F(TimelineTween, TimelinesPastTheKeysAStateNumbersGetTheirOwnTween)
{
    // Seventy timelines, each with its own offset, so no two share a tween
    // factor: those past the keys a state numbers share with none either.
    constexpr int kBones = 70;
    // Two-digit padding keeps the order by name the same as the order by number.
    auto name = [](int i) { return std::string("b") + (i < 10 ? "0" : "") + std::to_string(i); };
    auto entry = [&](int i) {
        // Offsets run from 0 to 0.69, all below one loop, so no two wrap onto the same position.
        return R"({"name": ")" + name(i) + R"(", "offset": )" + std::to_string(i * 0.01) +
               R"(, "frame": [{"duration": 12, "tweenEasing": 0, "transform": {"x": 0, "scX": 1, "scY": 1}},
                   {"duration": 12, "tweenEasing": 0, "transform": {"x": 10, "scX": 1, "scY": 1}}]})";
    };
    std::string bones, all, alone;
    for (int i = 0; i < kBones; ++i) {
        bones += std::string(i ? "," : "") + R"({"name": ")" + name(i) + R"("})";
        all += std::string(i ? "," : "") + entry(i);
        // Only the last eight bones, 62 to 69, get a clip of their own, as those are the ones
        // compared.
        if (i >= kBones - 8)
            alone += R"(, {"name": ")" + name(i) + R"(", "duration": 24, "timeline": [)" + entry(i) + "]}";
    }
    ASSERT_NE(loadWholeAndAlone(bones, all, alone), nullptr);
    Armature* whole = playClip("all");
    std::vector<Armature*> single;
    for (int i = kBones - 8; i < kBones; ++i) single.push_back(playClip(name(i)));
    for (int tick = 0; tick < 40; ++tick) {
        whole->advanceTime(1.0f / 60.0f);
        for (std::size_t k = 0; k < single.size(); ++k) {
            single[k]->advanceTime(1.0f / 60.0f);
            // The single armatures are counted from 0, so k = 0 stands for bone b62.
            const std::string bone = name(kBones - 8 + static_cast<int>(k));
            const float got = whole->getBone(bone)->getTween().x;
            const float want = single[k]->getBone(bone)->getTween().x;
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << bone << " tick " << tick;
        }
    }
}
