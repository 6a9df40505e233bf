/*
 * Builds a test world around a counting player, records the posts made in it, and drives
 * environments and transitions by hand. The recording opens before the base fixture builds the
 * world and closes in TearDown. A transition is started with request() and then stepped with
 * advance(), while frames() runs the director instead, for actions and timers. The managers
 * reached here are shared singletons, so what one helper changes the others see.
 */
#include "engine/world/StageFixture.h"

#include "components/CollideManager.h"
#include "core/World.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"
#include "world/EnvironmentTypes.h"

#include "pf/test/Frame.h"

#include <fstream>
#include <sstream>

namespace stagetest {

ScriptedPlayer* ScriptedPlayer::create()
{
    auto* player = new ScriptedPlayer();
    player->init();
    player->autorelease();
    return player;
}

void StageFixture::SetUp()
{
    // Recording starts first, so posts made while the world is being built are kept too.
    startRecording();
    WorldFixture::SetUp();
}

void StageFixture::TearDown()
{
    stopRecording();
}

ScriptedPlayer* StageFixture::player() const
{
    // The unchecked cast holds because createPlayer() supplies a ScriptedPlayer.
    return static_cast<ScriptedPlayer*>(world->getPlayer());
}

vantelo_mzk::Truck* StageFixture::truck() const
{
    return world->getTruck();
}

vantelo_mzk::Camera* StageFixture::camera() const
{
    return world->getCamera();
}

void StageFixture::frames(float seconds, float dt)
{
    pf::test::run(seconds, dt);
}

vantelo_mzk::Brick* StageFixture::placeBrick(vantelo_mzk::BrickModel* model, float x)
{
    vantelo_mzk::Brick* brick = model->buildNewBrick();
    model->getEnvironment()->addBrick(brick, pf::Point(x, 0.0f));
    return brick;
}

void StageFixture::enterStandardEnvironment(const std::string& name)
{
    vantelo_mzk::EnvironmentManager* manager = vantelo_mzk::EnvironmentManager::sharedManager();
    // Loading only sets up the next environment; proceeding is what makes it current, so the order
    // matters.
    manager->loadNextEnvironmentByName(vantelo_mzk::EnvironmentTypes::Standard, name);
    manager->proceedToNextEnvironment();
}

vantelo_mzk::EnvironmentTransition* StageFixture::request(int type)
{
    vantelo_mzk::EnvironmentTransitionsManager* manager = vantelo_mzk::EnvironmentTransitionsManager::sharedManager();
    manager->doEnvironmentTransition(type);
    return manager->getCurrentTransition();
}

void StageFixture::advance(int count)
{
    for (int i = 0; i < count; ++i)
        vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->update(kStep);
}

bool StageFixture::bypassed() const
{
    return vantelo_mzk::CollideManager::getCollideManager()->getBypassCollisions();
}

std::string StageFixture::readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace stagetest
