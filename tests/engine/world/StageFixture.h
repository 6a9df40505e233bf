#pragma once
// A world fixture whose player's game-layer hooks count their calls, with a
// record of every post and helpers to place bricks and drive the
// transitions. No run-start script runs unless a test asks for it.

#include "engine/doubles/PostRecorder.h"
#include "engine/world/WorldFixture.h"
#include "player/Player.h"

#include <string>

namespace vantelo_mzk {
class Camera;
class EnvironmentTransition;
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

class StageFixture : public worldtest::WorldFixture, protected enginetest::PostRecorder {
protected:
    void SetUp() override;
    void TearDown() override;
    vantelo_mzk::Player* createPlayer() override { return ScriptedPlayer::create(); }

    ScriptedPlayer* player() const;
    vantelo_mzk::Truck* truck() const;
    vantelo_mzk::Camera* camera() const;

    // Director frames (actions, timers, the pool) covering `seconds`.
    void frames(float seconds, float dt = 1.0f / 60.0f);

    // A brick of the model placed in its environment at x.
    vantelo_mzk::Brick* placeBrick(vantelo_mzk::BrickModel* model, float x);
    // Makes the standard environment of that name current.
    void enterStandardEnvironment(const std::string& name);

    // Asks the transitions manager for the type; the transition it then runs, or none.
    vantelo_mzk::EnvironmentTransition* request(int type);
    // Steps of the current transition, as the world tick gives them.
    void advance(int count = 1);
    bool bypassed() const;

    static std::string readText(const std::string& path);
};

} // namespace stagetest
