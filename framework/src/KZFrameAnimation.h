#pragma once
// Builds frame-animation actions from numbered frames of the shared
// sprite-frame cache ("truck-in-%i.png" from 1 to 6, or up to the first
// missing frame).

namespace pf {
class Animate;
} // namespace pf

namespace kz {

// Frames format(first), format(first + step), ... while index <= last, or,
// with last == -1, up to the first frame the cache does not have (with a
// fixed last, missing frames are skipped). Each frame lasts one unit of
// `delay` seconds. A step below 1 gives an animation without frames.
pf::Animate* loadFrameAnimation(const char* format, float delay, int first, int last, int step);

} // namespace kz
