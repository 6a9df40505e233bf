/*
 * Reads the sheets of one area, loads its textures, picks the model of the next brick and moves
 * bricks in and out of the world. The constructor only reads sheet descriptions; init() resets the
 * state of a visit and starts the textures, which are ready on return or arrive one by one in
 * textureLoaded(). A placed brick is listed both here and in the world, and addBrick() and
 * removeBrick() keep the two lists in step. updateRunDistance() asks EnvironmentManager for the
 * following environment once the run is long enough.
 */
#include "world/Environment.h"

#include "BrickDistributionManager.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/World.h"
#include "world/Brick.h"
#include "world/EnvironmentManager.h"
#include "world/TextureCache.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/Plist.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/system/Random.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vantelo_mzk {

namespace {

World* currentWorld()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getWorld() : nullptr;
}

// The member, or the null value when the description is no object or has none.
const Json::Value& memberOf(const Json::Value& value, const char* key)
{
    // find() accepts only an object or null, so other kinds of value must be turned away first.
    // The result refers into the description or to the shared null value, so it must not outlive
    // the description.
    if (!value.isObject()) return Json::Value::nullSingleton();
    const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : Json::Value::nullSingleton();
}

// Appends without clearing, so the caller empties the output first. Entries are cast unchecked:
// the list may hold nothing but BrickModels.
void addModelsOfState(const pf::Array* models, BrickModel::BrickState state, std::vector<BrickModel*>& out)
{
    if (!models) return;
    for (pf::Ref* entry : *models) {
        auto* model = static_cast<BrickModel*>(entry);
        if (model->getState() == state) out.push_back(model);
    }
}

void addModelsOfState(const pf::Dictionary* models, BrickModel::BrickState state, std::vector<BrickModel*>& out)
{
    for (const pf::Dictionary::Element& element : *models) {
        auto* model = static_cast<BrickModel*>(element.object);
        if (model->getState() == state) out.push_back(model);
    }
}

} // namespace

Environment::Environment(const std::string& name, EnvironmentTypes::EnvironmentType type,
                         const Json::Value& description)
    : name(name), type(type)
{
    construct();
    const Json::Value& textures = memberOf(description, "textures");
    if (!textures.isNull()) {
        textureNames = new pf::Array();
        if (!textures.isArray()) pf::log("environment %s: \"textures\" is not a list", name.c_str());
    }
    if (textures.isArray()) {
        for (const Json::Value& stem : textures) {
            if (!stem.isString() || stem.asString().empty()) {
                pf::log("environment %s: a texture stem is not a text, skipped", name.c_str());
                continue;
            }
            auto* text = new pf::String(stem.asString());
            textureNames->addObject(text);
            text->release();
            const std::string sheet = stem.asString() + ".plist";
            // Owned (+1): nothing here may touch the autorelease pool.
            pf::Dictionary* sheetDescription = pf::Plist::dictionaryWithContentsOfFileThreadSafe(sheet);
            // The stem stays in textureNames, so its image is still requested and still counts
            // towards stemCount().
            if (!sheetDescription) {
                pf::log("environment %s: sheet %s can't be read", name.c_str(), sheet.c_str());
                continue;
            }
            spriteFramesInfos->setObject(sheetDescription, sheet);
            sheetDescription->release();
        }
    }
    const Json::Value& minimum = memberOf(description, "minBrickCount");
    if (minimum.isInt())
        minBrickCount = minimum.asInt();
    else if (!minimum.isNull())
        pf::log("environment %s: \"minBrickCount\" is not an integer, 0 used", name.c_str());
    // With no stems no completion would ever arrive to raise the flag, so it is raised here.
    isTexturesLoaded = stemCount() == 0;
}

Environment::Environment(const std::string& name, int type)
    : name(name), type(static_cast<EnvironmentTypes::EnvironmentType>(type))
{
    construct();
    isTexturesLoaded = true;
}

void Environment::construct()
{
    floored = name != "clouds" && name != "plane";
    loadedTextures = new pf::Dictionary();
    spriteFramesInfos = new pf::Dictionary();
    brickModels = new pf::Dictionary();
    bricks = new pf::Array();
    texturesCache = new TextureCache();
    boxCount = 0;
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    const float block = game ? static_cast<float>(game->getBlockSize()) : 16.0f;
    // Without a game manager this is 1 * 50 * 16 = 800.
    nextEnvironmentDistance = scale * 50.0f * block;
}

Environment::~Environment()
{
    // Bricks still held go first: they reach their model and this environment.
    pf::safeRelease(bricks);
    // Must come before the releases below, because it still uses texturesCache and loadedTextures.
    purge();
    // Include and exclude lists name models of this environment.
    for (const pf::Dictionary::Element& element : *brickModels)
        static_cast<BrickModel*>(element.object)->clearBrickLists();
    pf::safeRelease(textureNames);
    pf::safeRelease(loadedTextures);
    pf::safeRelease(spriteFramesInfos);
    pf::safeRelease(brickModels);
    pf::safeRelease(texturesCache);
}

unsigned int Environment::stemCount() const
{
    return textureNames ? textureNames->count() : 0u;
}

void Environment::init()
{
    // All of this is reset before loadTextures(), which compares loadedTexturesCount with the
    // number of stems. playerDistanceOnEnter keeps its old value, but updateRunDistance() does not
    // read it until setPlayerDistanceOnEnter() has stored a new one.
    canDeliverNewBricks = true;
    bricks->removeAllObjects();
    loadedTextures->removeAllObjects();
    isTexturesLoaded = false;
    brickModelsPicked = 0;
    loadedTexturesCount = 0;
    runDistance = 0.0f;
    isNextEnvironmentRequested = false;
    canCountRunDistance = false;
    loadTextures();
}

void Environment::loadTextures()
{
    GameManager* game = GameManager::sharedManager();
    const bool started = game && game->getStarted();
    if (textureNames) {
        for (pf::Ref* entry : pf::Array::Snapshot(textureNames)) {
            const std::string& stem = static_cast<pf::String*>(entry)->getString();
            if (started)
                pf::TextureCache::shared()->addImageAsync(stem + ".png", this,
                                                          callfuncO_selector(Environment::textureLoaded));
            else
                texturesCache->addSpriteFramesWithFile(stem + ".plist");
        }
    }
    // Completions that came during the loop are already counted, so comparing the counter, rather
    // than storing false, keeps a finished load finished.
    isTexturesLoaded = started ? loadedTexturesCount == stemCount() : true;
}

void Environment::textureLoaded(pf::Ref* object)
{
    auto* texture = dynamic_cast<pf::Texture2D*>(object);
    if (!texture) return;
    // The cache key is cut down to the bare stem: a key "img/forest.png" becomes "forest", and the
    // sheet is then looked up as "forest.plist". Stems in the description must therefore carry no
    // folder part.
    std::string stem = pf::TextureCache::shared()->keyForTexture(texture);
    const std::size_t slash = stem.find_last_of('/');
    if (slash != std::string::npos) stem = stem.substr(slash + 1);
    const std::size_t png = stem.rfind(".png");
    if (png != std::string::npos) stem = stem.substr(0, png);

    ++loadedTexturesCount;
    loadedTextures->setObject(texture, stem);
    const std::string sheet = stem + ".plist";
    texturesCache->addFramesFromSheetDescription(
        sheet, dynamic_cast<pf::Dictionary*>(spriteFramesInfos->objectForKey(sheet)), texture);
    // The test is for equality, so it relies on one completion for each stem in a visit.
    if (loadedTexturesCount == stemCount()) isTexturesLoaded = true;
}

void Environment::purge()
{
    isTexturesLoaded = false;
    texturesCache->removeSpriteFrames();
    // In this file only textureLoaded() fills this dictionary, so after a synchronous load the
    // work ends here.
    if (loadedTextures->count() == 0) return;
    if (pf::TextureCache* cache = pf::TextureCache::existing()) {
        for (const pf::Dictionary::Element& element : *loadedTextures)
            cache->removeTexture(static_cast<pf::Texture2D*>(element.object));
    }
    loadedTextures->removeAllObjects();
}

// Narrows a list in steps: the last brick's force list or else all models, minus its exclude list,
// then by difficulty, then by least use, and finally a random draw. It does not call use() on the
// model it returns.
BrickModel* Environment::getRandomBrickModel(BrickModel::BrickState state, Brick* last, bool vehicleOnly)
{
    BrickModel* lastModel = last ? last->getBrickModel() : nullptr;
    std::vector<BrickModel*>& candidates = candidateModels;
    candidates.clear();
    pf::Array* forced = lastModel ? lastModel->getForceBricks() : nullptr;
    if (forced && forced->count() > 0) {
        addModelsOfState(forced, state, candidates);
        // A vehicle request never falls back to standard bricks; it goes on to the full set of
        // models and may end with none.
        if (candidates.empty() && !vehicleOnly) addModelsOfState(forced, BrickModel::kStateStandard, candidates);
    }
    if (candidates.empty()) {
        addModelsOfState(brickModels, state, candidates);
        if (candidates.empty() && !vehicleOnly) addModelsOfState(brickModels, BrickModel::kStateStandard, candidates);
    }
    // Exclusion comes after the fallbacks, so it can empty the list for good, and the result is
    // then null.
    pf::Array* excluded = lastModel ? lastModel->getExcludeBricks() : nullptr;
    if (excluded && excluded->count() > 0) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [excluded](BrickModel* model) { return excluded->containsObject(model); }),
                         candidates.end());
    }
    ++brickModelsPicked;
    // No candidate: counted, and no level is drawn.
    if (candidates.empty()) return nullptr;

    // The level is asked for the brick about to be laid: with 7 bricks counted, for number 8.
    int level = BrickDistributionManager::sharedManager()->getLevelByBrick(
        EnvironmentManager::sharedManager()->getNbBricks() + 1);
    level = std::min(std::max(level, 0), kMaxLevel);

    std::vector<BrickModel*>& kept = keptModels;
    kept.clear();
    for (BrickModel* model : candidates) {
        const int difficulty = model->getDifficulty();
        // Level 5 keeps difficulties 4 to 6.
        if (difficulty >= level - 1 && difficulty <= level + 1) kept.push_back(model);
    }
    // Nothing lies within one level, so the nearest models are kept, ties included. At level 5,
    // difficulties 1, 2, 9 and 2 have distances 4, 3, 4 and 3, and both models of difficulty 2
    // stay.
    if (kept.empty()) {
        long best = 0;
        for (BrickModel* model : candidates) {
            const long distance = std::labs(static_cast<long>(level) - model->getDifficulty());
            if (kept.empty() || distance < best) {
                best = distance;
                kept.assign(1, model);
            } else if (distance == best) {
                kept.push_back(model);
            }
        }
    }
    // Since candidates is not empty, one of the two passes above has kept at least one model, so
    // front() is valid. Use counts 3, 1 and 1 leave the last two.
    int leastUse = kept.front()->getNbUse();
    for (BrickModel* model : kept)
        leastUse = std::min(leastUse, model->getNbUse());
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [leastUse](BrickModel* model) { return model->getNbUse() != leastUse; }),
               kept.end());
    // lrand48() is never negative and kept is not empty, so the index is in range. One number is
    // drawn even when a single model is left.
    return kept[static_cast<std::size_t>(pf::sys::lrand48() % static_cast<long>(kept.size()))];
}

Brick* Environment::getBrickByName(const char* brickName)
{
    if (!brickName) return nullptr;
    auto* model = dynamic_cast<BrickModel*>(brickModels->objectForKey(brickName));
    return model ? model->buildNewBrick() : nullptr;
}

BrickModel* Environment::getRandomBrickNamed(pf::String* brickName)
{
    if (!canDeliverNewBricks) return nullptr;
    // Counted even if the name is null or unknown.
    ++brickModelsPicked;
    return brickName ? dynamic_cast<BrickModel*>(brickModels->objectForKey(brickName->getString())) : nullptr;
}

void Environment::setPlayerDistanceOnEnter(float x)
{
    // The first call of a visit wins; later ones are ignored until init() lowers the flag.
    if (canCountRunDistance) return;
    playerDistanceOnEnter = x;
    canCountRunDistance = true;
}

void Environment::updateRunDistance(float x)
{
    if (isNextEnvironmentRequested || !canCountRunDistance) return;
    // Keeps the furthest x, so running back does not shorten the distance. Entering at 1000 with a
    // needed distance of 800 makes the request once 1800 is reached.
    if (x > runDistance) runDistance = x;
    if (runDistance < playerDistanceOnEnter + nextEnvironmentDistance) return;
    // Raised before the manager is asked, so one visit makes one request even if that request has
    // no effect.
    isNextEnvironmentRequested = true;
    EnvironmentManager* manager = EnvironmentManager::sharedManager();
    Environment* current = manager->getCurrentEnvironment();
    if (!current) return;
    // The manager's current environment decides, which need not be this one. Standard and
    // transitional environments alternate. For "clouds" nothing is loaded; the lowered flag makes
    // its getRandomBrickNamed() return null.
    switch (current->getType()) {
    case EnvironmentTypes::Standard:
        manager->loadNextEnvironmentByType(EnvironmentTypes::Transitional);
        break;
    case EnvironmentTypes::Transitional:
        manager->loadNextEnvironmentByType(EnvironmentTypes::Standard);
        break;
    case EnvironmentTypes::Special:
        if (current->getName() == "clouds") current->setCanDeliverNewBricks(false);
        break;
    }
}

bool Environment::haveBricks() const
{
    return bricks->count() > 0;
}

void Environment::addBrick(Brick* brick, const pf::Point& point)
{
    if (!brick) return;
    // The three nodes are added to layers on their own and not under the brick, so each needs the
    // position itself.
    brick->setPosition(point);
    brick->getBackgroundTilesNode()->setPosition(point);
    brick->getTilesObjectsNode()->setPosition(point);
    brick->getForegroundTilesNode()->setPosition(point);
    if (World* world = currentWorld()) {
        if (Layer* layer = world->getLayer(1)) {
            layer->addChild(brick->getBackgroundTilesNode());
            layer->addChild(brick->getTilesObjectsNode());
        }
        if (Layer* layer = world->getLayer(7)) layer->addChild(brick->getForegroundTilesNode());
        if (Layer* layer = world->getLayer(8)) layer->addChild(brick);
        // Bricks are appended in the order they are laid; EnvironmentManager takes the first and
        // last entries as the two ends of the track.
        world->getBricks()->addObject(brick);
    }
    bricks->addObject(brick);
    EnvironmentManager::sharedManager()->addNbBricks(1);
}

void Environment::removeBrick(Brick* brick)
{
    if (!brick) return;
    // The removals below may give up the last references, and the brick is still used between
    // them.
    brick->retain();
    if (World* world = currentWorld()) world->getBricks()->removeObject(brick);
    brick->getBackgroundTilesNode()->removeFromParentAndCleanup(true);
    brick->getForegroundTilesNode()->removeFromParentAndCleanup(true);
    brick->removeFromParentAndCleanup(true);
    bricks->removeObject(brick);
    brick->release();
}

void Environment::removeAllBricks()
{
    // Ends because each removeBrick() takes the brick out of this same list.
    while (bricks->count() > 0)
        removeBrick(static_cast<Brick*>(bricks->lastObject()));
}

void Environment::forgetBricks()
{
    bricks->removeAllObjects();
}

} // namespace vantelo_mzk
