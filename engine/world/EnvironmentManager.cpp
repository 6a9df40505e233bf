/*
 * Keeps the track filled with bricks and moves the run from one environment to the next.
 * addAndRemoveBricksOnDemand() drops bricks that lie behind the deletion threshold, then lays a
 * new one behind the last when it is needed. A next environment is chosen by type or by name,
 * waits until its textures are loaded, and takes over while buildNextBrick() builds the closing
 * brick of the old one. Use counts per environment weight that choice, and separate brick counters
 * for running and for vehicles feed the difficulty level.
 */
#include "world/EnvironmentManager.h"

#include "core/Breadcrumbs.h"
#include "core/Camera.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/BackgroundManager.h"
#include "world/Brick.h"
#include "world/Environment.h"
#include "world/EnvironmentManagerListener.h"

#include "KZFormat.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <algorithm>

namespace vantelo_mzk {

// Shared by all managers, so listeners survive a change of manager. The pointers are not owned: a
// listener must be removed before it is destroyed.
std::vector<EnvironmentManagerListener*> EnvironmentManager::s_listeners;
EnvironmentManager* EnvironmentManager::m_sharedManager = nullptr;

namespace {

World* currentWorld()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getWorld() : nullptr;
}

float gameScale()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// x where a brick following `last` begins.
float endOf(Brick* last)
{
    // The model's width is unscaled while positions are scaled: a brick at 300 with width 480 ends
    // at 1260 when the scale is 2.
    BrickModel* model = last->getBrickModel();
    return last->getPositionX() + (model ? model->getWidth() : 0.0f) * gameScale();
}

} // namespace

void EnvironmentManager::registerTeardown()
{
    pf::SingletonRegistry::add(&m_sharedManager, pf::SingletonRegistry::kServices, [] { deleteManager(); });
}

EnvironmentManager* EnvironmentManager::sharedManager()
{
    if (!m_sharedManager) {
        m_sharedManager = new EnvironmentManager();
        registerTeardown();
    }
    return m_sharedManager;
}

void EnvironmentManager::setSharedManager(EnvironmentManager* manager)
{
    // Without this test, setting the present manager again would delete it and leave the pointer
    // dangling.
    if (manager == m_sharedManager) return;
    EnvironmentManager* old = m_sharedManager;
    // Stored before the delete, so code reached from the old destructor finds the new manager and
    // not the dying one.
    m_sharedManager = manager;
    delete old;
    if (manager) registerTeardown();
}

void EnvironmentManager::deleteManager()
{
    EnvironmentManager* manager = m_sharedManager;
    // Cleared first, so nothing can reach the half-destroyed manager through this pointer.
    m_sharedManager = nullptr;
    delete manager;
}

void EnvironmentManager::addListener(EnvironmentManagerListener* listener)
{
    if (listener) s_listeners.push_back(listener);
}

void EnvironmentManager::removeListener(EnvironmentManagerListener* listener)
{
    // Removes every entry of the listener, since addListener() accepts duplicates.
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

EnvironmentManager::EnvironmentManager() : previousEnvironments(new pf::Dictionary())
{
    GameManager::addListener(this);
}

EnvironmentManager::~EnvironmentManager()
{
    GameManager::removeListener(this);
    // Bricks still in the world hold their environment, which then goes with
    // its last brick; the environments' own lists of them would keep both alive.
    if (currentEnvironment) currentEnvironment->forgetBricks();
    if (nextEnvironment) nextEnvironment->forgetBricks();
    for (const pf::Dictionary::Element& element : *previousEnvironments)
        static_cast<Environment*>(element.object)->forgetBricks();
    for (auto& type : environmentDistributions) {
        for (auto& entry : type.second)
            if (entry.second.environment) entry.second.environment->forgetBricks();
    }
    // Releases start only when all the lists above are emptied. One environment can be held in
    // several of these places, and each gives back its own reference.
    pf::safeRelease(currentEnvironment);
    pf::safeRelease(nextEnvironment);
    pf::safeRelease(previousEnvironments);
    for (auto& type : environmentDistributions) {
        for (auto& entry : type.second)
            pf::safeRelease(entry.second.environment);
    }
}

void EnvironmentManager::GameManager_onVehicleStart()
{
    // Each ride counts from zero, while the count on foot carries on after it.
    nbBricksInVehicle = 0;
}

void EnvironmentManager::addAvailableEnvironment(Environment* environment)
{
    if (!environment) return;
    auto& byName = environmentDistributions[environment->getType()];
    // The first environment of a name within its type stays. The retain comes after this test, so
    // a refused duplicate gains no reference.
    if (byName.count(environment->getName())) return;
    environment->retain();
    EnvironmentDistribution entry;
    entry.environment = environment;
    byName.emplace(environment->getName(), entry);
}

void EnvironmentManager::chooseNext(Environment* environment)
{
    // init() lowers the textures flag left from an earlier visit, so the environment counts as
    // ready only when this load is done.
    environment->init();
    setNextEnvironement(environment);
}

void EnvironmentManager::loadNextEnvironmentByType(EnvironmentTypes::EnvironmentType type)
{
    // A choice already waiting stands; further requests are dropped until it has taken over or
    // been cleared.
    if (nextEnvironment) return;
    auto found = environmentDistributions.find(type);
    if (found == environmentDistributions.end() || found->second.empty()) return;
    const auto& byName = found->second;

    int ceiling = 0;
    for (const auto& entry : byName)
        ceiling = std::max(ceiling, entry.second.count);
    // The extra one gives the most used environment a weight of 1 instead of 0. Counts of 2, 0 and
    // 1 make the ceiling 3 and the weights 1, 3 and 2.
    ceiling += 1;
    auto* previous = dynamic_cast<Environment*>(previousEnvironments->objectForKey(static_cast<int>(type)));

    // The least used weigh most; the one just left is not chosen again at
    // once unless it is alone of its type.
    std::vector<Environment*> candidates;
    for (const auto& entry : byName) {
        if (byName.size() > 1 && previous && entry.first == previous->getName()) continue;
        for (int i = 0; i < ceiling - entry.second.count; ++i)
            candidates.push_back(entry.second.environment);
    }
    if (candidates.empty()) return;
    chooseNext(candidates[static_cast<std::size_t>(pf::sys::lrand48() % static_cast<long>(candidates.size()))]);
}

void EnvironmentManager::loadNextEnvironmentByName(EnvironmentTypes::EnvironmentType type, const std::string& name)
{
    if (nextEnvironment) return;
    auto found = environmentDistributions.find(type);
    if (found == environmentDistributions.end()) return;
    auto entry = found->second.find(name);
    if (entry == found->second.end()) return;
    chooseNext(entry->second.environment);
}

void EnvironmentManager::setNextEnvironement(Environment* environment)
{
    pf::assignRetained(nextEnvironment, environment);
    if (environment) {
        // The use is counted when the environment is chosen, not when it is entered, and only if
        // it is registered.
        auto type = environmentDistributions.find(environment->getType());
        if (type != environmentDistributions.end()) {
            auto entry = type->second.find(environment->getName());
            if (entry != type->second.end()) ++entry->second.count;
        }
    }
    canProceedToNextEnvironment = environment != nullptr;
}

bool EnvironmentManager::isNextEnvironmentReady() const
{
    return nextEnvironment && nextEnvironment->getIsTexturesLoaded();
}

void EnvironmentManager::proceedToNextEnvironment()
{
    if (!isNextEnvironmentReady()) return;
    Breadcrumbs::leave(kz::createWithFormat("environment_%s", nextEnvironment->getName().c_str()).c_str());
    canProceedToNextEnvironment = false;
    if (currentEnvironment) {
        // The dictionary takes its reference before ours is released. Keyed by type, it remembers
        // only the latest environment left of each type.
        previousEnvironments->setObject(currentEnvironment, static_cast<int>(currentEnvironment->getType()));
        currentEnvironment->release();
    }
    // The reference held as the next one is now held as the current one.
    currentEnvironment = nextEnvironment;
    nextEnvironment = nullptr;
    BackgroundManager::sharedManager()->setEnvironment(currentEnvironment->getName());
}

void EnvironmentManager::createCurrentEnvironment()
{
    if (isNextEnvironmentReady()) proceedToNextEnvironment();
}

Brick* EnvironmentManager::buildFrom(BrickModel* model)
{
    return model ? model->buildNewBrick() : nullptr;
}

Brick* EnvironmentManager::buildNextBrick(Brick* last)
{
    Environment* current = currentEnvironment;
    if (!current) return nullptr;
    // After a switch the new environment has no bricks yet, so this is where its start brick comes
    // from.
    if (!current->haveBricks()) return buildFrom(current->getRandomBrickModel(BrickModel::kStateStart, nullptr, false));

    GameManager* game = GameManager::sharedManager();
    const int special = game ? static_cast<int>(game->getSpecialState()) : 0;
    // The switch waits until enough models were picked, no vehicle state is active and no box is
    // counted. With a minimum of 10 and all bricks chosen at random, the start brick and nine more
    // make 10 picks, and the eleventh call builds the end brick.
    if (isNextEnvironmentReady() && current->getBrickModelsPicked() >= current->getMinBrickCount() && special == 0 &&
        current->getBoxCount() == 0) {
        // The last brick of the old environment; every later one is the new one's.
        Brick* brick = buildFrom(current->getRandomBrickModel(BrickModel::kStateEnd, nullptr, false));
        if (brick) {
            brick->setNoBox(true);
            brick->setNoHen(true);
        }
        // Happens even if no end brick was found. The caller then gets null and lays nothing, and
        // a later call starts the new environment.
        proceedToNextEnvironment();
        return brick;
    }
    switch (special) {
    case GameManager::kSpecialStateCar:
        return buildFrom(current->getRandomBrickModel(BrickModel::kStateCar, last, true));
    case GameManager::kSpecialStateSubmarine:
        return buildFrom(current->getRandomBrickModel(BrickModel::kStateSubmarine, last, true));
    default:
        return buildFrom(current->getRandomBrickModel(BrickModel::kStateStandard, last, false));
    }
}

Brick* EnvironmentManager::getNextBrick(Brick* /*last*/)
{
    // Always null, so the caller goes on to its named bricks and then to buildNextBrick().
    return nullptr;
}

float EnvironmentManager::rightEdgeOnScreen(Brick* brick)
{
    World* world = currentWorld();
    // Adding the world's own position turns a world x into a screen x: 1260 in a world moved to
    // -1000 is at 260.
    return endOf(brick) + (world ? world->getPositionX() : 0.0f);
}

void EnvironmentManager::addAndRemoveBricksOnDemand(const char* name)
{
    if (!currentEnvironment) {
        createCurrentEnvironment();
        return;
    }
    World* world = currentWorld();
    if (!world) return;
    pf::Array* placed = world->getBricks();
    if (placed->empty()) {
        BrickModel* start = currentEnvironment->getRandomBrickModel(BrickModel::kStateStart, nullptr, false);
        if (!start) return;
        // The start brick's left edge lands at screen x -minCameraX. With the world at -400 and a
        // minimum of 50 it is placed at 350.
        const float minCameraX = world->getCamera() ? world->getCamera()->getMinCameraX() : 0.0f;
        // Not passed to the listeners.
        currentEnvironment->addBrick(start->buildNewBrick(), pf::Point(-world->getPositionX() - minCameraX, 0.0f));
        // addBrick() ignores a null brick, so the list can still be empty here.
        if (placed->empty()) return;
    }

    auto* first = static_cast<Brick*>(placed->objectAtIndex(0));
    // Stays valid through the loop below, which removes from the front and returns once the list
    // is empty.
    auto* last = static_cast<Brick*>(placed->lastObject());
    GameManager* game = GameManager::sharedManager();
    const float deletion = game ? game->getBrickDeletionThreshold() : 0.0f;
    const float creation = game ? game->getBrickCreationThreshold() : 0.0f;
    while (rightEdgeOnScreen(first) < deletion) {
        BrickModel* model = first->getBrickModel();
        // The owner comes from the model because bricks of the environment just left can still be
        // on the track after a switch.
        if (Environment* owner = model ? model->getEnvironment() : nullptr)
            owner->removeBrick(first);
        else
            placed->removeObject(first);
        if (placed->empty()) return;
        first = static_cast<Brick*>(placed->objectAtIndex(0));
    }

    // Nothing is laid until the last brick has finished loading, so new bricks are not queued
    // behind an unfinished one.
    if (!last->isLoaded()) return;
    Player* player = world->getPlayer();
    // Also lays a brick when the player has already got to the last one, whatever the threshold
    // says.
    const bool reached = player && last->getPositionX() <= player->getPositionX();
    if (!(rightEdgeOnScreen(last) < creation || reached)) return;

    // An end brick built below joins the environment it closes, although
    // the switch happens while it is built.
    Environment* remembered = currentEnvironment;
    // Held because the switch gives up the manager's own reference to it.
    remembered->retain();
    Brick* brick = getNextBrick(last);
    if (!brick && currentEnvironment) {
        // The second brick is "empty" and the third the one named by the caller. If the
        // environment has no such model, the normal choice follows. These bricks do not raise the
        // number of models picked.
        const int count = getNbBricks();
        if (count == 1)
            brick = currentEnvironment->getBrickByName("empty");
        else if (count == 2 && name)
            brick = currentEnvironment->getBrickByName(name);
    }
    if (!brick) brick = buildNextBrick(last);
    if (brick) {
        // Placed first, so listeners are told of a brick that already has its position.
        remembered->addBrick(brick, pf::Point(endOf(last), 0.0f));
        postProcessingBrick(brick);
    }
    remembered->release();
}

void EnvironmentManager::addSpecificBrick(BrickModel::BrickState state)
{
    World* world = currentWorld();
    // The brick goes after the world's last one; with none there is no place for it.
    if (!currentEnvironment || !world || world->getBricks()->empty()) return;
    // With no last brick passed, force and exclude lists play no part, and a standard model stands
    // in when the state has none.
    BrickModel* model = currentEnvironment->getRandomBrickModel(state, nullptr, false);
    if (!model) return;
    auto* last = static_cast<Brick*>(world->getBricks()->lastObject());
    Brick* brick = model->buildNewBrick();
    currentEnvironment->addBrick(brick, pf::Point(endOf(last), 0.0f));
    postProcessingBrick(brick);
}

void EnvironmentManager::removeExistingEnvironments()
{
    // Bricks go while their environments are still held. Unlike clear(), this keeps the previous
    // environments and all counts, so the next choice still takes them into account.
    if (currentEnvironment) currentEnvironment->removeAllBricks();
    for (const pf::Dictionary::Element& element : *previousEnvironments)
        static_cast<Environment*>(element.object)->removeAllBricks();
    pf::safeRelease(currentEnvironment);
    pf::safeRelease(nextEnvironment);
}

void EnvironmentManager::explodeObjects()
{
    if (World* world = currentWorld()) {
        for (pf::Ref* entry : pf::Array::Snapshot(world->getBricks()))
            static_cast<Brick*>(entry)->explodeObjects();
    }
    Notifier::post(GameManager::kExpEnvNotification);
}

void EnvironmentManager::postProcessingBrick(Brick* brick)
{
    // Works on a copy, so a callback may add or remove listeners without breaking the loop; the
    // change takes effect from the next brick.
    const std::vector<EnvironmentManagerListener*> listeners = s_listeners;
    for (EnvironmentManagerListener* listener : listeners)
        listener->EnvironmentManagerListener_postProcessingBrickCallback(brick);
}

void EnvironmentManager::clear()
{
    if (currentEnvironment) currentEnvironment->removeAllBricks();
    pf::safeRelease(currentEnvironment);
    pf::safeRelease(nextEnvironment);
    previousEnvironments->removeAllObjects();
    canProceedToNextEnvironment = false;
    nbBricksOnFoot = 0;
    nbBricksInVehicle = 0;
    // Registered environments stay available; with zero counts they all weigh the same again.
    for (auto& type : environmentDistributions) {
        for (auto& entry : type.second)
            entry.second.count = 0;
    }
}

int EnvironmentManager::getNbBricks() const
{
    GameManager* game = GameManager::sharedManager();
    return game && game->isInVehicle() ? nbBricksInVehicle : nbBricksOnFoot;
}

void EnvironmentManager::addNbBricks(int n)
{
    GameManager* game = GameManager::sharedManager();
    // Uses the same test as getNbBricks(), so a brick is counted for the mode in which it is laid.
    if (game && game->isInVehicle())
        nbBricksInVehicle += n;
    else
        nbBricksOnFoot += n;
}

void EnvironmentManager::subNbBricks(int n)
{
    GameManager* game = GameManager::sharedManager();
    int& counter = game && game->isInVehicle() ? nbBricksInVehicle : nbBricksOnFoot;
    // The result is also capped at 150 - n. Taking 20 from 200 gives 130, not 180, and taking 20
    // from 10 gives 0.
    counter = std::min(std::max(counter - n, 0), 150 - n);
}

} // namespace vantelo_mzk
