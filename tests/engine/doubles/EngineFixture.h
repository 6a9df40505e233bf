#pragma once
// A running scene with the game state installed and a world initialised in
// it, plus helpers to build object types, bricks and objects and to record
// the posted notifications.

#include "engine/doubles/PostRecorder.h"
#include "engine/doubles/TestGameManager.h"
#include "engine/doubles/TestWorld.h"

#include "pf/base/Geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pf {
class Scene;
}

namespace vantelo_mzk {
class Brick;
class BrickModel;
class Environment;
class Object;
class ObjectType;
class Player;
} // namespace vantelo_mzk

namespace enginetest {

// A component description: kind word, class name and properties.
struct ComponentSpec {
    std::string kind;
    std::string className;
    std::vector<std::pair<std::string, std::string>> properties;
};

class EngineFixture : public testing::Test, protected PostRecorder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a type built from the descriptions (XML, as the loader reads it).
    vantelo_mzk::ObjectType* addType(const std::string& name, const std::vector<ComponentSpec>& components);
    // A placed brick at x with no objects; the environment is the fixture's.
    vantelo_mzk::Brick* addBrick(float x, float width = 480.0f);
    // An object of the type on the brick, centred at position (brick space).
    vantelo_mzk::Object* addObject(vantelo_mzk::Brick* brick, const std::string& type, const pf::Point& position,
                                   const pf::Size& size);
    // Registers a skin of static elements, each showing the sprite of its name.
    static void addSkin(const std::string& name, const std::vector<const char*>& elements);
    // Makes the fixture's environment the current one ("clouds"/"plane" turn the floor rule off).
    void enterEnvironment(const std::string& name);

    vantelo_mzk::Player* player() const;
    // One fixed world tick of 1/60 s.
    void tick(int count = 1);

    TestGameManager* game = nullptr;
    TestWorld* world = nullptr;
    pf::Scene* scene = nullptr;
    vantelo_mzk::Environment* environment = nullptr;
    static constexpr float kStep = 1.0f / 60.0f;
};

} // namespace enginetest
