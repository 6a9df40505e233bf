/*
 * Builds the sprite for one tile model. The frame comes from the cache of the environment behind
 * the tile's reference and is sought in three steps: the frame kept by the reference, the cache by
 * name, then the sheet file. After that, placement and looks are set from the model and the game's
 * scale. If no frame is found, create deletes the tile and returns null.
 */
#include "world/Tile.h"

#include "core/GameManager.h"
#include "world/Environment.h"
#include "world/TextureCache.h"
#include "world/TileModel.h"
#include "world/TileReference.h"

#include "pf/base/Log.h"
#include "pf/platform/SpriteFrame.h"

namespace vantelo_mzk {

Tile* Tile::create(TileModel* tileModel)
{
    auto* tile = new Tile();
    if (!tile->initWithTileModel(tileModel)) {
        // Not autoreleased yet, so a plain delete is right here.
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool Tile::initWithTileModel(TileModel* tileModel)
{
    TileReference* reference = tileModel ? tileModel->getTileReference() : nullptr;
    Environment* environment = reference ? reference->getEnvironment() : nullptr;
    TextureCache* cache = environment ? environment->getTexturesCache() : nullptr;
    if (!cache) {
        pf::log("tile without a reference or environment skipped");
        return false;
    }
    // Many tiles draw one frame: it is looked up by name only when the cache changed.
    pf::SpriteFrame* frame = reference->keptFrame(cache);
    if (!frame) {
        frame = cache->spriteFrameByName(reference->getTileName());
        if (!frame) {
            // A sheet already recorded is not read again, so a name it lacks costs just a second
            // lookup.
            cache->addSpriteFramesWithFile(reference->getPlistFileName());
            frame = cache->spriteFrameByName(reference->getTileName());
        }
        if (frame) reference->keepFrame(cache, frame);
    }
    // A sprite on a null frame would crash a real renderer; the cell stays empty.
    if (!frame) {
        pf::log("tile frame %s not found in %s", reference->getTileName().c_str(),
                reference->getPlistFileName().c_str());
        return false;
    }
    if (!initWithSpriteFrame(frame)) return false;
    setAnchorPoint(pf::Point(0.5f, 0.5f));
    GameManager* game = GameManager::sharedManager();
    setScale(game ? game->getScale() : 1.0f);
    setPosition(tileModel->getPosition());
    setOpacity(tileModel->getOpacity());
    setFlipX(tileModel->getIsXFlipped());
    setFlipY(tileModel->getIsYFlipped());
    if (tileModel->getObjectModel()) positionInObject = tileModel->getPositionInObjectModel();
    return true;
}

pf::Ref* Tile::copy()
{
    // The caller gets the same sprite with one more reference, which it must release.
    retain();
    return this;
}

} // namespace vantelo_mzk
