/*
 * Supplies the engine objects that the base factory's build asks for, and loads JSON files. The
 * base build calls generateArmature, generateSlot and generateDisplay; the override of
 * buildArmature then adjusts the finished armature's own sprite. Generated objects are
 * autoreleased, so a caller that keeps one must retain it. Disposal empties the maps inherited
 * from the base class.
 */
#include "skeletal/factorys/NodeFactory.h"

#include "skeletal/Armature.h"
#include "skeletal/Slot.h"
#include "skeletal/display/NodeDisplayBridge.h"
#include "skeletal/factorys/NodeTextureAtlas.h"
#include "skeletal/objects/SkeletonData.h"

#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrame.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <exception>

namespace skeletal {

// Must run here, because the base destructor would only release the entries and not dispose them.
NodeFactory::~NodeFactory()
{
    NodeFactory::dispose(true);
}

bool NodeFactory::getJsonData(const std::string& path, Json::Value& value)
{
    pf::FileUtils* files = pf::FileUtils::shared();
    std::string fullPath = files->fullPathForFilename(path);
    unsigned long size = 0;
    unsigned char* data = files->getFileData(fullPath, "rb", &size);
    // An empty file counts as unreadable. The buffer belongs to this function, and delete[]
    // accepts null, so both cases share one exit.
    if (!data || size == 0) {
        delete[] data;
        pf::log("skeletal: cannot read JSON file \"%s\"", path.c_str());
        return false;
    }
    const char* begin = reinterpret_cast<const char*>(data);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    bool parsed = false;
    // Catching here lets control reach the delete[] below, so a throwing parse does not leak the
    // buffer.
    try {
        parsed = reader.parse(begin, begin + size, value, true);
        if (!parsed) {
            pf::log("skeletal: JSON file \"%s\" does not parse: %s", path.c_str(),
                    reader.getFormattedErrorMessages().c_str());
        }
    } catch (const std::exception& error) {
        // The reader throws on nesting deeper than its stack limit.
        pf::log("skeletal: JSON file \"%s\" does not parse: %s", path.c_str(), error.what());
        parsed = false;
    }
#pragma GCC diagnostic pop
    delete[] data;
    return parsed;
}

void NodeFactory::dispose(bool disposeData)
{
    // Swapping the entries into a local map leaves the member empty before any object is disposed.
    // Code that runs during disposal finds no half-released entry, and a second dispose does
    // nothing.
    std::map<std::string, SkeletonData*> data;
    data.swap(_dataDic);
    for (auto& entry : data) {
        if (disposeData) entry.second->dispose();
        entry.second->release();
    }
    std::map<std::string, pf::Ref*> atlases;
    atlases.swap(_textureAtlasDic);
    for (auto& entry : atlases) {
        if (disposeData) {
            if (auto* atlas = dynamic_cast<ITextureAtlas*>(entry.second)) atlas->dispose();
        }
        entry.second->release();
    }
}

Armature* NodeFactory::buildArmature(const char* name, const char* animationName, const char* skeletonName,
                                     const char* textureAtlasName, const char* skinName)
{
    Armature* armature = BaseFactory::buildArmature(name, animationName, skeletonName, textureAtlasName, skinName);
    // The base build restores the current atlas name after nested builds, so it is this armature's
    // own atlas that is looked up below.
    if (!armature || _currentTextureAtlasName.empty()) return armature;
    // With a single sheet, the display takes the sheet's texture so it can live in a batch drawn with it.
    auto* display = dynamic_cast<pf::Sprite*>(armature->getDisplay());
    auto* atlas = dynamic_cast<NodeTextureAtlas*>(getTextureAtlas(_currentTextureAtlasName));
    // A sheet that failed to load leaves a null entry in the texture list, so a count of one does
    // not yet prove there is a texture.
    if (display && atlas && atlas->getTextures().size() == 1 && atlas->getTextures().front()) {
        display->setTexture(atlas->getTextures().front());
    }
    return armature;
}

pf::Ref* NodeFactory::generateTextureAtlas(void*, void*)
{
    return nullptr;
}

Armature* NodeFactory::generateArmature()
{
    auto* armature = new Armature(pf::Sprite::create());
    armature->autorelease();
    return armature;
}

Slot* NodeFactory::generateSlot()
{
    // The bridge's creation reference is dropped only after the slot has been given the bridge.
    auto* bridge = new NodeDisplayBridge();
    auto* slot = new Slot(bridge);
    bridge->release();
    slot->autorelease();
    return slot;
}

pf::Ref* NodeFactory::generateDisplay(pf::Ref* textureAtlas, const std::string& name, std::optional<float> pivotX,
                                      std::optional<float> pivotY)
{
    auto* atlas = dynamic_cast<NodeTextureAtlas*>(textureAtlas);
    if (!atlas) return nullptr;
    pf::SpriteFrame* frame = atlas->getTextureFrame(name);
    if (!frame) return nullptr;
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrame(frame);
    // Both coordinates are needed; otherwise the sprite keeps the anchor it was created with.
    if (sprite && pivotX && pivotY) {
        // The pivot is measured from the top-left in content units; the anchor from the bottom-left as a fraction.
        const pf::Size& size = sprite->getContentSize();
        // Guards the divisions. For a 100 by 50 sprite, pivot (25, 10) gives anchor (0.25, 0.8):
        // 25/100 across, and 1 - 10/50 because the vertical axis is flipped.
        if (size.width > 0.0f && size.height > 0.0f) {
            sprite->setAnchorPoint(pf::Point(*pivotX / size.width, 1.0f - *pivotY / size.height));
        }
    }
    return sprite;
}

} // namespace skeletal
