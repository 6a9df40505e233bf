/*
 * Owns the frames in the order they were added and limits duration and scale to non-negative
 * values.
 */
#include "skeletal/objects/Timeline.h"

#include "skeletal/objects/Frame.h"

#include <algorithm>
#include <cassert>

namespace skeletal {

Timeline::~Timeline()
{
    // Qualified because a virtual call in a destructor would not reach an override anyway.
    Timeline::dispose();
}

void Timeline::dispose()
{
    for (auto it = _frameList.rbegin(); it != _frameList.rend(); ++it) {
        (*it)->dispose();
        (*it)->release();
    }
    _frameList.clear();
}

void Timeline::setDuration(double duration)
{
    // NaN fails the comparison too and becomes 0.
    _duration = duration > 0.0 ? duration : 0.0;
}

void Timeline::setScale(double scale)
{
    // Zero is kept as it is; negative values and NaN become 1.
    _scale = scale >= 0.0 ? scale : 1.0;
}

void Timeline::addFrame(Frame* frame)
{
    assert(frame);
    if (!frame) return;
    bool alreadyAdded = std::find(_frameList.begin(), _frameList.end(), frame) != _frameList.end();
    assert(!alreadyAdded);
    if (alreadyAdded) return;
    frame->retain();
    _frameList.push_back(frame);
}

} // namespace skeletal
