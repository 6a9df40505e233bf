/*
 * Builds a world that is already mid-run for each test and takes it down again afterwards. SetUp
 * installs the game state, gives it the world, skips the start transition and creates an
 * environment for the bricks. Tests then register types with addType, place a brick with addBrick,
 * put objects on it with addObject and move time on with tick. Most helpers create an object, hand
 * it to its holder and release their own reference, so the pointers they return are borrowed.
 */
#include "engine/doubles/EngineFixture.h"

#include "core/Notifier.h"
#include "core/Truck.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransition.h"
#include "world/EnvironmentTransitionsManager.h"
#include "world/SkinElementModel.h"
#include "world/SkinManager.h"
#include "world/SkinModel.h"
#include "support/RunningScene.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/scene/Scene.h"
#include "pf/system/Random.h"

namespace enginetest {

void EngineFixture::SetUp()
{
    scene = bimtest::runScene();

    startRecording();

    game = TestGameManager::install();
    world = TestWorld::createUnplaced();
    game->setWorld(world);
    // From here the game's reference keeps the world alive, so setWorld has to come first. The
    // member is a borrowed pointer.
    world->release();
    world->initialize();
    // The run start waits for the game layer's play, fear and countdown
    // posts; these tests begin mid-run, as after the countdown.
    if (vantelo_mzk::EnvironmentTransition* start =
            vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getCurrentTransition())
        start->end();
    player()->setCanRun(true);
    game->setTouchSensitive(true);
    world->getTruck()->start();
    scene->addChild(world);
    // The world seeds the generator with the time; tests want repeatable draws.
    pf::sys::srand48(7);

    // Unlike the world, this reference belongs to the fixture until TearDown.
    environment = new vantelo_mzk::Environment("standard_test", 0);
}

void EngineFixture::TearDown()
{
    stopRecording();
    // Objects keep an unretained pointer to their environment, which in the
    // game lives as long as the process: the bricks go first.
    if (environment) {
        // The environment may be missing, since gtest runs TearDown even when SetUp failed
        // partway. Draining the pool here lets autoreleased objects go while the environment they
        // point to still exists.
        environment->removeAllBricks();
        pf::AutoreleasePool::shared().drain();
        environment->release();
    }
    environment = nullptr;
}

// Goes through the real XML parser, so a type gets built the same way as a loaded one. The strings
// are inserted as they are and must not contain quotes, ampersands or angle brackets.
vantelo_mzk::ObjectType* EngineFixture::addType(const std::string& name, const std::vector<ComponentSpec>& components)
{
    std::string xml = "<objecttypes><objecttype name=\"" + name + "\">";
    for (const ComponentSpec& c : components) {
        xml += "<component type=\"" + c.kind + "\" ref=\"" + c.className + "\">";
        for (const auto& p : c.properties)
            xml += "<property type=\"" + p.first + "\" ref=\"" + p.second + "\"/>";
        xml += "</component>";
    }
    xml += "</objecttype></objecttypes>";
    pf::Dictionary* parsed = vantelo_mzk::ObjectTypesManager::parseObjectTypes(xml);
    EXPECT_NE(parsed, nullptr);
    auto* type = dynamic_cast<vantelo_mzk::ObjectType*>(parsed->objectForKey(name));

    vantelo_mzk::ObjectTypesManager* types = vantelo_mzk::ObjectTypesManager::sharedManager();
    // The first type registered may find no dictionary yet, so an empty one is installed. Later
    // calls add to the one that is there.
    if (!types->getObjectTypes()) {
        auto* all = new pf::Dictionary();
        types->setObjectTypes(all);
        all->release();
    }
    // Must happen before parsed is released, because until then parsed is what holds the type.
    types->getObjectTypes()->setObject(type, name);
    parsed->release();
    return type;
}

vantelo_mzk::Brick* EngineFixture::addBrick(float x, float width)
{
    auto* model = new vantelo_mzk::BrickModel("brick", environment, "tiles_standard_test.plist");
    // The size is set before buildNewBrick, so the brick is built from a finished model.
    model->setWidth(width);
    model->setHeight(320.0f);
    vantelo_mzk::Brick* brick = model->buildNewBrick();
    environment->addBrick(brick, pf::Point(x, 0.0f));
    // The brick keeps an unretained pointer to its model, as bricks do; the test keeps it alive.
    model->autorelease();
    // The autorelease above takes effect only when the pool drains, so attaching the model now is
    // in time to keep it.
    brick->setUserObject(model);
    return brick;
}

vantelo_mzk::Object* EngineFixture::addObject(vantelo_mzk::Brick* brick, const std::string& type,
                                              const pf::Point& position, const pf::Size& size)
{
    vantelo_mzk::ObjectType* objectType = vantelo_mzk::ObjectTypesManager::sharedManager()->getObjectType(type);
    // EXPECT_NE records a failure but doesn't stop, so the type has to be registered through
    // addType beforehand.
    EXPECT_NE(objectType, nullptr) << type;
    vantelo_mzk::Object* object = vantelo_mzk::Object::create(objectType, brick, size, position);
    brick->addObject(object);
    return object;
}

void EngineFixture::addSkin(const std::string& name, const std::vector<const char*>& elements)
{
    auto* skin = new vantelo_mzk::SkinModel();
    for (const char* element : elements) {
        auto* model = new vantelo_mzk::SkinElementModel(2, element);
        skin->setElement(element, model);
        model->release();
    }
    vantelo_mzk::SkinManager::sharedManager()->setSkinModel(name, skin);
    skin->release();
}

// Enters a newly created environment. The fixture's own member stays as it is, so addBrick still
// places bricks there and not in the one entered.
void EngineFixture::enterEnvironment(const std::string& name)
{
    auto* entered = new vantelo_mzk::Environment(name, 2);
    vantelo_mzk::EnvironmentManager* manager = vantelo_mzk::EnvironmentManager::sharedManager();
    manager->setNextEnvironement(entered);
    manager->proceedToNextEnvironment();
    entered->release();
}

vantelo_mzk::Player* EngineFixture::player() const
{
    return world->getPlayer();
}

void EngineFixture::tick(int count)
{
    // tick(60) moves the world on by about one second in 60 separate updates, and a count of zero
    // does nothing.
    for (int i = 0; i < count; ++i)
        world->update(kStep);
}

} // namespace enginetest
