#pragma once
// A world on a running scene with the sample sheets on the resource path, a
// player whose game-layer hooks count their calls, a record of every post,
// and helpers to register environments and bricks. No run-start script
// runs unless a test asks for it.

#include "engine/doubles/TestGameManager.h"
#include "engine/doubles/TestWorld.h"
#include "player/Player.h"

#include "pf/base/Geometry.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/value.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pf {
class Ref;
class Scene;
} // namespace pf

namespace vantelo_mzk {
class Brick;
class BrickModel;
class Camera;
class Environment;
class Truck;
} // namespace vantelo_mzk

namespace stagetest {

// The game's player as far as the transitions see it: the waiting and
// frightened animations only count.
class ScriptedPlayer : public vantelo_mzk::Player {
public:
    static ScriptedPlayer* create();

    void waitStart() override { ++waitStarts; }
    void fear() override { ++fears; }

    int waitStarts = 0;
    int fears = 0;
};

struct Post {
    std::string name;
    bool hasInt;
    int value;
};

class StageFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedPlayer* player() const;
    vantelo_mzk::Truck* truck() const;
    vantelo_mzk::Camera* camera() const;

    // Fixed world ticks of 1/60 s, no director frame.
    void tick(int count = 1);
    // Director frames (actions, timers, the pool) covering `seconds`.
    void frames(float seconds, float dt = 1.0f / 60.0f);

    // Registered with the environment manager (which keeps it); textures
    // load at once while the run has not started.
    vantelo_mzk::Environment* makeEnvironment(const std::string& name, int type, const std::string& description = "{}");
    // A content-less model of the state in the environment.
    vantelo_mzk::BrickModel* addModel(vantelo_mzk::Environment* environment, const std::string& name, int state,
                                      float width = 480.0f);
    // A brick of the model placed in its environment at x.
    vantelo_mzk::Brick* placeBrick(vantelo_mzk::BrickModel* model, float x);

    static Json::Value parse(const std::string& text);
    static std::string readText(const std::string& path);

    std::vector<std::string> postedNames() const;
    int countPosts(const std::string& name) const;
    // Boxed integers posted under the name, in order.
    std::vector<int> postedInts(const std::string& name) const;
    void clearPosts() { m_posts.clear(); }

    enginetest::TestGameManager* game = nullptr;
    enginetest::TestWorld* world = nullptr;
    pf::Scene* scene = nullptr;
    static constexpr float kStep = 1.0f / 60.0f;

private:
    std::vector<Post> m_posts;
};

} // namespace stagetest
