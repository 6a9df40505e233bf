/*
 * Collects numbered frames from the shared cache into an animation and wraps it in an action.
 */
#include "KZFrameAnimation.h"

#include "KZFormat.h"
#include "pf/actions/Animate.h"
#include "pf/nodes/Animation.h"
#include "pf/platform/SpriteFrameCache.h"

namespace kz {

pf::Animate* loadFrameAnimation(const char* format, float delay, int first, int last, int step)
{
    pf::Animation* animation = pf::Animation::create();
    animation->setDelayPerUnit(delay);
    if (!format || step < 1) {
        // The caller still gets an action, not null; a step of 0 would otherwise never advance the
        // index.
        log("loadFrameAnimation: %s, animation left without frames", format ? "step below 1" : "no frame name format");
        return pf::Animate::create(animation);
    }

    pf::SpriteFrameCache* cache = pf::SpriteFrameCache::shared();
    const bool untilMissing = last == -1;
    // From 1 to 6 with step 2 this asks for 1, 3 and 5.
    for (long index = first; untilMissing || index <= last; index += step) {
        pf::SpriteFrame* frame = cache->spriteFrameByName(createWithFormat(format, static_cast<int>(index)));
        if (frame) {
            animation->addSpriteFrame(frame, 1.0f);
        } else if (untilMissing) {
            break;
        }
    }
    return pf::Animate::create(animation);
}

} // namespace kz
