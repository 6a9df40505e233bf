/*
 * Builds a level chunk piece by piece from its model and runs its objects afterwards. The
 * constructor prepares empty nodes and reversed copies of the model's lists; update() then takes
 * models off the ends of those copies, objects before tiles, and updates the objects built so far.
 * Flags such as isExploded, noBox and noHen are read as each object is built, so they affect only
 * what is still waiting. The loaded callbacks run in the call that empties both lists.
 */
#include "world/Brick.h"

#include "components/CollideManager.h"
#include "components/ComponentKind.h"
#include "components/ParticleComponent.h"
#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "world/BrickLoadedCallback.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/Tile.h"
#include "world/TileModel.h"

#include "KZFormat.h"
#include "KZTime.h"

#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"

#include <cstdint>

namespace vantelo_mzk {

namespace {

// Gives the constructor's name reference something lasting to bind to when there is no model.
const std::string kNoModelName;

// Milliseconds since start on the wrapping 32-bit clock.
float elapsedSince(std::int32_t start)
{
    // Subtracting as unsigned keeps the result right when the clock wraps: from 2147483640 to
    // -2147483646 is 10 ms.
    const auto now = static_cast<std::uint32_t>(kz::getTimeMillis());
    return static_cast<float>(static_cast<std::int32_t>(now - static_cast<std::uint32_t>(start)));
}

// A copy of the list, reversed, so taking from the end builds in model order.
pf::Array* reversedCopy(const pf::Array* list)
{
    // The caller owns the returned array, and a null list gives an empty one, so isLoaded() needs
    // no null check. The model's own list is left intact because building removes entries from the
    // copy.
    auto* copy = new pf::Array();
    if (list) copy->addObjectsFromArray(list);
    copy->reverseObjects();
    return copy;
}

} // namespace

Brick* Brick::create(pf::Texture2D* texture, BrickModel* model)
{
    auto* brick = new Brick(texture, model);
    // The caller has to retain the brick or add it to a node to keep it.
    brick->autorelease();
    return brick;
}

// Each path returns a batch holding one reference for the brick, which the destructor releases.
pf::SpriteBatchNode* Brick::makeBatch(pf::Texture2D* texture, unsigned int capacity)
{
    if (texture) {
        pf::SpriteBatchNode* batch = pf::SpriteBatchNode::createWithTexture(texture, capacity);
        if (batch) {
            batch->retain();
            return batch;
        }
    }
    // A sheet that did not load still gets a parent for its sprites, so
    // objects and tiles keep working; nothing would be drawn from it.
    auto* batch = new pf::SpriteBatchNode();
    batch->init();
    return batch;
}

Brick::Brick(pf::Texture2D* texture, BrickModel* model) : brickModel(model)
{
    pf::Node::init();
    const std::string& modelName = model ? model->getName() : kNoModelName;
    Breadcrumbs::leaveFormat("brick_%s", modelName.c_str());

    if (!texture && model && model->getTileModels()->count() > 0)
        pf::log("brick %s: no texture for its tiles (%s)", modelName.c_str(), model->getPlistFileName().c_str());
    // The batches are retained but not added as children here, so the destructor detaches them
    // from whatever parent they have by then.
    backgroundTilesNode = makeBatch(texture, 350);
    foregroundTilesNode = makeBatch(texture, 150);
    pf::Texture2D* objectsTexture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("tiles_objects.plist");
    tilesObjectsNode = makeBatch(objectsTexture, 300);

    // Kept alive by being a child of the brick, with no extra reference, so the destructor does
    // not release it.
    objectsNode = pf::Node::create();
    addChild(objectsNode);
    objects = new pf::Array();
    tiles = new pf::Array();

    if (model) setContentSize(pf::Size(model->getWidth(), model->getHeight()));
    tileModelsToBuild = reversedCopy(model ? model->getTileModels() : nullptr);
    objectModelsToBuild = reversedCopy(model ? model->getObjectModels() : nullptr);
    if (model) {
        model->use();
        model->retain();
        environment = model->getEnvironment();
        if (environment) environment->retain();
    }
}

Brick::~Brick()
{
    if (environment) {
        // An environment already chosen as the next one keeps its fresh
        // textures, or it would never become ready again.
        EnvironmentManager* manager = EnvironmentManager::existingManager();
        Environment* current = manager ? manager->getCurrentEnvironment() : nullptr;
        Environment* next = manager ? manager->getNextEnvironment() : nullptr;
        // Without a manager both pointers are null, and the environment is purged. This runs
        // before the brick's own reference is released at the end.
        if (environment != current && environment != next) environment->purge();
    }
    // Objects' actions and callbacks end before the objects go.
    objectsNode->cleanup();
    foregroundTilesNode->removeFromParentAndCleanup(true);
    backgroundTilesNode->removeFromParentAndCleanup(true);
    tilesObjectsNode->removeFromParentAndCleanup(true);
    pf::safeRelease(foregroundTilesNode);
    pf::safeRelease(backgroundTilesNode);
    pf::safeRelease(tilesObjectsNode);
    pf::safeRelease(objects);
    pf::safeRelease(tiles);
    pf::safeRelease(tileModelsToBuild);
    pf::safeRelease(objectModelsToBuild);
    pf::safeRelease(brickModel);
    pf::safeRelease(environment);
}

void Brick::placementChanged()
{
    // Uses the existing manager only, so moving a brick never creates one.
    if (CollideManager* manager = CollideManager::existingCollideManager()) manager->markAllStale();
}

void Brick::transformChanged()
{
    placementChanged();
}

void Brick::setObjects(pf::Array* value)
{
    if (value != objects) pf::assignRetained(objects, value);
}

void Brick::setTiles(pf::Array* value)
{
    if (value != tiles) pf::assignRetained(tiles, value);
}

void Brick::update()
{
    loadTilesAsync();
    updateObjects();
}

bool Brick::isLoaded() const
{
    return tileModelsToBuild->empty() && objectModelsToBuild->empty();
}

// Builds until both lists are empty or, for a brick still beyond the right side of the screen,
// until the time budget is spent. The clock starts anew in each call, so the budget is per brick,
// not shared between them.
void Brick::loadTilesAsync()
{
    if (isLoaded()) return;
    const std::int32_t start = kz::getTimeMillis();
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    const float worldX = world ? world->getPositionX() : 0.0f;
    // How far the brick's left edge is past the window's right side. A brick at 3000 with the
    // world at -1000 and a window of 960 gives 1040, so the budget applies; with the world at
    // -2100 it gives -60, and the brick is finished in this call.
    const float offScreen = getPositionX() + worldX - pf::Director::shared()->getWinSize().width;
    // Checked before each element: every call builds at least one, and a
    // brick already in view is finished at once.
    auto outOfTime = [&] { return offScreen > 0.0f && elapsedSince(start) > kBuildBudgetMs; };

    while (!objectModelsToBuild->empty()) {
        if (outOfTime()) return;
        buildLastObject();
    }
    while (!tileModelsToBuild->empty()) {
        if (outOfTime()) return;
        buildLastTile();
    }
    // Iterates over a copy, so a callback may add another one without upsetting the loop. Later
    // calls return at the top, so this point is not reached twice.
    const std::vector<BrickLoadedCallback*> callbacks = loadedCallbacks;
    for (BrickLoadedCallback* callback : callbacks)
        callback->brickLoaded(this);
}

void Brick::buildLastObject()
{
    auto* model = static_cast<ObjectModel*>(objectModelsToBuild->lastObject());
    ObjectType* type = model->getType();
    bool build = type != nullptr;
    if (build && isExploded && type->isExplodable()) {
        // In an exploded brick these two explodable types are still built, while other explodable
        // ones are left out.
        const std::string& name = type->getName();
        build = name == "ground" || name == "water";
    }
    if (build && noBox && type->isBox()) build = false;
    if (build && noHen && type->getName() == "hen") build = false;
    if (build) addObject(model->buildNewObject(this));
    // Removed even when nothing was built, or the loop in loadTilesAsync() would never end. It
    // comes last because the array may hold the model used above.
    objectModelsToBuild->removeLastObject();
}

void Brick::buildLastTile()
{
    auto* model = static_cast<TileModel*>(tileModelsToBuild->lastObject());
    if (Tile* tile = model->buildNewTile()) {
        pf::SpriteBatchNode* parent = model->getIsForeground() ? foregroundTilesNode : backgroundTilesNode;
        parent->addChild(tile, model->getZIndex());
        // The batch draws the tile, and the tiles array lists it for getTiles() whichever batch it
        // went to.
        tiles->addObject(tile);
    }
    tileModelsToBuild->removeLastObject();
}

void Brick::updateObjects()
{
    for (pf::Ref* entry : *objects)
        static_cast<Object*>(entry)->update();
}

// The node shows the object and the array drives its updates, so an object needs both. Null is
// accepted, which lets buildLastObject() pass on whatever the model returns.
void Brick::addObject(Object* object)
{
    if (!object) return;
    objectsNode->addChild(object);
    objects->addObject(object);
}

void Brick::setMaxZIndex(int z)
{
    if (z > maxZIndex) maxZIndex = z;
}

void Brick::addLoadedCallback(BrickLoadedCallback* callback)
{
    // Stored as plain pointers and not owned: a callback must still exist when loading ends.
    if (callback) loadedCallbacks.push_back(callback);
}

void Brick::explodeObjects()
{
    if (isExploded) return;
    // Also tells buildLastObject() to leave out explodable objects not built yet.
    isExploded = true;
    // Works on a snapshot, so changes to the objects array during the loop do not disturb it.
    for (pf::Ref* entry : pf::Array::Snapshot(objects)) {
        auto* object = static_cast<Object*>(entry);
        ObjectType* type = object->getType();
        if (!type || !type->isExplodable() || !object->getIsAvailable()) continue;
        // The burst is optional: an object without a particle component still becomes unavailable
        // and loses its linked tiles.
        if (auto* particles = dynamic_cast<ParticleComponent*>(object->getComponent(kComponentKindParticle)))
            particles->start();
        object->setIsAvailable(false);
        object->removeLinkedTiles();
    }
}

Object* Brick::useBonusSlot()
{
    if (isBonusSlotUsed) return nullptr;
    // Set before the search, so a search that finds nothing uses up the slot as well.
    isBonusSlotUsed = true;
    for (pf::Ref* entry : *objects) {
        auto* object = static_cast<Object*>(entry);
        if (object->getType() && object->getType()->getName() == "bonus_slot") return object;
    }
    pf::log("bonus_slot type name not found in brick : %s", brickModel ? brickModel->getName().c_str() : "");
    return nullptr;
}

} // namespace vantelo_mzk
