#pragma once
// Template of one tile of a brick model: where its centre lies (world
// coordinates), which frame it draws, its layer's flags and its z-index.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <cstdint>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class ObjectModel;
class Tile;
class TileReference;

class TileModel : public pf::Ref {
public:
    explicit TileModel(TileReference* tileReference);
    ~TileModel() override;

    // Copies share the model: copied arrays hold the same tile models.
    pf::Ref* copy() override;

    virtual pf::Point getPosition() const { return position; }
    virtual void setPosition(const pf::Point& value) { position = value; }
    virtual pf::Point getPositionInObjectModel() const { return positionInObjectModel; }
    virtual void setPositionInObjectModel(const pf::Point& value) { positionInObjectModel = value; }
    virtual TileReference* getTileReference() const { return tileReference; }
    virtual ObjectModel* getObjectModel() const { return objectModel; }
    virtual void setObjectModel(ObjectModel* value) { objectModel = value; }
    virtual bool getIsForeground() const { return isForeground; }
    virtual void setIsForeground(bool value) { isForeground = value; }
    virtual bool getIsXFlipped() const { return isXFlipped; }
    virtual void setIsXFlipped(bool value) { isXFlipped = value; }
    virtual bool getIsYFlipped() const { return isYFlipped; }
    virtual void setIsYFlipped(bool value) { isYFlipped = value; }
    virtual std::uint8_t getOpacity() const { return opacity; }
    virtual void setOpacity(std::uint8_t value) { opacity = value; }
    virtual pf::Dictionary* getActions() const { return actions; }
    virtual void setActions(pf::Dictionary* value);
    virtual int getZIndex() const { return zIndex; }
    virtual void setZIndex(int value) { zIndex = value; }

    // A new autoreleased sprite for this tile (main thread); none, logged,
    // when the environment's sheet has no such frame.
    Tile* buildNewTile();

private:
    pf::Point position;
    pf::Point positionInObjectModel;
    TileReference* tileReference; // not owned: the references manager keeps it
    ObjectModel* objectModel = nullptr;
    bool isForeground = false;
    bool isXFlipped = false;
    bool isYFlipped = false;
    std::uint8_t opacity = 255;
    pf::Dictionary* actions = nullptr;
    int zIndex = 0;
};

} // namespace vantelo_mzk
