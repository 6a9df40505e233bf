#pragma once
// Template of one level chunk read from a tile map: its size, tile and
// object templates, and what the brick choice needs (state, difficulty,
// include and exclude lists, use count). Bricks are built from it.

#include "pf/base/Ref.h"

#include <atomic>
#include <string>

namespace pf {
class Array;
class Dictionary;
} // namespace pf

namespace vantelo_mzk {

class Brick;
class Environment;

class BrickModel : public pf::Ref {
public:
    enum BrickState { kStateStandard = 0, kStateStart = 1, kStateEnd = 2, kStateCar = 3, kStateSubmarine = 4 };

    BrickModel(const std::string& name, Environment* environment, const std::string& plistFileName);
    ~BrickModel() override;

    virtual int getModelId() const { return modelId; }
    virtual void setModelId(int value) { modelId = value; }
    virtual const std::string& getName() const { return name; }
    virtual const std::string& getPlistFileName() const { return plistFileName; }
    virtual pf::Array* getNextBricks() const { return nextBricks; }
    virtual void setNextBricks(pf::Array* value);
    virtual pf::Array* getForceBricks() const { return forceBricks; }
    virtual void setForceBricks(pf::Array* value);
    virtual pf::Array* getExcludeBricks() const { return excludeBricks; }
    virtual void setExcludeBricks(pf::Array* value);
    virtual Environment* getEnvironment() const { return environment; }
    virtual int getRowCount() const { return rowCount; }
    virtual void setRowCount(int value) { rowCount = value; }
    virtual int getCollumnCount() const { return collumnCount; }
    virtual void setCollumnCount(int value) { collumnCount = value; }
    virtual float getTileWidth() const { return tileWidth; }
    virtual void setTileWidth(float value) { tileWidth = value; }
    virtual float getTileHeight() const { return tileHeight; }
    virtual void setTileHeight(float value) { tileHeight = value; }
    virtual float getWidth() const { return width; }
    virtual void setWidth(float value) { width = value; }
    virtual float getHeight() const { return height; }
    virtual void setHeight(float value) { height = value; }
    // TileModels, in layer order then cell order.
    virtual pf::Array* getTileModels() const { return tileModels; }
    // Layer name -> Array of the layer's TileModels.
    virtual pf::Dictionary* getTileModelsLayers() const { return tileModelsLayers; }
    // ObjectModels, in layer order then object order.
    virtual pf::Array* getObjectModels() const { return objectModels; }
    virtual BrickState getState() const { return state; }
    virtual void setState(BrickState value) { state = value; }
    virtual int getDifficulty() const { return difficulty; }
    virtual void setDifficulty(int value) { difficulty = value; }
    virtual int getNbCoins() const { return nbCoins; }
    virtual void setNbCoins(int value) { nbCoins = value; }
    virtual int getNbTap() const { return nbTap; }
    virtual void setNbTap(int value) { nbTap = value; }

    // A new, unplaced brick on the texture of this model's sheet, autoreleased.
    Brick* buildNewBrick();
    void use() { ++nbUse; }
    int getNbUse() const { return nbUse; }

    // Drops the three brick lists. Lists name models of the same environment
    // (a model may exclude itself), so the environment breaks these cycles
    // before it lets its models go.
    void clearBrickLists();

private:
    int modelId;
    std::string name;
    std::string plistFileName;
    pf::Array* nextBricks = nullptr;
    pf::Array* forceBricks = nullptr;
    pf::Array* excludeBricks = nullptr;
    Environment* environment; // not owned
    int rowCount = 0;
    int collumnCount = 0;
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    pf::Array* tileModels;
    pf::Dictionary* tileModelsLayers;
    pf::Array* objectModels;
    BrickState state = kStateStandard;
    int difficulty = 0;
    int nbCoins = 0;
    int nbTap = 0;
    int nbUse = 0;

    // Models are made on the loader thread, and by tests on the main thread.
    static std::atomic<int> __lastModelID;
};

} // namespace vantelo_mzk
