/*
 * Adds a sheet's frames once and remembers its texture by cache key instead of by pointer. Both
 * ways of adding check the record first, and textureForSheet resolves the key anew on each call.
 */
#include "world/TextureCache.h"

#include "pf/base/Log.h"
#include "pf/platform/TextureCache.h"

namespace vantelo_mzk {

TextureCache::TextureCache()
{
    init();
}

pf::Texture2D* TextureCache::addSpriteFramesWithFile(const std::string& plist)
{
    if (isSheetRecorded(plist)) return textureForSheet(plist);
    pf::Texture2D* texture = pf::SpriteFrameCache::addSpriteFramesWithFile(plist);
    // A failed load leaves no record, so the next call tries the file again.
    if (texture) sheetTextureKeys[plist] = pf::TextureCache::shared()->keyForTexture(texture);
    return texture;
}

void TextureCache::addFramesFromSheetDescription(const std::string& plist, pf::Dictionary* description,
                                                 pf::Texture2D* texture)
{
    if (isSheetRecorded(plist)) return;
    if (!texture) {
        pf::log("sheet %s: no texture to add its frames with", plist.c_str());
        return;
    }
    // Recorded even without a description: later calls for this sheet then add nothing.
    sheetTextureKeys[plist] = pf::TextureCache::shared()->keyForTexture(texture);
    if (description)
        addSpriteFramesWithDictionary(description, texture);
    else
        pf::log("sheet %s: no description, no frames added", plist.c_str());
}

pf::Texture2D* TextureCache::textureForSheet(const std::string& plist) const
{
    auto found = sheetTextureKeys.find(plist);
    if (found == sheetTextureKeys.end() || found->second.empty()) return nullptr;
    return pf::TextureCache::shared()->textureForKey(found->second);
}

void TextureCache::removeSpriteFrames()
{
    pf::SpriteFrameCache::removeSpriteFrames();
    // Without this, the sheets would still count as recorded and their frames would not be added
    // again.
    sheetTextureKeys.clear();
}

} // namespace vantelo_mzk
