#pragma once
// Turns a skeleton document of format version 2.3, already read into a JSON
// tree, into skeleton data ready for the factory; also reads texture-atlas
// documents. A document with the wrong version, no frame rate or a value of
// the wrong kind under a key that is always read gives no result and a log line.

#include <json/value.h>

namespace skeletal {

class AnimationData;
class ArmatureData;
class BoneData;
class DisplayData;
class Frame;
class Point;
class SkelTransform;
class SkeletonData;
class SkinData;
class SlotData;
class TextureAtlasData;
class Timeline;
class TransformTimeline;

class JSONDataParser {
public:
    using FrameParser = Frame* (*)(const Json::Value& value, unsigned frameRate);

    // Returns new skeleton data owned by the caller, or null.
    static SkeletonData* parseSkeletonData(const Json::Value& rawData);
    // Fills the atlas data; false (with a log line) when the document is malformed.
    static bool parseTextureAtlasData(const Json::Value& rawData, float scale, TextureAtlasData* atlasData);

    // Each returns a new object owned by the caller, or null on a malformed value.
    static ArmatureData* parseArmatureData(const Json::Value& value, SkeletonData* skeleton, unsigned frameRate);
    static BoneData* parseBoneData(const Json::Value& value);
    static SkinData* parseSkinData(const Json::Value& value, SkeletonData* skeleton);
    static SlotData* parseSlotData(const Json::Value& value, SkeletonData* skeleton);
    static DisplayData* parseDisplayData(const Json::Value& value, SkeletonData* skeleton);
    static AnimationData* parseAnimationData(const Json::Value& value, ArmatureData* armature, unsigned frameRate);
    static TransformTimeline* parseTransformTimeline(const Json::Value& value, double duration, unsigned frameRate);
    static Frame* parseMainFrame(const Json::Value& value, unsigned frameRate);
    static Frame* parseTransformFrame(const Json::Value& value, unsigned frameRate);

    // Each fills the object passed and returns false on a malformed value.
    static bool parseTimeline(const Json::Value& value, Timeline* timeline, FrameParser frameParser,
                              unsigned frameRate);
    static bool parseFrame(const Json::Value& value, Frame* frame, unsigned frameRate);
    static bool parseTransform(const Json::Value& value, SkelTransform& transform, Point& pivot);
};

} // namespace skeletal
