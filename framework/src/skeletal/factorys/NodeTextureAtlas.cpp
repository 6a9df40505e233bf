/*
 * Loads sprite sheets into the inherited frame cache and answers lookups by frame name.
 * addSpriteFramesFromFile wraps addSpriteFrames and holds one reference per texture, which dispose
 * or the destructor gives back. The set of loaded sheets keeps a plist from being read twice.
 */
#include "skeletal/factorys/NodeTextureAtlas.h"

#include "skeletal/objects/SubTextureData.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Plist.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"

namespace skeletal {

NodeTextureAtlas::NodeTextureAtlas(const std::string& name) : _name(name)
{
    init();
}

NodeTextureAtlas::~NodeTextureAtlas()
{
    for (pf::Texture2D* texture : _textures) {
        if (texture) texture->release();
    }
}

pf::Texture2D* NodeTextureAtlas::addSpriteFramesFromFile(const std::string& plist)
{
    pf::Texture2D* texture = addSpriteFrames(plist);
    if (texture) texture->retain();
    // The entry is added even when null, so the list has one entry per call, and code that walks
    // it has to check for null.
    _textures.push_back(texture);
    return texture;
}

pf::Texture2D* NodeTextureAtlas::addSpriteFrames(const std::string& plist)
{
    // Only a sheet that loaded completely enters the set, so a failed one can be tried again.
    if (_loadedSheets.count(plist)) return nullptr;

    pf::FileUtils* files = pf::FileUtils::shared();
    std::string plistPath = files->fullPathForFilename(plist);
    // The dictionary is owned here and must be released on every path below.
    pf::Dictionary* sheet = pf::Plist::dictionaryWithContentsOfFileThreadSafe(plistPath);
    if (!sheet) {
        pf::log("skeletal: atlas \"%s\" cannot read sprite sheet \"%s\"", _name.c_str(), plist.c_str());
        return nullptr;
    }

    std::string texturePath;
    if (auto* metadata = dynamic_cast<pf::Dictionary*>(sheet->objectForKey("metadata"))) {
        if (auto* file = dynamic_cast<pf::String*>(metadata->objectForKey("textureFileName"))) {
            if (file->getCString()[0] != '\0') texturePath = files->fullPathFromRelativeFile(file->getCString(), plistPath);
        }
    }
    if (texturePath.empty()) {
        // No texture named: the image next to the sheet, with the sheet's stem.
        std::string::size_type dot = plistPath.rfind('.');
        std::string::size_type slash = plistPath.rfind('/');
        // A dot counts only after the last slash: "ui/hero.plist" becomes "ui/hero.png", while
        // "v1.2/hero" has no extension and becomes "v1.2/hero.png".
        bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        texturePath = (hasExtension ? plistPath.substr(0, dot) : plistPath) + ".png";
    }

    pf::Texture2D* texture = pf::TextureCache::shared()->addImage(texturePath);
    if (!texture) {
        pf::log("skeletal: atlas \"%s\" cannot load texture \"%s\" of \"%s\"", _name.c_str(), texturePath.c_str(),
                plist.c_str());
        sheet->release();
        return nullptr;
    }
    addSpriteFramesWithDictionary(sheet, texture);
    sheet->release();
    _loadedSheets.insert(plist);
    return texture;
}

pf::SpriteFrame* NodeTextureAtlas::getTextureFrame(const std::string& name) const
{
    return spriteFrameByName(name);
}

// Copies the frame's rectangle into a new object, so later changes to the region do not reach the
// cached frame.
SubTextureData* NodeTextureAtlas::getRegion(const std::string& name)
{
    pf::SpriteFrame* frame = getTextureFrame(name);
    if (!frame) return nullptr;
    pf::Rect rect = frame->getRect();
    auto* region = new SubTextureData(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    region->autorelease();
    return region;
}

void NodeTextureAtlas::dispose()
{
    removeSpriteFrames();
    pf::TextureCache* cache = pf::TextureCache::existing();
    for (pf::Texture2D* texture : _textures) {
        if (!texture) continue;
        // The texture leaves the shared cache while this atlas still holds its reference, so the
        // pointer stays valid for the call.
        if (cache) cache->removeTexture(texture);
        texture->release();
    }
    // Emptying the list keeps the destructor from releasing the textures again; emptying the set
    // lets the same sheets be loaded anew.
    _textures.clear();
    _loadedSheets.clear();
}

} // namespace skeletal
