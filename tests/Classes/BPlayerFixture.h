#pragma once
// A small running world for the hero: the sample body and sheets of the
// low-definition tier, the catalogue and save of a fresh writable folder,
// the game's world with its hero and truck, a long ground to run on, and
// the notifications posted meanwhile.

#include "Classes/HeroContentFixture.h"

#include "Economy/Suit.h"

#include "pf/base/Geometry.h"

#include <string>
#include <vector>

class BPlayer;

namespace vantelo_mzk {
class Brick;
class Environment;
class Object;
} // namespace vantelo_mzk

namespace gametest {

class BPlayerFixture : public HeroContentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the run's world; with midRun the start script is skipped, as after the countdown.
    void buildRun(bool midRun = true);
    // One world tick (the game's world advances the animation clock first), then a frame.
    void tick(int count = 1);
    // Ticks until pred() holds; the ticks taken, or -1 after limit.
    template <class Pred> int ticksUntil(Pred pred, int limit = 600)
    {
        for (int i = 1; i <= limit; ++i) {
            tick();
            if (pred()) return i;
        }
        return -1;
    }

    // The costume the game rules report, as a loaded save gives it.
    void wear(Suit::SuitIdentifier suit);
    // The upgrade level the catalogue gives an item (owned count = level).
    void own(const char* item, int level);

    // A block standing on the ground at x (world points), in the hero's way.
    vantelo_mzk::Object* addBlock(float x);

    std::string clip() const;
    int countPosts(const std::string& name) const;
    std::vector<int> postedInts(const std::string& name) const;
    std::vector<std::string> postedNames() const { return names; }
    void clearPosts();

    BPlayer* hero = nullptr;
    vantelo_mzk::Environment* track = nullptr;
    vantelo_mzk::Brick* brick = nullptr;

private:
    struct Post {
        std::string name;
        bool boxed;
        int value;
    };
    std::vector<Post> posts;
    std::vector<std::string> names;
};

} // namespace gametest
