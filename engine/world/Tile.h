#pragma once
// The sprite of one tile of a placed brick, drawn from its environment's
// private frame cache.

#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

class TileModel;

class Tile : public pf::Sprite {
public:
    // Autoreleased; none (logged) when the frame cannot be found even after
    // the environment's sheet has been added.
    static Tile* create(TileModel* tileModel);

    Tile() = default;
    bool initWithTileModel(TileModel* tileModel);

    // Copies share the sprite.
    pf::Ref* copy() override;

    virtual pf::Point getPositionInObject() const { return positionInObject; }
    virtual void setPositionInObject(const pf::Point& value) { positionInObject = value; }

private:
    pf::Point positionInObject;
};

} // namespace vantelo_mzk
