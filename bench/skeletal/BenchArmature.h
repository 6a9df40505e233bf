#pragma once
// The skeleton benchmark's armature, which the host benchmark measures as the
// baseline of the hero's: 30 bones in a tree five levels deep, one slot each,
// and two clips mixing (a full-weight walk on layer 0 under a half-weight wave
// on layer 1), settled past their fade-ins.

#include "skeletal/Armature.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/factorys/NodeFactory.h"
#include "skeletal/factorys/NodeTextureAtlas.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/parsers/JSONDataParser.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/platform/FileUtils.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <optional>
#include <string>

namespace benchskel {

constexpr int kBones = 30;
constexpr float kTick = 1.0f / 60.0f;

// Bone i hangs under bone (i - 1) / 2; each bone's name is the prefix and its
// number, so a longer prefix makes every name lookup dearer.
inline std::string skeletonDocument(const std::string& prefix = "b")
{
    static const char* const images[] = {"body.png", "body_alt.png", "shoe.png", "wheel.png"};
    std::string bones, slots, walk, wave;
    for (int i = 0; i < kBones; ++i) {
        std::string name = "\"" + prefix + std::to_string(i) + "\"";
        std::string parent = i == 0 ? "" : ", \"parent\": \"" + prefix + std::to_string((i - 1) / 2) + "\"";
        std::string x = std::to_string(i * 3);
        bones += std::string(i ? "," : "") + "{\"name\": " + name + parent + ", \"transform\": {\"x\": " + x +
                 ", \"y\": 0, \"scX\": 1, \"scY\": 1}}";
        slots += std::string(i ? "," : "") + "{\"name\": " + name + ", \"parent\": " + name +
                 ", \"z\": " + std::to_string(i) + ", \"display\": [{\"name\": \"" + images[i % 4] +
                 "\", \"type\": \"image\", \"transform\": {\"scX\": 1, \"scY\": 1, \"pX\": 8, \"pY\": 8}}]}";
        auto frame = [&](int duration, float skew, float dx, const char* easing) {
            return "{\"duration\": " + std::to_string(duration) + ", \"tweenEasing\": " + easing +
                   ", \"transform\": {\"x\": " + std::to_string(i * 3 + dx) +
                   ", \"y\": 0, \"skX\": " + std::to_string(skew) + ", \"skY\": " + std::to_string(skew) +
                   ", \"scX\": 1, \"scY\": 1}}";
        };
        walk += std::string(i ? "," : "") + "{\"name\": " + name + ", \"frame\": [" + frame(8, 0, 0, "0") + "," +
                frame(8, 20, 2, "2") + "," + frame(8, -20, -2, "-1") + "]}";
        wave += std::string(i ? "," : "") + "{\"name\": " + name + ", \"frame\": [" + frame(12, 10, 1, "1") + "," +
                frame(12, -10, 0, "0.5") + "]}";
    }
    return "{\"name\": \"bench\", \"version\": 2.3, \"frameRate\": 24, \"armature\": [{\"name\": \"bench\", \"bone\": "
           "[" +
           bones + "], \"skin\": [{\"name\": \"default\", \"slot\": [" + slots +
           "]}], \"animation\": [{\"name\": \"walk\", \"duration\": 24, \"loop\": 0, \"timeline\": [" + walk +
           "]}, {\"name\": \"wave\", \"duration\": 24, \"loop\": 0, \"timeline\": [" + wave + "]}]}]}";
}

// The factory, its atlas and data, and one armature built from them. The
// resource root is the skeleton fixtures' while the atlas loads, then back.
class BenchArmature {
public:
    explicit BenchArmature(const std::string& prefix = "b")
    {
        pf::FileUtils* files = pf::FileUtils::shared();
        const std::string root = files->getResourceRoot();
        files->setResourceRoot(std::string(BIM_SOURCE_DIR) + "/content/skeletons");
        auto* atlas = new skeletal::NodeTextureAtlas("bench");
        atlas->addSpriteFramesFromFile("sample.plist");
        factory.addTextureAtlas(atlas);
        atlas->release();
        files->setResourceRoot(root);

        Json::Value document;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader().parse(skeletonDocument(prefix), document);
#pragma GCC diagnostic pop
        skeletal::SkeletonData* data = skeletal::JSONDataParser::parseSkeletonData(document);
        if (!data) return;
        factory.addSkeletonData(data);
        data->release();
        armature = factory.buildArmature("bench");
        if (armature) armature->retain();
    }

    ~BenchArmature()
    {
        if (armature) armature->release();
        pf::AutoreleasePool::shared().drain();
        skeletal::AnimationState::clear();
    }

    BenchArmature(const BenchArmature&) = delete;
    BenchArmature& operator=(const BenchArmature&) = delete;

    // Both clips playing, past their fade-ins.
    void playTwoClips()
    {
        skeletal::Animation* animation = armature->getAnimation();
        animation->gotoAndPlay("walk", 0.2f, -1, std::nullopt, 0);
        skeletal::AnimationState* wave = animation->gotoAndPlay("wave", 0.2f, -1, std::nullopt, 1);
        wave->setWeight(0.5f);
        for (int i = 0; i < 120; ++i)
            armature->advanceTime(kTick);
        pf::AutoreleasePool::shared().drain();
    }

    skeletal::NodeFactory factory;
    // Null when the document was rejected.
    skeletal::Armature* armature = nullptr;
};

} // namespace benchskel
