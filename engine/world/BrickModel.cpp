/*
 * Creates the containers of a brick template and turns the template into new bricks. The tile and
 * object containers exist from construction until destruction, while the three brick lists stay
 * null until their setters are called, so readers must test those for null.
 */
#include "world/BrickModel.h"

#include "world/Brick.h"
#include "world/Environment.h"
#include "world/TextureCache.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"

namespace vantelo_mzk {

// The post-increment gives the first model id 0. setModelId() can replace an id later without
// moving this counter.
std::atomic<int> BrickModel::__lastModelID{0};

BrickModel::BrickModel(const std::string& name, Environment* environment, const std::string& plistFileName)
    : modelId(__lastModelID++), name(name), plistFileName(plistFileName), environment(environment),
      tileModels(new pf::Array()), tileModelsLayers(new pf::Dictionary()), objectModels(new pf::Array())
{
}

BrickModel::~BrickModel()
{
    clearBrickLists();
    pf::safeRelease(tileModels);
    pf::safeRelease(tileModelsLayers);
    pf::safeRelease(objectModels);
}

void BrickModel::setNextBricks(pf::Array* value)
{
    if (value != nextBricks) pf::assignRetained(nextBricks, value);
}

void BrickModel::setForceBricks(pf::Array* value)
{
    if (value != forceBricks) pf::assignRetained(forceBricks, value);
}

void BrickModel::setExcludeBricks(pf::Array* value)
{
    if (value != excludeBricks) pf::assignRetained(excludeBricks, value);
}

void BrickModel::clearBrickLists()
{
    pf::safeRelease(nextBricks);
    pf::safeRelease(forceBricks);
    pf::safeRelease(excludeBricks);
}

Brick* BrickModel::buildNewBrick()
{
    // A model without an environment still asks for a brick, but passes it a null texture.
    TextureCache* cache = environment ? environment->getTexturesCache() : nullptr;
    return Brick::create(cache ? cache->textureForSheet(plistFileName) : nullptr, this);
}

} // namespace vantelo_mzk
