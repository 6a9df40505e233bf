/*
 * Names a tile's frame and sheet and remembers the last frame found, so that repeated tiles skip
 * the lookup by name.
 */
#include "world/TileReference.h"

#include "world/Environment.h"

#include "pf/platform/SpriteFrameCache.h"

namespace vantelo_mzk {

TileReference::TileReference(Environment* environment, const std::string& tileName)
    : tileName(tileName), environment(environment)
{
    plistFileName = "tiles_" + (environment ? environment->getName() : std::string()) + ".plist";
}

pf::SpriteFrame* TileReference::keptFrame(const pf::SpriteFrameCache* cache) const
{
    // The frame pointer is not retained, so it is used only for the same cache and an unchanged
    // generation; otherwise it may dangle.
    if (!frame || !cache || frameCache != cache || frameGeneration != pf::SpriteFrameCache::generation())
        return nullptr;
    return frame;
}

void TileReference::keepFrame(const pf::SpriteFrameCache* cache, pf::SpriteFrame* found) const
{
    frameCache = cache;
    frame = found;
    frameGeneration = pf::SpriteFrameCache::generation();
}

} // namespace vantelo_mzk
