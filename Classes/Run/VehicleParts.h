#pragma once
// What the car, the plane and the submarine visuals build alike: the chassis
// at the game scale, parts placed in the chassis's own points, frame
// animations whose missing frames are logged and left out, and the hero's
// list of carried particle systems.

#include <string>
#include <utility>
#include <vector>

namespace pf {
class Animation;
class Array;
class Node;
class ParticleSystem;
class Sprite;
} // namespace pf

namespace vantelo_mzk {
class World;
}

class VehicleParts {
public:
    using Frames = std::vector<std::pair<std::string, float>>; // frame names with their delay units

    static float gameScale();
    static vantelo_mzk::World* world();
    // The hero's carried particle systems; null without a world or a hero.
    static pf::Array* carriedParticles();
    static void leaveCarried(pf::ParticleSystem* system);

    // The chassis sprite added to vehicle and drawn at drawScale times the
    // game scale; the vehicle's size is the chassis's at the game scale.
    // Null (logged as owner's) when the sheet lacks the frame.
    static pf::Sprite* addChassis(pf::Node* vehicle, const char* frame, float drawScale, const char* owner,
                                  const char* vehicleName);
    // None (the cache logged it) when the sheet lacks the frame.
    static pf::Sprite* addPart(pf::Node* chassis, const char* frame, float x, float y, int z = 0);

    // Autoreleased; frames the sheet lacks are logged as owner's and left out.
    static pf::Animation* animation(const char* owner, const Frames& frames, float secondsPerUnit);
    static pf::Animation* animation(const char* owner, const std::vector<std::string>& frames, float units,
                                    float secondsPerUnit);
    // "<prefix>-0.png" .. "<prefix>-<count - 1>.png".
    static std::vector<std::string> numbered(const char* prefix, int count);
    // The animation over and over, in place of what the sprite ran; nothing without a sprite.
    static void loop(pf::Sprite* sprite, pf::Animation* animation);

private:
    VehicleParts() = delete;
};
