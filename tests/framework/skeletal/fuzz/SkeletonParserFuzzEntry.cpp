// libFuzzer entry for skeleton documents: parses the bytes as JSON, then as a
// skeleton, builds every armature it holds (without images) and plays each of
// its clips for a few ticks; a bone or slot value that is not finite after a
// tick is a crash. The replay test runs the seed corpus through it.

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/factorys/NodeFactory.h"
#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/objects/TextureAtlasData.h"
#include "skeletal/parsers/JSONDataParser.h"

#include "pf/base/AutoreleasePool.h"

#include <json/json.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

bool finite(const skeletal::SkelTransform& t)
{
    return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.skewX) && std::isfinite(t.skewY) &&
           std::isfinite(t.scaleX) && std::isfinite(t.scaleY);
}

bool finite(const pf::AffineTransform& m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool finite(skeletal::SkelObject& object)
{
    return finite(object.getGlobal()) && finite(object.getOrigin()) && finite(object.getOffset()) &&
           finite(object.getTween()) && finite(object.getGlobalTransformMatrix());
}

// Poses reach the sprites' transforms: anything not finite is a fault.
void requireFinitePoses(skeletal::Armature* armature, const std::string& clip)
{
    for (skeletal::Bone* bone : armature->getBones()) {
        if (finite(*bone) && std::isfinite(bone->getTweenPivot().x) && std::isfinite(bone->getTweenPivot().y))
            continue;
        std::fprintf(stderr, "clip \"%s\": bone \"%s\" has a value that is not finite\n", clip.c_str(),
                     bone->getName().c_str());
        std::abort();
    }
    for (skeletal::Slot* slot : armature->getSlots()) {
        if (finite(*slot) && std::isfinite(slot->getZOrder())) continue;
        std::fprintf(stderr, "clip \"%s\": slot \"%s\" has a value that is not finite\n", clip.c_str(),
                     slot->getName().c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* text = reinterpret_cast<const char*>(data);
    try {
        if (!reader->parse(text, text + size, &root, &errors)) return 0;
    } catch (const std::exception&) {
        // Nesting beyond the reader's stack limit.
        return 0;
    }
    if (root.isNull()) return 0;

    auto* atlas = new skeletal::TextureAtlasData();
    skeletal::JSONDataParser::parseTextureAtlasData(root, 1.0f, atlas);
    atlas->release();

    skeletal::SkeletonData* skeleton = skeletal::JSONDataParser::parseSkeletonData(root);
    if (!skeleton) return 0;
    {
        skeletal::NodeFactory factory;
        factory.addSkeletonData(skeleton, "fuzz");
        for (skeletal::ArmatureData* armatureData : skeleton->getArmatureDataList()) {
            skeletal::Armature* armature = nullptr;
            try {
                armature = factory.buildArmature(armatureData->getName().c_str(), nullptr, "fuzz");
            } catch (const std::invalid_argument&) {
                continue; // no skin
            }
            if (!armature) continue;
            for (const std::string& clip : armature->getAnimation()->getAnimationList()) {
                armature->getAnimation()->gotoAndPlay(clip);
                for (int tick = 0; tick < 4; ++tick) {
                    armature->advanceTime(1.0f / 7.0f);
                    requireFinitePoses(armature, clip);
                }
            }
        }
        // Armatures point into the factory's data: they go first.
        pf::AutoreleasePool::shared().drain();
    }
    skeleton->release();
    skeletal::AnimationState::clear();
    return 0;
}
