#pragma once
// A world on a running scene, with the sample sheets on the resource path,
// and helpers to make environments, read tiny tile maps into brick models
// and install a data container built from texts.

#include "engine/doubles/TestGameManager.h"
#include "engine/doubles/TestWorld.h"

#include "pf/base/Geometry.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/value.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pf {
class Scene;
}

namespace vantelo_mzk {
class Brick;
class BrickModel;
class Environment;
class Player;
} // namespace vantelo_mzk

namespace worldtest {

// The game state, whose scale reads can cost pinned milliseconds so the
// bricks' time-sliced build can be measured tile by tile.
class WorldGame : public enginetest::TestGameManager {
public:
    static WorldGame* install();
    float getScale() const override;

    int millisecondsPerScaleRead = 0;
    // Called when a thread other than the main one reads the scale (the loader).
    std::function<void()> onWorkerScaleRead;
};

class WorldFixture : public testing::Test {
public:
    static Json::Value parse(const std::string& text);
    // A map of 64-pixel cells with one 64-pixel tile set of 16 tiles (a
    // 256 x 256 image) and the given layers.
    static std::string tinyMap(int width, int height, const std::vector<std::string>& layers,
                               const std::string& setName = "set");

protected:
    void SetUp() override;
    // The player the world places; none lets the world make its own.
    virtual vantelo_mzk::Player* createPlayer() { return nullptr; }

    // Registered with the environment manager, which keeps it.
    vantelo_mzk::Environment* makeEnvironment(const std::string& name, int type, const std::string& description = "{}");
    // A model read from the map text into the environment under `name`.
    vantelo_mzk::BrickModel* addModel(vantelo_mzk::Environment* environment, const std::string& name,
                                      const std::string& mapJson, int state = 0, int difficulty = 0);
    // A plain model of the given width (unscaled points) and no content.
    vantelo_mzk::BrickModel* addBlankModel(vantelo_mzk::Environment* environment, const std::string& name,
                                           int state = 0, int difficulty = 0, float width = 480.0f);
    // Registers object types from "<objecttypes>..." XML.
    void setObjectTypes(const std::string& xml);
    // Installs a container "data_01" holding these files.
    void installContainer(const std::map<std::string, std::string>& files);

    void tick(int count = 1);

    WorldGame* game = nullptr;
    enginetest::TestWorld* world = nullptr;
    pf::Scene* scene = nullptr;
    static constexpr float kStep = 1.0f / 60.0f;
};

} // namespace worldtest
