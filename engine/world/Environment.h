#pragma once
// A themed area of the track: its brick models and sheets, its private frame
// cache and texture life cycle, the bricks of it now in the world, the brick
// choice, and the run-distance bookkeeping that asks for the next environment.

#include "world/BrickModel.h"
#include "world/EnvironmentTypes.h"

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/value.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <string>
#include <vector>

namespace pf {
class Array;
class Dictionary;
class String;
} // namespace pf

namespace vantelo_mzk {

class Brick;
class TextureCache;

class Environment : public pf::Ref {
public:
    // Difficulty levels are clamped to this range before the choice.
    static constexpr int kMaxLevel = 33;

    // Reads the sheet description of every texture stem with the thread-safe
    // reader: this runs on the content loader's thread.
    Environment(const std::string& name, EnvironmentTypes::EnvironmentType type, const Json::Value& description);
    // An environment without textures and with minBrickCount 0.
    Environment(const std::string& name, int type);
    ~Environment() override;

    virtual pf::Array* getTextureNames() const { return textureNames; }
    virtual pf::Dictionary* getLoadedTextures() const { return loadedTextures; }
    virtual pf::Dictionary* getSpriteFramesInfos() const { return spriteFramesInfos; }
    virtual const std::string& getName() const { return name; }
    // The sky environments (clouds, plane) have no floor to land on; the
    // name is fixed at construction, so the player's tick tests a flag.
    bool hasFloor() const { return floored; }
    virtual EnvironmentTypes::EnvironmentType getType() const { return type; }
    virtual pf::Dictionary* getBrickModels() const { return brickModels; }
    virtual pf::Array* getBricks() const { return bricks; }
    virtual TextureCache* getTexturesCache() const { return texturesCache; }
    virtual bool getIsTexturesLoaded() const { return isTexturesLoaded; }
    virtual int getBrickModelsPicked() const { return brickModelsPicked; }
    virtual float getRunDistance() const { return runDistance; }
    virtual bool getCanCountRunDistance() const { return canCountRunDistance; }
    virtual bool getCanDeliverNewBricks() const { return canDeliverNewBricks; }
    virtual void setCanDeliverNewBricks(bool value) { canDeliverNewBricks = value; }
    virtual int getBoxCount() const { return boxCount; }
    virtual int getMinBrickCount() const { return minBrickCount; }

    // Fresh state for a new visit, then the textures start loading.
    void init();
    // Asynchronous loads once the run has started, else synchronous.
    void loadTextures();
    // Completion of one asynchronous image load (main thread).
    void textureLoaded(pf::Ref* texture);
    void purge();

    // The model that comes next after `last` (include and exclude lists,
    // difficulty, least use), or none. Draws from lrand48.
    BrickModel* getRandomBrickModel(BrickModel::BrickState state, Brick* last, bool vehicleOnly);
    // A new brick of the named model, or none; not counted as a choice.
    Brick* getBrickByName(const char* brickName);
    // The named model, counted as a choice; none once this environment may
    // deliver no more bricks.
    BrickModel* getRandomBrickNamed(pf::String* brickName);

    void updateRunDistance(float x);
    void setPlayerDistanceOnEnter(float x);
    float getPlayerDistanceOnEnter() const { return playerDistanceOnEnter; }
    float getNextEnvironmentDistance() const { return nextEnvironmentDistance; }
    bool getIsNextEnvironmentRequested() const { return isNextEnvironmentRequested; }
    int getLoadedTexturesCount() const { return loadedTexturesCount; }

    bool haveBricks() const;
    // Puts the brick's nodes into the world's layers (tiles and object
    // sprites on 1, foreground tiles on 7, the brick on 8) and counts it.
    void addBrick(Brick* brick, const pf::Point& point);
    void removeBrick(Brick* brick);
    void removeAllBricks();
    // Lets go of the list of its bricks, leaving them where they are in the
    // world; each brick keeps its environment alive until it goes.
    void forgetBricks();

    void addBoxCount() { ++boxCount; }
    void subBoxCount() { --boxCount; }
    void resetBricksModelPicked() { brickModelsPicked = 0; }

private:
    void construct();
    unsigned int stemCount() const;

    pf::Array* textureNames = nullptr;
    pf::Dictionary* loadedTextures = nullptr;
    pf::Dictionary* spriteFramesInfos = nullptr;
    std::string name;
    bool floored = true;
    EnvironmentTypes::EnvironmentType type;
    pf::Dictionary* brickModels = nullptr;
    pf::Array* bricks = nullptr;
    TextureCache* texturesCache = nullptr;
    bool isTexturesLoaded = false;
    int brickModelsPicked = 0;
    float runDistance = 0.0f;
    bool canCountRunDistance = false;
    bool canDeliverNewBricks = true;
    int boxCount = 0;
    int minBrickCount = 0;
    std::uint16_t loadedTexturesCount = 0;
    float playerDistanceOnEnter = 0.0f;
    float nextEnvironmentDistance = 0.0f;
    bool isNextEnvironmentRequested = false;
    // The brick choice's working lists, kept so laying a brick reuses them.
    std::vector<BrickModel*> candidateModels;
    std::vector<BrickModel*> keptModels;
};

} // namespace vantelo_mzk
