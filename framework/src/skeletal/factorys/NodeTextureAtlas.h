#pragma once
// A texture atlas loaded from sprite-sheet plists into a sprite-frame cache of
// its own, apart from the engine's shared one.

#include "skeletal/factorys/ITextureAtlas.h"

#include "pf/platform/SpriteFrameCache.h"

#include <set>
#include <string>
#include <vector>

namespace pf {
class SpriteFrame;
class Texture2D;
} // namespace pf

namespace skeletal {

class NodeTextureAtlas : public ITextureAtlas, public pf::SpriteFrameCache {
public:
    explicit NodeTextureAtlas(const std::string& name);
    ~NodeTextureAtlas() override;

    const std::string& getName() const override { return _name; }
    void dispose() override;
    SubTextureData* getRegion(const std::string& name) override;

    // Loads the sheet and records its texture (an empty entry when loading failed).
    pf::Texture2D* addSpriteFramesFromFile(const std::string& plist);
    // The sheet's texture, or null when it cannot be loaded or was loaded before.
    pf::Texture2D* addSpriteFrames(const std::string& plist);
    pf::SpriteFrame* getTextureFrame(const std::string& name) const;
    const std::vector<pf::Texture2D*>& getTextures() const { return _textures; }

private:
    std::vector<pf::Texture2D*> _textures;
    std::string _name;
    std::set<std::string> _loadedSheets;
};

} // namespace skeletal
