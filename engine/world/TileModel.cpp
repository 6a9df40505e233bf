/*
 * Holds a shared tile template: copy returns the same object with one more reference, so a change
 * through one holder shows in all, and buildNewTile makes the sprite.
 */
#include "world/TileModel.h"

#include "world/Tile.h"

#include "pf/base/Dictionary.h"

namespace vantelo_mzk {

TileModel::TileModel(TileReference* tileReference) : tileReference(tileReference) {}

TileModel::~TileModel()
{
    pf::safeRelease(actions);
}

pf::Ref* TileModel::copy()
{
    retain();
    return this;
}

void TileModel::setActions(pf::Dictionary* value)
{
    if (value == actions) return;
    pf::assignRetained(actions, value);
}

Tile* TileModel::buildNewTile()
{
    return Tile::create(this);
}

} // namespace vantelo_mzk
