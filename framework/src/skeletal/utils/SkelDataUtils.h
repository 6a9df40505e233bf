#pragma once
// Converts a parsed armature from the file's skeleton space into the runtime's
// form: bones relative to their parents, every clip given a timeline for every
// bone, and frames stored as offsets from their timeline's first pose.

namespace skeletal {

class AnimationData;
class ArmatureData;
class SkelTransform;
class TransformTimeline;

class SkelDataUtils {
public:
    static void transformArmatureData(ArmatureData* armatureData);
    static void transformArmatureDataAnimations(ArmatureData* armatureData);
    static void transformAnimationData(AnimationData* animationData, ArmatureData* armatureData);
    static void addHideTimeline(AnimationData* animationData, ArmatureData* armatureData);
    // Skeleton-space pose of a timeline at a time (seconds); out is left alone
    // when no frame covers the time.
    static void getTimelineTransform(TransformTimeline* timeline, double position, SkelTransform& out);
};

} // namespace skeletal
