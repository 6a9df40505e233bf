#pragma once
// An environment's private sprite-frame cache. Besides the frames it
// remembers, per sheet file, the texture-cache key of the texture the
// sheet's frames were added with, so bricks can find their batch texture.

#include "pf/platform/SpriteFrameCache.h"

#include <map>
#include <string>

namespace pf {
class Dictionary;
class Texture2D;
} // namespace pf

namespace vantelo_mzk {

class TextureCache : public pf::SpriteFrameCache {
public:
    TextureCache();

    // First time: reads the sheet and its image, adds the frames and records
    // the sheet. Later: the recorded texture, nothing added.
    pf::Texture2D* addSpriteFramesWithFile(const std::string& plist) override;
    // Frames of an already parsed description on the texture, unless the
    // sheet is recorded already.
    void addFramesFromSheetDescription(const std::string& plist, pf::Dictionary* description, pf::Texture2D* texture);
    // The texture recorded for the sheet, looked up in the engine's texture
    // cache; none when the sheet is not recorded or its texture was removed.
    pf::Texture2D* textureForSheet(const std::string& plist) const;
    bool isSheetRecorded(const std::string& plist) const { return sheetTextureKeys.count(plist) != 0; }

    // Also forgets the sheet records.
    void removeSpriteFrames() override;

private:
    std::map<std::string, std::string> sheetTextureKeys;
};

} // namespace vantelo_mzk
