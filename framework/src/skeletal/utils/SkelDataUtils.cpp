/*
 * Turns the poses read from a document into relative ones: a bone against its parent, and a frame
 * against its bone and then against the first frame of its timeline. Bones have to be converted
 * first, because the frame conversion subtracts their transforms. Global poses are only read, and
 * results go into the separate transform fields. Z orders and pivots are changed in place instead,
 * so a flag on the timeline keeps them from being reduced twice.
 */
#include "skeletal/utils/SkelDataUtils.h"

#include "skeletal/animation/TimelineState.h"
#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/BoneData.h"
#include "skeletal/objects/SkinData.h"
#include "skeletal/objects/SlotData.h"
#include "skeletal/objects/TransformFrame.h"
#include "skeletal/objects/TransformTimeline.h"
#include "skeletal/utils/TransformUtil.h"

#include <cmath>
#include <limits>

namespace skeletal {

namespace {

// Float to int truncation that stays defined for values a bad file can produce.
int truncateToInt(float value)
{
    // Casting NaN or an out-of-range float to int is undefined behaviour, so these cases are
    // answered before the cast.
    if (std::isnan(value)) return 0;
    // The largest int rounds up to 2147483648 as a float, so >= is needed to catch that first
    // value that does not fit.
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float interpolate(float from, float to, double progress)
{
    float difference = to - from;
    return static_cast<float>(from + difference * progress);
}

} // namespace

void SkelDataUtils::transformArmatureData(ArmatureData* armatureData)
{
    const auto& bones = armatureData->getBoneDataList();
    // The walking order does not affect the result, since only the parents' global poses are read
    // and none is modified.
    for (auto it = bones.rbegin(); it != bones.rend(); ++it) {
        BoneData* bone = *it;
        if (bone->getParent().empty()) continue;
        BoneData* parent = armatureData->getBoneData(bone->getParent());
        if (!parent) continue;
        // Works on a copy, because this bone's own children still need its unmodified global pose.
        SkelTransform transform = bone->getGlobal();
        TransformUtil::transformPointWithParent(transform, parent->getGlobal());
        bone->setTransform(transform);
    }
}

void SkelDataUtils::transformArmatureDataAnimations(ArmatureData* armatureData)
{
    const auto& clips = armatureData->getAnimationDataList();
    for (auto it = clips.rbegin(); it != clips.rend(); ++it) transformAnimationData(*it, armatureData);
}

void SkelDataUtils::addHideTimeline(AnimationData* animationData, ArmatureData* armatureData)
{
    const auto& bones = armatureData->getBoneDataList();
    for (auto it = bones.rbegin(); it != bones.rend(); ++it) {
        const std::string& name = (*it)->getName();
        // The same shared timeline object is used for every bone that lacks one; existing
        // timelines are kept.
        if (!animationData->getTimeline(name)) animationData->addTimeline(TransformTimeline::HIDE_TIMELINE, name);
    }
}

void SkelDataUtils::transformAnimationData(AnimationData* animationData, ArmatureData* armatureData)
{
    SkinData* skin = armatureData->getSkinData(nullptr);
    const auto& bones = armatureData->getBoneDataList();
    for (auto it = bones.rbegin(); it != bones.rend(); ++it) {
        BoneData* bone = *it;
        TransformTimeline* timeline = animationData->getTimeline(bone->getName());
        if (!timeline) continue;

        SlotData* slot = nullptr;
        if (skin) {
            // The first slot attached to the bone wins. Without a slot, the frames keep the z
            // orders they were read with.
            for (SlotData* candidate : skin->getSlotDataList()) {
                if (candidate->getParent() == bone->getName()) {
                    slot = candidate;
                    break;
                }
            }
        }
        TransformTimeline* parentTimeline =
            bone->getParent().empty() ? nullptr : animationData->getTimeline(bone->getParent());

        const SkelTransform& boneTransform = bone->getTransform();
        bool haveOrigin = false;
        TransformFrame* previous = nullptr;
        for (Frame* plainFrame : timeline->getFrameList()) {
            auto* frame = static_cast<TransformFrame*>(plainFrame);
            SkelTransform& transform = frame->getTransform();
            if (parentTimeline) {
                SkelTransform copy = frame->getGlobal();
                // The parent's frames may sit at other times, so its pose is sampled at this
                // frame's position. If no parent frame covers that time, parentPose keeps its
                // initial value.
                SkelTransform parentPose;
                getTimelineTransform(parentTimeline, frame->getPosition(), parentPose);
                TransformUtil::transformPointWithParent(copy, parentPose);
                transform = copy;
            } else {
                transform = frame->getGlobal();
            }

            // With a bone at x 10 and frames at 15 and 25, this leaves 5 and 15. The first becomes
            // the origin, so the stored values end as 0 and 10.
            transform.x -= boneTransform.x;
            transform.y -= boneTransform.y;
            transform.skewX -= boneTransform.skewX;
            transform.skewY -= boneTransform.skewY;
            transform.scaleX -= boneTransform.scaleX;
            transform.scaleY -= boneTransform.scaleY;

            if (!timeline->getTransformed() && slot) {
                // A missing z order counts as 0, so under a slot with z order 3 the frame is
                // stored as -3.
                if (!frame->getZOrder()) frame->setZOrder(0);
                frame->setZOrder(truncateToInt(static_cast<float>(*frame->getZOrder()) - slot->getZOrder()));
            }

            // The origin is captured from the first frame before anything is subtracted from it,
            // so that frame's own position, scale and pivot come out as zero.
            if (!haveOrigin) {
                haveOrigin = true;
                SkelTransform origin = transform;
                origin.skewX = TransformUtil::formatRadian(origin.skewX);
                origin.skewY = TransformUtil::formatRadian(origin.skewY);
                timeline->setOriginTransform(origin);
                timeline->setOriginPivot(frame->getPivot());
            }

            const SkelTransform& origin = timeline->getOriginTransform();
            transform.x -= origin.x;
            transform.y -= origin.y;
            transform.scaleX -= origin.scaleX;
            transform.scaleY -= origin.scaleY;
            transform.skewX = TransformUtil::formatRadian(transform.skewX - origin.skewX);
            transform.skewY = TransformUtil::formatRadian(transform.skewY - origin.skewY);

            if (!timeline->getTransformed()) {
                frame->getPivot().x -= timeline->getOriginPivot().x;
                frame->getPivot().y -= timeline->getOriginPivot().y;
            }

            if (previous) {
                SkelTransform& before = previous->getTransform();
                float difference = transform.skewX - before.skewX;
                // Turn counts are widened so an absurd value from a file cannot overflow.
                long long turns = previous->getTweenRotate();
                // The previous frame's turn count governs the way to this one. The angle must
                // grow, so a smaller one gets a full turn, and each count above 1 adds another:
                // from 1.0 to 0.5 with one turn gives about 6.783, with two about 13.066. The sign
                // test uses skewX alone, and both skews shift equally.
                if (turns > 0) {
                    if (difference < 0.0f) {
                        transform.skewX += TransformUtil::DOUBLE_PI;
                        transform.skewY += TransformUtil::DOUBLE_PI;
                    }
                    float extra = static_cast<float>(turns - 1) * TransformUtil::DOUBLE_PI;
                    transform.skewX += extra;
                    transform.skewY += extra;
                } else if (turns < 0) {
                    // Mirror case, where the angle must fall: from 0.5 to 1.0 with -1 gives about
                    // -5.283.
                    if (difference > 0.0f) {
                        transform.skewX -= TransformUtil::DOUBLE_PI;
                        transform.skewY -= TransformUtil::DOUBLE_PI;
                    }
                    float extra = static_cast<float>(turns + 1) * TransformUtil::DOUBLE_PI;
                    transform.skewX += extra;
                    transform.skewY += extra;
                } else {
                    // Only the step is normalised and then added to the previous angle, so turns
                    // already built up in earlier frames carry over.
                    transform.skewX = before.skewX + TransformUtil::formatRadian(transform.skewX - before.skewX);
                    transform.skewY = before.skewY + TransformUtil::formatRadian(transform.skewY - before.skewY);
                }
            }
            previous = frame;
        }
        timeline->setTransformed(true);
    }
}

// Samples the global pose at a given time. When no frame covers the position, out is left
// unchanged, so callers should pass in a usable initial pose.
void SkelDataUtils::getTimelineTransform(TransformTimeline* timeline, double position, SkelTransform& out)
{
    const auto& frames = timeline->getFrameList();
    for (std::size_t i = frames.size(); i-- > 0;) {
        auto* frame = static_cast<TransformFrame*>(frames[i]);
        double start = frame->getPosition();
        // The start is included and the end is not, so a time on a boundary belongs to the later
        // frame. A match also implies a duration above zero, which the division below needs.
        if (!(start <= position && position < start + frame->getDuration())) continue;

        std::optional<float> easing = frame->getTweenEasing();
        // Holds the pose when there is nothing to blend. The last-frame test also guards the
        // access to frames[i + 1].
        if (i == frames.size() - 1 || !easing || position == start) {
            out = frame->getGlobal();
            return;
        }
        // Halfway through, such as time 0.75 in a frame from 0.5 lasting 0.5, progress is 0.5
        // before easing.
        double progress = (position - start) / frame->getDuration();
        progress = TimelineState::getEaseValue(progress, *easing);
        const SkelTransform& from = frame->getGlobal();
        const SkelTransform& to = static_cast<TransformFrame*>(frames[i + 1])->getGlobal();
        out.x = interpolate(from.x, to.x, progress);
        out.y = interpolate(from.y, to.y, progress);
        out.skewX = TransformUtil::formatRadian(interpolate(from.skewX, to.skewX, progress));
        out.skewY = TransformUtil::formatRadian(interpolate(from.skewY, to.skewY, progress));
        out.scaleX = interpolate(from.scaleX, to.scaleX, progress);
        out.scaleY = interpolate(from.scaleY, to.scaleY, progress);
        return;
    }
}

} // namespace skeletal
