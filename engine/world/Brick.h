#pragma once
// One level chunk placed in the world, built from its model a few
// milliseconds per tick while off screen: tile sprites in three batch nodes
// (background, foreground, object sprites) and objects under an objects node.

#include "pf/scene/Node.h"

#include <vector>

namespace pf {
class Array;
class SpriteBatchNode;
class Texture2D;
} // namespace pf

namespace vantelo_mzk {

class BrickLoadedCallback;
class BrickModel;
class Environment;
class Object;

class Brick : public pf::Node {
public:
    // Off-screen build budget per brick and tick, in milliseconds.
    static constexpr float kBuildBudgetMs = 5.0f;

    static Brick* create(pf::Texture2D* texture, BrickModel* model);
    Brick(pf::Texture2D* texture, BrickModel* model);
    ~Brick() override;

    virtual BrickModel* getBrickModel() const { return brickModel; }
    virtual pf::Array* getObjects() const { return objects; }
    virtual void setObjects(pf::Array* value);
    virtual pf::Array* getTiles() const { return tiles; }
    virtual void setTiles(pf::Array* value);
    virtual pf::Node* getObjectsNode() const { return objectsNode; }
    virtual pf::SpriteBatchNode* getBackgroundTilesNode() const { return backgroundTilesNode; }
    virtual pf::SpriteBatchNode* getForegroundTilesNode() const { return foregroundTilesNode; }
    virtual pf::SpriteBatchNode* getTilesObjectsNode() const { return tilesObjectsNode; }
    virtual bool getNoBox() const { return noBox; }
    virtual void setNoBox(bool value) { noBox = value; }
    virtual bool getNoHen() const { return noHen; }
    virtual void setNoHen(bool value) { noHen = value; }
    virtual bool getIsBonusSlotUsed() const { return isBonusSlotUsed; }
    virtual int getMaxZIndex() const { return maxZIndex; }
    virtual bool getIsExploded() const { return isExploded; }


    using pf::Node::update;
    // Per tick: builds what the budget allows, then moves the objects' sprites.
    void update();
    void loadTilesAsync();
    bool isLoaded() const;
    void updateObjects();
    void addObject(Object* object);
    // Raises the highest z-index to z when larger.
    void setMaxZIndex(int z);
    void addLoadedCallback(BrickLoadedCallback* callback);
    // Once per brick: every available explodable object bursts and goes.
    void explodeObjects();
    // The first call returns the brick's "bonus_slot" object (or none);
    // later calls return none.
    Object* useBonusSlot();

protected:
    // A brick's placement is part of its objects' place in the world: any
    // change sends the collision pass back to its objects.
    void transformChanged() override;

private:
    static void placementChanged();
    // Builds the last object model still to build, unless the brick's flags
    // leave it out.
    void buildLastObject();
    void buildLastTile();
    static pf::SpriteBatchNode* makeBatch(pf::Texture2D* texture, unsigned int capacity);

    // Retained: the brick reads both until it goes, whenever the
    // environments and their models are let go.
    BrickModel* brickModel;
    Environment* environment = nullptr;
    pf::Array* objects = nullptr;
    pf::Array* tiles = nullptr;
    pf::Node* objectsNode = nullptr;
    pf::SpriteBatchNode* backgroundTilesNode = nullptr;
    pf::SpriteBatchNode* foregroundTilesNode = nullptr;
    pf::SpriteBatchNode* tilesObjectsNode = nullptr;
    bool noBox = false;
    bool noHen = false;
    bool isBonusSlotUsed = false;
    int maxZIndex = 0;
    bool isExploded = false;
    pf::Array* tileModelsToBuild = nullptr;
    pf::Array* objectModelsToBuild = nullptr;
    std::vector<BrickLoadedCallback*> loadedCallbacks;
};

} // namespace vantelo_mzk
