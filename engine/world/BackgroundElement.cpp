/*
 * Looks up a decoration's sprite frame by name and keeps the result until the cache or its
 * generation differs.
 */
#include "world/BackgroundElement.h"

#include "pf/platform/SpriteFrameCache.h"

namespace vantelo_mzk {

pf::SpriteFrame* BackgroundElement::frameIn(pf::SpriteFrameCache* cache) const
{
    if (!cache) return nullptr;
    const unsigned long generation = pf::SpriteFrameCache::generation();
    if (m_frame && m_frameCache == cache && m_frameGeneration == generation) return m_frame;
    // A missing name is looked up again on each call, since a null m_frame fails the test above.
    m_frame = cache->spriteFrameByName(sprite);
    m_frameCache = cache;
    m_frameGeneration = generation;
    return m_frame;
}

} // namespace vantelo_mzk
