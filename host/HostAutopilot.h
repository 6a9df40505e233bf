#pragma once
// Plays the run as a player would, through the device's touch entry points:
// holds the right half to jump before blocks, pikes and enemies and over
// holes, holds the left half to slide under what hangs at head height,
// keeps the plane and the submarine at a safe height, and swipes right to
// spend sausages on the super state once it holds a full row.

#include "pf/base/Geometry.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vantelo_mzk {
class GameManager;
class ObjectType;
class Player;
class World;
} // namespace vantelo_mzk

class HostAutopilot {
public:
    // Touch ids of the two halves and of the swipe finger.
    static constexpr int kJumpFinger = 1;
    static constexpr int kSlideFinger = 2;
    static constexpr int kSwipeFinger = 3;

    // Window size in view pixels, where the touches land.
    HostAutopilot(float windowWidth, float windowHeight);

    // Once per frame, before the frame runs.
    void step();
    // The tutorial step the overlay on screen teaches (1 jump, 3 slide,
    // 4 double jump, 6 super state), 0 when none shows: the gesture it asks
    // for is made on top of the usual play.
    void setLesson(int step) { m_lesson = step; }
    int getLessonGestures() const { return m_lessonGestures; }
    // Past the run's time limit on foot: no more dodging, so the next wall
    // holds the hero for the truck, but a jump over each hen, whose lift
    // into the clouds would only start the run over.
    void setWindingDown(bool windingDown) { m_windingDown = windingDown; }
    // A milestone or the tutorial holds the truck back: a wall that pins
    // the hero would then hold him for good, so he climbs it.
    void setTruckHeld(bool held) { m_truckHeld = held; }
    // Lifts every finger still down.
    void releaseAll();

    int getJumps() const { return m_jumps; }
    int getSlides() const { return m_slides; }
    int getSwipes() const { return m_swipes; }
    // Touch events handed to the device's entry points so far.
    long getTouchesSent() const { return m_touches; }

private:
    enum class Kind : unsigned char { kOther, kHazard, kFloor, kLift };
    // An available object of a kind the autopilot looks at, in world order.
    struct Seen {
        Kind kind;
        pf::Point at;
        pf::Point half;
    };

    struct Hazard {
        float distance; // from the hero's front to the hazard's near side
        float bottom;
        float top;
        float right;
        bool found;
    };

    // The kind of a type, told apart by name once per type.
    Kind kindOf(const vantelo_mzk::ObjectType* type);
    // Once per step: the objects the decisions below read.
    void gather(vantelo_mzk::World* world);
    void onFoot(vantelo_mzk::Player* player, vantelo_mzk::GameManager* game);
    void windDown(vantelo_mzk::Player* player, vantelo_mzk::GameManager* game);
    void inCar(vantelo_mzk::Player* player, vantelo_mzk::GameManager* game);
    // Keeps the plane (a press rises) or the submarine (a press dives) near the wanted height.
    void holdHeight(vantelo_mzk::Player* player, float wanted, bool pressRises);
    Hazard nearestHazard(vantelo_mzk::Player* player, float lookAhead, Kind kind = Kind::kHazard) const;
    // The bottom of the lowest hazard above `above` over the next stretch; huge when none.
    float lowestCeiling(vantelo_mzk::Player* player, float lookAhead, float above) const;
    bool groundAhead(vantelo_mzk::Player* player, float probeX) const;

    // The gesture the lesson asks for; true when it touched the screen.
    bool lesson(vantelo_mzk::Player* player, vantelo_mzk::GameManager* game);

    void pressJump();
    void releaseJump();
    void pressSlide();
    void releaseSlide();
    void swipe();

    float m_width;
    float m_height;
    bool m_jumpDown = false;
    int m_jumpFrames = 0;
    int m_jumpHold = 0;
    bool m_slideDown = false;
    int m_cooldown = 0;
    int m_jumps = 0;
    int m_slides = 0;
    int m_swipes = 0;
    int m_lesson = 0;
    bool m_windingDown = false;
    bool m_truckHeld = false;
    int m_lessonCooldown = 0;
    int m_slideFrames = 0;
    int m_lessonGestures = 0;
    long m_touches = 0;
    // Types met so far, in a vector reserved ahead: meeting a new type on a
    // running frame allocates nothing.
    std::vector<std::pair<const vantelo_mzk::ObjectType*, Kind>> m_kinds;
    const vantelo_mzk::ObjectType* m_lastType = nullptr;
    Kind m_lastKind = Kind::kOther;
    // In front of that list, by address: the types of a track alternate
    // (ground, coins, a block), and most lookups end here.
    struct KindSlot {
        const vantelo_mzk::ObjectType* type = nullptr;
        Kind kind = Kind::kOther;
    };
    static constexpr std::size_t kKindSlots = 64;
    std::array<KindSlot, kKindSlots> m_kindSlots{};
    // Past the small table: the list, then the type's name for a new one.
    Kind findKind(const vantelo_mzk::ObjectType* type, KindSlot* slot);
    // Reused every step: the steady frame allocates nothing.
    std::vector<Seen> m_seen;
};
