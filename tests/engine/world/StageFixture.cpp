#include "engine/world/StageFixture.h"

#include "core/Camera.h"
#include "core/World.h"
#include "support/TempDir.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTypes.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/system/Random.h"
#include "pf/test/Frame.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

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
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content/assets");
    pf::Director* director = pf::Director::shared();
    director->setWinSizeOverride(pf::Size(480, 320));
    scene = pf::Scene::create();
    director->runWithScene(scene);

    pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
        auto* boxed = dynamic_cast<pf::Integer*>(object);
        m_posts.push_back(Post{name, boxed != nullptr, boxed ? boxed->getValue() : 0});
    });

    game = enginetest::TestGameManager::install();
    world = enginetest::TestWorld::createUnplaced();
    world->nextPlayer = ScriptedPlayer::create();
    game->setWorld(world);
    world->release();
    world->buildLayers();
    world->placePlayer();
    scene->addChild(world);
    pf::sys::srand48(7);
}

void StageFixture::TearDown()
{
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
}

ScriptedPlayer* StageFixture::player() const
{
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

void StageFixture::tick(int count)
{
    for (int i = 0; i < count; ++i)
        world->update(kStep);
}

void StageFixture::frames(float seconds, float dt)
{
    pf::test::run(seconds, dt);
}

vantelo_mzk::Environment* StageFixture::makeEnvironment(const std::string& name, int type,
                                                        const std::string& description)
{
    auto* environment = new vantelo_mzk::Environment(
        name, static_cast<vantelo_mzk::EnvironmentTypes::EnvironmentType>(type), parse(description));
    vantelo_mzk::EnvironmentManager::sharedManager()->addAvailableEnvironment(environment);
    environment->release();
    return environment;
}

vantelo_mzk::BrickModel* StageFixture::addModel(vantelo_mzk::Environment* environment, const std::string& name,
                                                int state, float width)
{
    auto* model = new vantelo_mzk::BrickModel(name, environment, "tiles_" + environment->getName() + ".plist");
    model->setState(static_cast<vantelo_mzk::BrickModel::BrickState>(state));
    model->setWidth(width);
    model->setHeight(320.0f);
    environment->getBrickModels()->setObject(model, name);
    model->release();
    return model;
}

vantelo_mzk::Brick* StageFixture::placeBrick(vantelo_mzk::BrickModel* model, float x)
{
    vantelo_mzk::Brick* brick = model->buildNewBrick();
    model->getEnvironment()->addBrick(brick, pf::Point(x, 0.0f));
    return brick;
}

Json::Value StageFixture::parse(const std::string& text)
{
    Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader(Json::Features::all());
    bool ok = false;
    try {
        ok = reader.parse(text, root, false);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "nesting past the reader's limit: " << error.what();
    }
    EXPECT_TRUE(ok) << reader.getFormattedErrorMessages() << text;
#pragma GCC diagnostic pop
    return root;
}

std::string StageFixture::readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> StageFixture::postedNames() const
{
    std::vector<std::string> names;
    for (const Post& p : m_posts)
        names.push_back(p.name);
    return names;
}

int StageFixture::countPosts(const std::string& name) const
{
    int n = 0;
    for (const Post& p : m_posts)
        n += p.name == name ? 1 : 0;
    return n;
}

std::vector<int> StageFixture::postedInts(const std::string& name) const
{
    std::vector<int> values;
    for (const Post& p : m_posts)
        if (p.name == name && p.hasInt) values.push_back(p.value);
    return values;
}

} // namespace stagetest
