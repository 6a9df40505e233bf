#pragma once
// The stage the hero's body and vehicle tests share: the app tree's asset
// folders of one tier as search paths, the game state at a chosen scale, and
// a running world with a runner whose carried particles the vehicles fill.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Node;
class Scene;
} // namespace pf

namespace vantelo_mzk {
class Player;
class World;
} // namespace vantelo_mzk

namespace gametest {

class GameEnvironment;

constexpr float kStep = 1.0f / 60.0f;

// Low- or high-definition folders, with the director's content scale to match.
void useAssetTier(const std::string& tier);

class HeroContentFixture : public testing::Test {
protected:
    void SetUp() override;

    // The game scale s read by the visuals.
    void setScale(float scale);
    // Adds a sheet of the current tier to the shared sprite-frame cache.
    void loadSheet(const std::string& plist);
    // The particle models of the sample data ("particles.json").
    void loadParticleModels();
    // A world with its nine layers and a runner, on the running scene.
    void buildWorld();
    // Puts a node on the running scene so its actions run.
    void stage(pf::Node* node);
    void step(float seconds);
    // The upgrade level the item catalogue gives a vehicle the player owns at that count.
    int catalogueLevel(const char* vehicle, int owned);

    pf::Scene* scene = nullptr;
    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* player = nullptr;
    std::shared_ptr<GameEnvironment> environment;
};

// Each child of a node as "frame (x, y) z" in drawing order; "?" for a child
// that is not a sprite showing a known frame.
std::vector<std::string> describeChildren(pf::Node* node);

} // namespace gametest
