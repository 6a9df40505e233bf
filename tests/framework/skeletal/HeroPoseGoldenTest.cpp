// The game's hero, played for a few hundred ticks through the clip switches,
// cross-fades, layers, pauses and time scales a run makes, against a golden
// of every bone's and slot's pose, matrix and drawn state after each tick:
// the per-tick path may be rearranged for speed, never give other floats.
// BIM_WRITE_GOLDEN=1 rewrites the golden from the code as it is.
#include "support/EventRecorder.h"
#include "support/SkeletalFixture.h"
#include "support/TempDir.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/events/AnimationEvent.h"
#include "skeletal/factorys/NodeTextureAtlas.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/parsers/JSONDataParser.h"

#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace skeletal;

namespace {

// Builds the hero armature from the game's own assets, drives it with a script keyed by tick, and
// boils its state after each tick down to one 64-bit hash. Each tick runs its scripted action, if
// it has one, then advances time, then takes the digest, so an action shows in the hash of its own
// tick. The hashes are either written out as the golden or compared with it in order. Events reach
// the hash through a recorder that the digest empties, so an event counts towards one tick only.
constexpr float kTick = 1.0f / 60.0f;
constexpr int kTicks = 600;

std::string goldenPath()
{
    return bimtest::sourceDir() + "/tests/framework/skeletal/golden/hero_poses.txt";
}

// FNV-1a over the exact bits of what is fed in.
class Digest {
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The byte goes in before the multiply. Swapping the two steps gives another hash and
            // would invalidate every line of the golden.
            m_value ^= p[i];
            m_value *= 1099511628211ull;
        }
    }
    // Hashes the bit pattern and not the value, so 0.0f and -0.0f differ here although they
    // compare equal.
    void number(float v) { bytes(&v, sizeof v); }
    void number(int v) { bytes(&v, sizeof v); }
    void transform(const SkelTransform& t)
    {
        // Copying the fields to an array makes the hash depend on this order alone, not on the
        // layout or padding of the struct.
        const float v[6] = {t.x, t.y, t.skewX, t.skewY, t.scaleX, t.scaleY};
        bytes(v, sizeof v);
    }
    void matrix(const pf::AffineTransform& m)
    {
        const float v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        bytes(v, sizeof v);
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

class HeroPoses : public skeltest::SkeletalFixture {
protected:
    // Registers atlas and skeleton under the one name "player", then builds the armature from
    // them. The ASSERTs stop the setup at the first asset that fails to load.
    void SetUp() override
    {
        const std::string folder = bimtest::sourceDir() + "/content/assets/data/hd";
        pf::FileUtils::shared()->setResourceRoot(folder);
        auto* atlas = new NodeTextureAtlas("player");
        ASSERT_NE(atlas->addSpriteFramesFromFile("player.plist"), nullptr);
        factory.addTextureAtlas(atlas, "player");
        // Gives up the reference that came with new; from here on the factory's own reference
        // keeps the atlas alive. The skeleton data below is handled the same way.
        atlas->release();
        Json::Value value;
        ASSERT_TRUE(NodeFactory::getJsonData("player.json", value));
        SkeletonData* data = JSONDataParser::parseSkeletonData(value);
        ASSERT_NE(data, nullptr);
        factory.addSkeletonData(data, "player");
        data->release();
        armature = factory.buildArmature("bim");
        ASSERT_NE(armature, nullptr);
        // The recorded names go into the digest, so an event that is lost, added, reordered or
        // moved to another tick breaks the golden just as a wrong pose does.
        recorder.listen(armature, {AnimationEvent::START, AnimationEvent::COMPLETE, AnimationEvent::LOOP_COMPLETE,
                                   AnimationEvent::FADE_IN_COMPLETE, AnimationEvent::FADE_OUT_COMPLETE});
    }

    // The game's call for every clip it plays.
    AnimationState* play(const char* clip)
    {
        return armature->getAnimation()->gotoAndPlay(clip, -1.0f, -1.0f, std::nullopt, 0, "",
                                                     Animation::SAME_LAYER_AND_GROUP, true, true, true);
    }

    // Hashes all bones, then all slots, in the armature's own order, so a changed order alters the
    // hash even when each pose is the same. It also clears the recorded events: a second call
    // within one tick would give another value if there were events.
    std::uint64_t digest()
    {
        Digest d;
        for (const Bone* bone : armature->getBones()) {
            d.transform(bone->getGlobal());
            d.matrix(bone->getGlobalTransformMatrix());
            d.transform(bone->getTween());
            // The cast is there only to call the getter on a const bone; the pivot is read and not
            // changed.
            const Point& pivot = const_cast<Bone*>(bone)->getTweenPivot();
            d.number(pivot.x);
            d.number(pivot.y);
            d.number(bone->isColorChanged() ? 1 : 0);
        }
        const std::vector<pf::Node*>& drawn = armature->getDisplay()->getChildren();
        for (Slot* slot : armature->getSlots()) {
            d.transform(slot->getGlobal());
            d.matrix(slot->getGlobalTransformMatrix());
            d.number(slot->getZOrder());
            d.number(slot->getDisplayIndex());
            d.number(slot->isDisplayOnStage() ? 1 : 0);
            auto* sprite = dynamic_cast<pf::Sprite*>(slot->getDisplay());
            if (!sprite) {
                // Marks a slot that shows nothing or something other than a sprite; a null display
                // ends up here too, since the cast passes null through. The sprite fields are then
                // skipped.
                d.number(-1);
                continue;
            }
            const auto at = std::find(drawn.begin(), drawn.end(), sprite);
            // The sprite's place among the children is its draw order. A sprite that is not a
            // child gets the child count, one past the last valid place.
            d.number(static_cast<int>(at - drawn.begin()));
            d.number(sprite->isVisible() ? 1 : 0);
            d.number(static_cast<int>(sprite->getOpacity()));
            const pf::Color3B& colour = sprite->getColor();
            // Packs the three bytes into one int without overlap: (255, 128, 0) gives 16711680 +
            // 32768 + 0 = 16744448.
            d.number(colour.r * 65536 + colour.g * 256 + colour.b);
            d.matrix(sprite->nodeToParentTransform());
            if (pf::SpriteFrame* frame = sprite->displayFrame()) {
                const pf::Rect& rect = frame->getRectInPixels();
                d.number(rect.origin.x);
                d.number(rect.origin.y);
            }
        }
        for (const std::string& name : recorder.names) d.bytes(name.data(), name.size());
        recorder.names.clear();
        return d.value();
    }

    Armature* armature = nullptr;
    skeltest::EventRecorder recorder;
};

TEST_F(HeroPoses, EveryTickMatchesTheGolden)
{
    // A hero asset with bones or slots added or removed fails here with a clear count and not as
    // an unexplained hash mismatch.
    ASSERT_EQ(armature->getBones().size(), 81u);
    ASSERT_EQ(armature->getSlots().size(), 81u);
    Animation* animation = armature->getAnimation();

    // What happens before each tick's advance; ticks not listed just advance.
    std::map<int, std::function<void()>> script;
    script[0] = [&] { play("run"); };
    script[40] = [&] { play("jump0"); };  // plays once, then holds its last frame
    script[90] = [&] { play("jump1"); };
    script[100] = [&] { play("jump3"); }; // mid-fade of the last switch
    script[130] = [&] { play("run"); };
    script[170] = [&] { play("slide"); };
    script[200] = [&] {
        animation->gotoAndPlay("run", 0.3f, -1.0f, std::nullopt, 0, "", Animation::SAME_LAYER, true, true, false);
    };
    script[210] = [&] { play("block"); }; // over a cross-fade still running
    // Puts a second clip on layer 1 at half weight while layer 0 goes on, so that blending across
    // layers is hashed too. The weight is set only if a state comes back.
    script[240] = [&] {
        if (AnimationState* top = animation->gotoAndPlay("wait", 0.2f, -1.0f, std::nullopt, 1, "top",
                                                         Animation::SAME_LAYER_AND_GROUP, true, true, false))
            top->setWeight(0.5f);
    };
    // Hides one bone for 20 ticks, 300 to 319, while the clip keeps running.
    script[300] = [&] { armature->getBone("body")->setVisible(false); };
    script[320] = [&] { armature->getBone("body")->setVisible(true); };
    script[330] = [&] { animation->stop(); };
    script[345] = [&] { animation->play(); };
    script[360] = [&] { animation->play(); }; // restarts the last clip with a cross-fade
    // Half speed lasts for ticks 380 to 419, so these 40 ticks carry the clip about as far as 20
    // normal ones.
    script[380] = [&] { animation->setTimeScale(0.5f); };
    script[420] = [&] { animation->setTimeScale(1.0f); };
    script[430] = [&] {
        animation->gotoAndPlay("pic", -1.0f, 0.5f, std::nullopt, 0, "", Animation::SAME_LAYER_AND_GROUP, true, true,
                               true);
    };
    script[470] = [&] {
        animation->gotoAndPlay("ange", -1.0f, -1.0f, -1, 0, "", Animation::SAME_LAYER_AND_GROUP, true, true, true);
    };
    // The only scripted call that passes ALL, and the only gotoAndPlay that leaves the last three
    // flags at their defaults.
    script[560] = [&] { animation->gotoAndPlay("champ", 0.1f, -1.0f, std::nullopt, 0, "", Animation::ALL); };

    std::vector<std::uint64_t> seen;
    for (int tick = 0; tick < kTicks; ++tick) {
        auto it = script.find(tick);
        if (it != script.end()) it->second();
        // A repeated pose, a skipped frame and a still one among the steady ticks.
        float seconds = kTick;
        if (tick == 250) seconds = 0.0f;
        // 0.1 s is six ticks' worth of time in a single step.
        if (tick == 280) seconds = 0.1f;
        armature->advanceTime(seconds);
        seen.push_back(digest());
    }

    if (std::getenv("BIM_WRITE_GOLDEN")) {
        std::ofstream out(goldenPath());
        // One line per tick: the tick in decimal, then its hash in hex. Going back to std::dec
        // matters, because the next tick number is read as decimal.
        for (int tick = 0; tick < kTicks; ++tick)
            out << tick << ' ' << std::hex << seen[static_cast<std::size_t>(tick)] << std::dec << '\n';
        // Leaves the test here, so a run that writes the golden is reported as skipped and not as
        // a passed comparison.
        GTEST_SKIP() << "golden written to " << goldenPath();
    }

    std::ifstream in(goldenPath());
    ASSERT_TRUE(in) << goldenPath();
    std::vector<std::uint64_t> golden;
    // Read only to step past it; a hash is matched to its tick by its place in the file.
    int tick = 0;
    std::string hex;
    while (in >> tick >> hex) golden.push_back(std::strtoull(hex.c_str(), nullptr, 16));
    // Must come before the loop, which indexes golden by the positions of seen.
    ASSERT_EQ(golden.size(), seen.size());
    // Stops at the first difference: later poses build on earlier ones, so the first bad tick is
    // the useful one.
    for (std::size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], golden[i]) << "first pose off the golden after tick " << i;
}

} // namespace
