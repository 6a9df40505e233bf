// End to end: the sample container loads on a worker thread, then a world
// runs a few thousand ticks with a scripted player (collisions off, moved
// at a steady pace) while the environment chain lays bricks ahead of the
// camera, removes them behind it and passes from one environment to the next.

#include "engine/world/WorldFixture.h"

#include "FileDecrypt.h"
#include "components/CollideManager.h"
#include "player/Player.h"
#include "support/TempDir.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentManagerListener.h"
#include "world/ModelsLoader.h"

#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/system/MainThread.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vantelo_mzk;

namespace {

// The release store pairs with the acquire load in the wait loop. Once the test sees true, it also
// sees what the calling thread wrote before the callback.
class LoadDone : public ModelsLoader::Listener {
public:
    void ModelsLoader_loadCompleteCallback() override { done.store(true, std::memory_order_release); }
    std::atomic<bool> done{false};
};

// Records every brick the chain places after the first, with its environment.
class Placements : public EnvironmentManagerListener {
public:
    void EnvironmentManagerListener_postProcessingBrickCallback(Brick* brick) override
    {
        const std::string environment = brick->getBrickModel()->getEnvironment()->getName();
        // Repeats in a row collapse into one entry: beach, beach, bridge, beach is kept as beach,
        // bridge, beach, with a count of 4. The alternation check at the end of the test depends
        // on this.
        if (environments.empty() || environments.back() != environment) environments.push_back(environment);
        ++count;
    }
    std::vector<std::string> environments;
    int count = 0;
};

class WorldRun : public worldtest::WorldFixture {
protected:
    // The listener is a fixture member registered by address, so it must be taken off before the
    // fixture is destroyed. GoogleTest runs TearDown even when an ASSERT has ended the test body
    // early.
    void TearDown() override { EnvironmentManager::removeListener(&placements); }

    Placements placements;
};

TEST_F(WorldRun, BricksComeAndGoAndEnvironmentsChain)
{
    const std::string path = bimtest::binaryDir() + "/content/data_01";
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy the raw bytes, whitespace included, which a binary container
    // needs.
    FileDecrypt::setInstanceData(
        ModelsLoader::kContainerName,
        std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    LoadDone load;
    // Registered before the thread starts, so even a very quick load can't finish unheard.
    ModelsLoader::addListener(&load);
    std::thread(ModelsLoader::loadAll).detach();
    // Uses the real steady clock, as the loader does real work. The loop polls every 2
    // milliseconds and gives up after 60 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!load.done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Comes before the assertion, because a failed ASSERT returns at once and would destroy the
    // listener while it was still registered.
    ModelsLoader::removeListener(&load);
    ASSERT_TRUE(load.done.load(std::memory_order_acquire));
    FileDecrypt::clearInstances();

    EnvironmentManager* manager = EnvironmentManager::sharedManager();
    // Added before the first environment is requested, so that the recorded chain starts with
    // "beach".
    EnvironmentManager::addListener(&placements);
    manager->loadNextEnvironmentByName(EnvironmentTypes::Standard, "beach");
    ASSERT_NE(manager->getNextEnvironment(), nullptr);
    CollideManager::getCollideManager()->setBypassCollisions(true);

    Player* player = world->getPlayer();
    std::set<std::string> seenModels;
    float x = 0.0f;
    unsigned int mostBricks = 0;
    float firstBrickX = -1.0f;
    int firstBrickMoves = 0;
    for (int tick = 0; tick < 4000; ++tick) {
        // The position is forced before each update, which overrides any movement from the
        // previous tick. At 6 points a tick, 4000 ticks cover about 24000 points, and the velocity
        // matches that pace.
        player->setPosition(pf::Point(x, 120.0f));
        player->setVelocity(pf::Point(6.0f, 0.0f));
        x += 6.0f;
        world->update(kStep);
        // This loop has to run queued main-thread tasks itself, and then empty the pool so
        // autoreleased objects don't pile up over thousands of ticks.
        pf::drainMainThreadTasks();
        pf::AutoreleasePool::shared().drain();

        pf::Array* bricks = world->getBricks();
        mostBricks = std::max(mostBricks, bricks->count());
        // Skips the rest of the tick, since there is no first brick to read.
        if (bricks->count() == 0) continue;
        const float first = static_cast<Brick*>(bricks->objectAtIndex(0))->getPositionX();
        // A changed position at index 0 stands for a new first brick. Readings of 0, 0, 480, 480,
        // 960 count as three moves, the first of them being the change from the starting -1.
        if (first != firstBrickX) {
            firstBrickX = first;
            ++firstBrickMoves;
        }
        for (pf::Ref* entry : *bricks)
            seenModels.insert(static_cast<Brick*>(entry)->getBrickModel()->getName());
    }

    EXPECT_GT(placements.count, 40) << "about 24000 points of track";
    EXPECT_GT(firstBrickMoves, 30) << "bricks behind the camera are removed";
    EXPECT_LE(mostBricks, 12u) << "the track ahead stays bounded";
    // Must be an ASSERT, as the next line indexes the vector. Four entries also mean that the loop
    // below checks at least three changes.
    ASSERT_GE(placements.environments.size(), 4u);
    EXPECT_EQ(placements.environments[0], "beach");
    // Standard and transitional environments alternate.
    for (std::size_t i = 1; i < placements.environments.size(); ++i) {
        const bool bridge = placements.environments[i] == "bridge";
        // Odd indexes must be "bridge" and even ones must not, as in beach, bridge, another
        // environment, bridge.
        EXPECT_EQ(bridge, i % 2 == 1) << i << " " << placements.environments[i];
    }
    EXPECT_TRUE(seenModels.count("beach_start"));
    EXPECT_TRUE(seenModels.count("empty"));
    EXPECT_TRUE(seenModels.count("beach_end"));
    EXPECT_TRUE(seenModels.count("bridge_end"));
    for (pf::Ref* entry : *world->getBricks()) {
        auto* brick = static_cast<Brick*>(entry);
        // Adding the world's offset gives the brick's place on screen. A brick at 24200 with the
        // world at -23800 lies at 400 and must be loaded; one starting at 480 or beyond may still
        // be building.
        if (brick->getPositionX() + world->getPositionX() < 480.0f) {
            EXPECT_TRUE(brick->isLoaded());
        }
    }
}

} // namespace
