#pragma once
// What the bird and hedgehog monitors share: the watch distance, the edges
// of the watched object in world coordinates and the dodge test.

namespace vantelo_mzk {

class Object;
class Player;

class MonitorSupport {
public:
    struct Edges {
        float left = 0.0f;
        float right = 0.0f;
    };

    // Ten tiles, scaled.
    static float watchDistance();
    static Edges edgesOf(Object* object);
    static Player* player();
    // The enemy behaviour of the object hit a player who was not in the super state.
    static bool enemyKilled(Object* object);
    // Steps shared by both monitors: notes a jump close ahead, then reports a
    // dodge once the player has passed. True when the dodge is to be reported.
    static bool dodge(Object* object, Player* player, float distance, const Edges& edges, bool& jumped, bool& dodged);
};

} // namespace vantelo_mzk
