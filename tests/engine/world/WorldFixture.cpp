/*
 * Sets up a playable world without starting a full game, and supplies the pieces that world tests
 * put into it. SetUp builds a scene, a game double and a world in a fixed order, then the helpers
 * fill shared managers that outlive a single call. Map text goes through parse into
 * ModelsLoader::parseBrick, and the finished models end up in their environment's dictionary.
 * Objects made here are handed to an owner and then released, so the pointers the helpers return
 * are borrowed.
 */
#include "engine/world/WorldFixture.h"

#include "ContainerPacker.h"
#include "FileDecrypt.h"
#include "objects/ObjectTypesManager.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/ModelsLoader.h"

#include "pf/base/Dictionary.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/base/Thread.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

namespace worldtest {

// The caller gets the concrete type back, so that a test can set the scale-read cost and the
// worker hook on the instance the game code sees through the shared slot.
WorldGame* WorldGame::install()
{
    auto* game = new WorldGame();
    installShared(game);
    return game;
}

float WorldGame::getScale() const
{
    // Time passes on the test clock only, with no real waiting. At 3 milliseconds per read, code
    // that reads the scale four times sees 12 milliseconds go by; zero leaves the clock alone.
    if (millisecondsPerScaleRead) pf::test::Clock::advanceMonotonicMs(millisecondsPerScaleRead);
    // Runs on the worker thread itself, before the scale is returned, so a hook that blocks also
    // holds up the loader at this point. An unset hook tests false and is skipped, as calling an
    // empty std::function would throw.
    if (onWorkerScaleRead && !pf::isMainThread()) onWorkerScaleRead();
    return TestGameManager::getScale();
}

void WorldFixture::SetUp()
{
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content/assets");
    scene = bimtest::runScene();

    game = WorldGame::install();
    world = enginetest::TestWorld::createUnplaced();
    // Has to come before placePlayer. GoogleTest calls SetUp after construction, so this virtual
    // call reaches a derived fixture's createPlayer.
    world->nextPlayer = createPlayer();
    game->setWorld(world);
    // Gives up the creation reference now that the game has the world. The member is a borrowed
    // pointer from here on.
    world->release();
    // Layers and the player only: no run-start script.
    world->buildLayers();
    world->placePlayer();
    scene->addChild(world);
    // Seeded last, so random draws made during setup don't shift the sequence a test body sees.
    pf::sys::srand48(7);
}

vantelo_mzk::Environment* WorldFixture::makeEnvironment(const std::string& name, int type,
                                                        const std::string& description)
{
    // The integer is cast with no range check, so pass a real EnvironmentType value. The default
    // description "{}" parses to an empty object.
    auto* environment = new vantelo_mzk::Environment(
        name, static_cast<vantelo_mzk::EnvironmentTypes::EnvironmentType>(type), parse(description));
    vantelo_mzk::EnvironmentManager::sharedManager()->addAvailableEnvironment(environment);
    // Drops only this function's own reference; the returned pointer is good for as long as the
    // manager keeps the environment.
    environment->release();
    return environment;
}

vantelo_mzk::BrickModel* WorldFixture::addModel(vantelo_mzk::Environment* environment, const std::string& name,
                                                const std::string& mapJson, int state, int difficulty)
{
    // The sheet name follows the environment: "beach" gives "tiles_beach.plist".
    auto* model = new vantelo_mzk::BrickModel(name, environment, "tiles_" + environment->getName() + ".plist");
    model->setState(static_cast<vantelo_mzk::BrickModel::BrickState>(state));
    model->setDifficulty(difficulty);
    // A refused map is recorded as a failure under the model's name, but the model is still
    // registered and returned. ASSERT_TRUE can't be used here, since it needs a function returning
    // void.
    EXPECT_TRUE(vantelo_mzk::ModelsLoader::parseBrick(model, parse(mapJson))) << name;
    environment->getBrickModels()->setObject(model, name);
    model->release();
    return model;
}

vantelo_mzk::BrickModel* WorldFixture::addBlankModel(vantelo_mzk::Environment* environment, const std::string& name,
                                                     int state, int difficulty, float width)
{
    auto* model = new vantelo_mzk::BrickModel(name, environment, "tiles_" + environment->getName() + ".plist");
    model->setState(static_cast<vantelo_mzk::BrickModel::BrickState>(state));
    model->setDifficulty(difficulty);
    // No map is parsed for a blank model, so its size has to be set by hand. The height is fixed
    // at 320, and only the width varies between callers.
    model->setWidth(width);
    model->setHeight(320.0f);
    environment->getBrickModels()->setObject(model, name);
    model->release();
    return model;
}

void WorldFixture::setObjectTypes(const std::string& xml)
{
    pf::Dictionary* types = vantelo_mzk::ObjectTypesManager::parseObjectTypes(xml);
    // Leaves only this helper when parsing fails; the calling test goes on with whatever types
    // were set before.
    ASSERT_NE(types, nullptr);
    vantelo_mzk::ObjectTypesManager::sharedManager()->setObjectTypes(types);
    types->release();
}

void WorldFixture::installContainer(const std::map<std::string, std::string>& files)
{
    std::vector<vantelo_mzk::ContainerPacker::Entry> entries;
    // std::map iterates in key order, so the packer receives the entries sorted by file name
    // however the test listed them.
    for (const auto& file : files)
        entries.push_back({file.first, file.second});
    std::vector<unsigned char> bytes;
    std::string error;
    // If packing fails, the function returns here and no container is installed.
    ASSERT_TRUE(vantelo_mzk::ContainerPacker::pack(entries, bytes, error)) << error;
    vantelo_mzk::FileDecrypt::setInstanceData(vantelo_mzk::ModelsLoader::kContainerName, std::move(bytes));
}

Json::Value WorldFixture::parse(const std::string& text)
{
    Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Features::all() accepts comments and roots that are neither object nor array. The false
    // passed to parse below only stops comments from being stored in the result.
    Json::Reader reader(Json::Features::all());
    bool ok = false;
    try {
        ok = reader.parse(text, root, false);
    } catch (const std::exception& error) {
        // Caught so that text nested too deeply fails the test with a message instead of an
        // escaped exception. The flag stays false, so the check below reports a failure as well.
        ADD_FAILURE() << "nesting past the reader's limit: " << error.what();
    }
    EXPECT_TRUE(ok) << reader.getFormattedErrorMessages() << text;
#pragma GCC diagnostic pop
    return root;
}

std::string WorldFixture::tinyMap(int width, int height, const std::vector<std::string>& layers,
                                  const std::string& setName)
{
    // Layers and the set name are pasted in as they are, so each layer must already be valid JSON
    // and the name must not contain quotes. A 256-pixel image holds 4 by 4 tiles of 64 pixels, so
    // with firstgid 1 the ids run from 1 to 16.
    std::string json = "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                       ",\"tilewidth\":64,\"tileheight\":64,\"tilesets\":[{\"name\":\"" + setName +
                       "\",\"firstgid\":1,"
                       "\"tilewidth\":64,\"tileheight\":64,\"imagewidth\":256,\"imageheight\":256}],\"layers\":[";
    // Puts a comma before each layer but the first; an empty list gives "layers":[].
    for (std::size_t i = 0; i < layers.size(); ++i)
        json += (i ? "," : "") + layers[i];
    return json + "]}";
}

void WorldFixture::tick(int count)
{
    // Sixty ticks make one second of game time. Only the world is updated: main-thread tasks and
    // the autorelease pool are left for the test to drain.
    for (int i = 0; i < count; ++i)
        world->update(kStep);
}

} // namespace worldtest
