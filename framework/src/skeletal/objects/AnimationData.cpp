/*
 * Manages a clip's named timelines, holding one reference to each. Adding and disposing both raise
 * the version number.
 */
#include "skeletal/objects/AnimationData.h"

#include "skeletal/objects/TransformTimeline.h"

#include <cassert>

namespace skeletal {

AnimationData::~AnimationData()
{
    AnimationData::dispose();
}

void AnimationData::dispose()
{
    Timeline::dispose();
    for (auto& entry : _timelines) {
        entry.second->dispose();
        entry.second->release();
    }
    _timelines.clear();
    // Tells holders of resolved timelines that their pointers are out of date.
    ++_timelinesVersion;
    _tweenEasing.reset();
}

void AnimationData::addTimeline(TransformTimeline* timeline, const std::string& name)
{
    assert(timeline);
    if (!timeline) return;
    // Retained before the old entry's release, so adding the same timeline again under its name
    // cannot free it.
    timeline->retain();
    auto it = _timelines.find(name);
    if (it != _timelines.end()) {
        it->second->release();
        it->second = timeline;
    } else {
        _timelines.emplace(name, timeline);
    }
    ++_timelinesVersion;
}

TransformTimeline* AnimationData::getTimeline(const std::string& name) const
{
    auto it = _timelines.find(name);
    return it == _timelines.end() ? nullptr : it->second;
}

} // namespace skeletal
