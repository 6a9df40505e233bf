/*
 * Decides which brick the track gets next and whether that brick carries a daily challenge object.
 * During the tutorial, getNextBrick turns the current step and phase into a brick name and looks
 * it up in the current environment; a null answer leaves the choice to the engine. With a daily
 * challenge present, buildNextBrick registers this manager on a new brick, and brickLoaded places
 * the object once that brick reports back. Both check the distance against m_lastDailyDistance,
 * which moves when an object is placed and goes back to zero in clear.
 */
#include "Run/BEnvironmentManager.h"

#include "Progression/DailyChallengeManager.h"
#include "Progression/FtuManager.h"
#include "KZFormat.h"
#include "core/GameManager.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"

#include "pf/base/Dictionary.h"
#include "pf/base/String.h"

using vantelo_mzk::GameManager;

BEnvironmentManager* BEnvironmentManager::initManager()
{
    auto* manager = new BEnvironmentManager();
    vantelo_mzk::EnvironmentManager::setSharedManager(manager);
    return manager;
}

// "empty" and null are different answers. Step 3 at phase 2 gives "FTU3" and at phase 4 "empty",
// which is still looked up as a brick, while step 5 gives null, so nothing is imposed.
const char* BEnvironmentManager::tutorialBrickName(int step, int phase)
{
    switch (step) {
    case 1:
    case 2:
        return phase == 5 || phase == 10 ? "FTU1" : "empty";
    case 3:
        return phase == 2 || phase == 5 || phase == 10 ? "FTU3" : "empty";
    case 4:
        return phase == 5 || phase == 10 ? "FTU4" : "empty";
    case 6:
        return phase == 1 || phase == 5 ? "FTU_sausage" : "empty";
    default:
        return nullptr;
    }
}

const char* BEnvironmentManager::dailyObjectTypeName(int challengeType)
{
    switch (challengeType) {
    case 0:
        return "daily_standard";
    case 1:
        return "daily_submarine";
    case 2:
        return "daily_car";
    case 3:
        return "daily_plane";
    default:
        return "";
    }
}

int BEnvironmentManager::getDailyDistanceMin() const
{
    GameManager* game = GameManager::sharedManager();
    switch (game ? game->getSpecialState() : GameManager::kSpecialStateOnFoot) {
    case GameManager::kSpecialStateCar:
    case GameManager::kSpecialStatePlane:
    case GameManager::kSpecialStateSubmarine:
        return kDailyDistanceInVehicle;
    default:
        return kDailyDistanceOnFoot;
    }
}

bool BEnvironmentManager::isDailyObjectDue() const
{
    GameManager* game = GameManager::sharedManager();
    // The spacing must be exceeded: on foot, with the last object at 500, a distance of 1000 is
    // not enough but 1001 is. The first object waits too, as the count starts at 0.
    return game && game->getDistance() - m_lastDailyDistance > getDailyDistanceMin();
}

vantelo_mzk::Brick* BEnvironmentManager::getNextBrick(vantelo_mzk::Brick*)
{
    GameManager* game = GameManager::sharedManager();
    if (!game || game->getFtuIsCompleted()) return nullptr;
    const int step = static_cast<int>(game->getFtuCurrentStep());
    FtuManager* tutorial = FtuManager::getActiveManager();
    const char* name = tutorialBrickName(step, tutorial->getNextPhase());
    if (!name) return nullptr;
    vantelo_mzk::Environment* environment = getCurrentEnvironment();
    vantelo_mzk::Brick* brick = environment ? environment->getBrickByName(name) : nullptr;
    if (!brick) {
        kz::log("BEnvironmentManager: no tutorial brick %s in environment %s, the track goes on as usual", name,
                environment ? environment->getName().c_str() : "(none)");
        return nullptr;
    }
    vantelo_mzk::BrickModel* model = brick->getBrickModel();
    tutorial->setFtuBrickName(pf::String::create(model ? model->getName() : std::string(name)));
    return brick;
}

vantelo_mzk::Brick* BEnvironmentManager::buildNextBrick(vantelo_mzk::Brick* previous)
{
    vantelo_mzk::Brick* brick = EnvironmentManager::buildNextBrick(previous);
    // Checking here spares bricks that cannot get an object the callback.
    if (brick && DailyChallengeManager::sharedDailyChallengeManager()->hasDailyChallenge() && isDailyObjectDue())
        brick->addLoadedCallback(this);
    return brick;
}

void BEnvironmentManager::brickLoaded(vantelo_mzk::Brick* brick)
{
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    // The distance is checked again because several bricks may be registered before one loads. The
    // first to place its object moves m_lastDailyDistance, and the others then stop here.
    if (!brick || brick->getIsExploded() || daily->isCompleted() || !isDailyObjectDue()) return;
    vantelo_mzk::ObjectTypesManager* types = vantelo_mzk::ObjectTypesManager::sharedManager();
    pf::Dictionary* known = types->getObjectTypes();
    auto* type =
        known ? dynamic_cast<vantelo_mzk::ObjectType*>(known->objectForKey(dailyObjectTypeName(daily->getType())))
              : nullptr;
    if (!type) return;
    // Asked for after the type is found, so an unknown challenge type uses no bonus slot.
    vantelo_mzk::Object* slot = brick->useBonusSlot();
    if (!slot) return;
    brick->addObject(vantelo_mzk::Object::create(type, brick, slot->getContentSize(), slot->getPosition()));
    // Moved only once an object is placed: a brick without a slot leaves the object due, and a
    // later brick can take it. The game exists here, since isDailyObjectDue is false without one.
    m_lastDailyDistance = GameManager::sharedManager()->getDistance();
}

void BEnvironmentManager::addAndRemoveBricksOnDemand(const char*)
{
    EnvironmentManager::addAndRemoveBricksOnDemand(nullptr);
}

void BEnvironmentManager::clear()
{
    m_lastDailyDistance = 0;
    EnvironmentManager::clear();
}
