/*
 * Each step() ages its counters, gathers the world's hazards, floors and hens into m_seen and
 * picks one routine by the game's special state. The routines measure distances in m_seen and call
 * the press and release helpers, which send touches to the JNI entry points and keep m_jumpDown
 * and m_slideDown, so no finger goes down or up twice. On foot and in the car the length of a
 * press is planned: m_jumpHold is set before pressJump(), and a later step lifts the finger once
 * m_jumpFrames reaches it.
 */
#include "HostAutopilot.h"

#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "player/Player.h"
#include "world/Brick.h"

#include "pf/base/Array.h"
#include "pf/jni/JniEntryPoints.h"

#include <algorithm>
#include <string>
#include <cstdint>
#include <cstring>

using vantelo_mzk::GameManager;
using vantelo_mzk::Object;
using vantelo_mzk::Player;
using vantelo_mzk::World;

namespace {

// A full row on the sample hero: spent on the super state.
constexpr int kSausagesToSpend = 3;

// An exact match on the type name: a variant such as "hedgehog_fast" needs an entry of its own, or
// the autopilot runs into it unseen.
bool isHazard(const std::string& type)
{
    static const char* const kHazards[] = {"block", "pikes",    "pikes_down",    "barrel",
                                           "bird",  "hedgehog", "hedgehog_fast", "musketeer"};
    for (const char* name : kHazards) {
        if (type == name) return true;
    }
    return false;
}

bool isFloor(const std::string& type)
{
    return type == "ground" || type == "water" || type == "crumble";
}

} // namespace

HostAutopilot::HostAutopilot(float windowWidth, float windowHeight) : m_width(windowWidth), m_height(windowHeight)
{
    // Room for 256 types and 512 objects. More than that still works, at the price of an
    // allocation during a frame.
    m_kinds.reserve(256);
    m_seen.reserve(512);
}

inline HostAutopilot::Kind HostAutopilot::kindOf(const vantelo_mzk::ObjectType* type)
{
    // Objects of one type often come in a row (ground, a line of coins).
    if (type == m_lastType && type) return m_lastKind;
    KindSlot* slot = nullptr;
    if (type) {
        // The low four address bits are dropped and the rest taken modulo 64: 0x1230 gives 0x123 =
        // 291, slot 35. Types 1024 bytes apart share a slot and push each other out, which costs
        // only a search of the list.
        slot = &m_kindSlots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kKindSlots];
        if (slot->type == type) return slot->kind;
    }
    return findKind(type, slot);
}

// The slow path: searches the list, and names the kind only for a type not yet in it. Either way
// the slot is overwritten with this type. Entries are keyed by pointer and not dropped, so a
// type's address has to keep its meaning while the autopilot lives. A null type is listed as
// kOther.
HostAutopilot::Kind HostAutopilot::findKind(const vantelo_mzk::ObjectType* type, KindSlot* slot)
{
    auto found = std::find_if(m_kinds.begin(), m_kinds.end(), [type](const auto& entry) { return entry.first == type; });
    if (found != m_kinds.end()) {
        m_lastType = type;
        m_lastKind = found->second;
        if (slot) *slot = KindSlot{type, found->second};
        return found->second;
    }
    Kind kind = Kind::kOther;
    if (type) {
        if (isHazard(type->getName()))
            kind = Kind::kHazard;
        else if (isFloor(type->getName()))
            kind = Kind::kFloor;
        else if (type->getName() == "hen")
            kind = Kind::kLift;
    }
    m_kinds.emplace_back(type, kind);
    if (slot) *slot = KindSlot{type, kind};
    return kind;
}

void HostAutopilot::gather(World* world)
{
    m_seen.clear();
    for (pf::Ref* b : *world->getBricks()) {
        auto* brick = static_cast<vantelo_mzk::Brick*>(b);
        const pf::Point origin = brick->getPosition();
        for (pf::Ref* o : *brick->getObjects()) {
            auto* object = static_cast<Object*>(o);
            if (!object->getIsAvailable()) continue;
            const Kind kind = kindOf(object->getType());
            if (kind == Kind::kOther) continue;
            // Filled in place: a whole Seen built aside and copied in waits
            // on its own just-written halves.
            Seen& seen = m_seen.emplace_back();
            seen.kind = kind;
            // Object positions are relative to their brick; adding the brick's origin makes them
            // comparable with the player's position.
            seen.at = object->getPosition() + origin;
            seen.half = object->getHalfBounds();
        }
    }
}

void HostAutopilot::step()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    Player* player = world ? world->getPlayer() : nullptr;
    if (!player) return;
    // Counted before any decision, so the step that presses is frame 0. With m_jumpHold = 7 the
    // finger is lifted seven steps after the press.
    if (m_jumpDown) ++m_jumpFrames;
    if (m_cooldown > 0) --m_cooldown;

    // Touches are ignored while a script holds the controls; don't leave a finger down across it.
    if (!game->getTouchSensitive()) {
        releaseAll();
        return;
    }
    const float s = game->getScale();
    gather(world);
    // Runs only while touches are accepted, so a script freezes the lesson's pause, whereas
    // m_cooldown above keeps counting.
    if (m_lessonCooldown > 0) --m_lessonCooldown;
    switch (game->getSpecialState()) {
    case GameManager::kSpecialStateOnFoot:
        // Winding down shuts out the lesson, and the lesson goes before the usual play: onFoot()
        // runs only when lesson() returns false.
        if (m_windingDown)
            windDown(player, game);
        else if (!lesson(player, game))
            onFoot(player, game);
        break;
    case GameManager::kSpecialStateCar:
        inCar(player, game);
        break;
    case GameManager::kSpecialStatePlane:
        holdHeight(player, 170.0f * s, true);
        break;
    case GameManager::kSpecialStateSubmarine:
        // Left alone the submarine floats up to the water line; a press dives.
        holdHeight(player, 110.0f * s, false);
        break;
    default:
        releaseAll();
        break;
    }
}

// Distance runs from the player's front edge to the object's left edge, and an object counts until
// its right edge is behind his back. With front 100 and back 80, an object at x 130 with half
// width 10 is 20 away; one at 95 overlaps him, gives -15 and wins as the nearest.
HostAutopilot::Hazard HostAutopilot::nearestHazard(Player* player, float lookAhead, Kind kind) const
{
    Hazard nearest{0.0f, 0.0f, 0.0f, 0.0f, false};
    const float front = player->getPositionX() + player->getHalfBounds().x;
    const float back = player->getPositionX() - player->getHalfBounds().x;
    for (const Seen& seen : m_seen) {
        if (seen.kind != kind) continue;
        const float right = seen.at.x + seen.half.x;
        if (right < back) continue;
        const float distance = seen.at.x - seen.half.x - front;
        if (distance > lookAhead) continue;
        if (!nearest.found || distance < nearest.distance)
            nearest = Hazard{distance, seen.at.y - seen.half.y, seen.at.y + seen.half.y, right, true};
    }
    return nearest;
}

float HostAutopilot::lowestCeiling(Player* player, float lookAhead, float above) const
{
    float lowest = 1e9f;
    const float front = player->getPositionX() + player->getHalfBounds().x;
    const float back = player->getPositionX() - player->getHalfBounds().x;
    for (const Seen& seen : m_seen) {
        if (seen.kind != Kind::kHazard) continue;
        if (seen.at.x + seen.half.x < back || seen.at.x - seen.half.x > front + lookAhead) continue;
        const float bottom = seen.at.y - seen.half.y;
        // A hazard whose underside is not above the given height is no ceiling, so the block being
        // jumped over does not cut the jump short.
        if (bottom > above && bottom < lowest) lowest = bottom;
    }
    return lowest;
}

// Floor counts when it spans probeX and its top is at most 12 scaled units above the feet.
// Anything higher is ignored, while floor below the feet counts at any depth.
bool HostAutopilot::groundAhead(Player* player, float probeX) const
{
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    const float feet = player->getPositionY() - player->getHalfBounds().y;
    for (const Seen& seen : m_seen) {
        if (seen.kind != Kind::kFloor) continue;
        if (seen.at.x - seen.half.x <= probeX && probeX <= seen.at.x + seen.half.x &&
            seen.at.y + seen.half.y <= feet + 12.0f * scale)
            return true;
    }
    return false;
}

// Tries its moves in order of priority: spend sausages, climb out, slide, jump, press again in the
// air, let go. A branch that acts returns, so later ones can't undo it in the same step.
// Look-ahead distances are multiples of the speed, which has a lower bound so that they don't
// shrink to nothing when he is stopped.
void HostAutopilot::onFoot(Player* player, GameManager* game)
{
    const float s = game->getScale();
    const float speed = std::max(player->getVelocity().x, 1.0f * s);
    const float feet = player->getPositionY() - player->getHalfBounds().y;
    const bool standing = player->getBottomHit();

    // A full row of sausages buys nothing more: spend one on the super state.
    if (game->getCurrentSausageCount() >= kSausagesToSpend && !player->isUber() && !game->getIsInCloud() &&
        m_cooldown == 0) {
        swipe();
        // The same counter holds back the next swipe and the wall climb below for 30 steps.
        m_cooldown = 30;
        return;
    }

    // Pinned against a wall, standing or down on a pit's floor, while the
    // truck is held back: nothing would come to end the run, so a long jump
    // climbs it. Brushing a wall in the air pins nothing.
    // The floor under the pits: the player's y is where his feet are.
    const float pitFloor = 2.0f * static_cast<float>(game->getBlockSize()) * s;
    const bool pinned = player->getRightHit() && (standing || player->getPositionY() <= pitFloor + 0.5f * s);
    if (m_truckHeld && pinned && !m_jumpDown && m_cooldown == 0) {
        releaseSlide();
        m_jumpHold = 18;
        pressJump();
        m_cooldown = 30;
        return;
    }

    const Hazard hazard = nearestHazard(player, 18.0f * speed);
    const float slideHeight = 15.0f * s;
    const float standHeight = 23.75f * s;
    // With scale 1 and feet at 0, an underside between 16 and 35.75 means slide: the slider is 15
    // high and keeps 1 to spare. At 16 or less the thing is jumped over, and from 35.75 up it is
    // neither slid under nor jumped.
    const bool overhead =
        hazard.found && hazard.bottom > feet + slideHeight + 1.0f * s && hazard.bottom < feet + standHeight + 12.0f * s;

    // Slide under what hangs at head height, until it is behind.
    if (overhead && hazard.distance < 6.0f * speed && standing) {
        releaseJump();
        pressSlide();
        return;
    }
    if (m_slideDown && (!hazard.found || !overhead)) releaseSlide();
    // The hazard is still overhead, so the finger stays down and no jump below may break the
    // slide. The hazard stays found until its right edge has passed his back.
    if (m_slideDown) return;

    // Jump before what stands in the way, and over a missing floor.
    const bool inTheWay = hazard.found && !overhead && hazard.bottom < feet + standHeight;
    const bool hole = standing && !groundAhead(player, player->getPositionX() + 10.0f * speed);
    if (!m_jumpDown && standing && (hole || (inTheWay && hazard.distance < 9.0f * speed))) {
        // Taller things need a longer hold.
        const float height = inTheWay ? hazard.top - feet : 0.0f;
        // Above 40 scaled units the press lasts 18 steps, above 20 or for a hole 12, otherwise 7.
        // At scale 2 a top 90 above the feet exceeds 80 and gets 18.
        m_jumpHold = height > 40.0f * s ? 18 : (height > 20.0f * s || hole ? 12 : 7);
        pressJump();
        return;
    }
    // A second press in the air when the first one falls short.
    if (!m_jumpDown && !standing && inTheWay && hazard.distance < 3.0f * speed && player->getAirJump() == 0 &&
        player->getVelocity().y < 0.0f && hazard.top > feet) {
        m_jumpHold = 10;
        pressJump();
        return;
    }
    // Let go early rather than jump into what hangs above.
    const float head = player->getPositionY() + player->getHalfBounds().y;
    const float ceiling = lowestCeiling(player, 20.0f * speed, head);
    // The head is projected ten times its vertical speed upward: at 60 and rising by 4 it reaches
    // 100, so a ceiling at 90 ends the press early. With no hazard above, the ceiling is 1e9 and
    // only the planned hold counts.
    if (m_jumpDown && (m_jumpFrames >= m_jumpHold || head + 10.0f * player->getVelocity().y > ceiling)) releaseJump();
}

void HostAutopilot::windDown(Player* player, GameManager* game)
{
    // A slide begun by onFoot() or lesson() may still be held, and nothing else in this routine
    // would lift it.
    releaseSlide();
    const float speed = std::max(player->getVelocity().x, 1.0f * game->getScale());
    const Hazard hen = nearestHazard(player, 12.0f * speed, Kind::kLift);
    if (!m_jumpDown && player->getBottomHit() && hen.found && hen.distance < 9.0f * speed) {
        // As high as a tall block: the hen stands twice the hero's height.
        m_jumpHold = 18;
        pressJump();
        return;
    }
    // This also ends a jump that onFoot() pressed before winding down began, since both share the
    // same counters.
    if (m_jumpDown && m_jumpFrames >= m_jumpHold) releaseJump();
}

// True keeps onFoot() out of this step. After a jump gesture the following steps return false, and
// it is onFoot() that lifts the finger when m_jumpHold is reached.
bool HostAutopilot::lesson(Player* player, GameManager* game)
{
    // A slide is held two seconds and more, as the lesson's gauge wants.
    constexpr int kSlideHoldFrames = 150;
    // Comes before the cooldown test because the cooldown is already running during the slide. It
    // also finishes a slide whose lesson has changed meanwhile.
    if (m_slideDown && m_slideFrames > 0) {
        if (--m_slideFrames == 0) releaseSlide();
        return true;
    }
    if (m_lesson == 0 || m_lessonCooldown > 0) return false;
    const bool standing = player->getBottomHit();
    switch (m_lesson) {
    case 1:
        if (!standing || m_jumpDown) return false;
        m_jumpHold = 8;
        pressJump();
        m_lessonCooldown = 45;
        break;
    case 4:
        // The second press once the first jump has left the ground.
        if (!standing && !m_jumpDown && player->getAirJump() == 0 && player->getVelocity().y > 0.0f) {
            m_jumpHold = 6;
            pressJump();
            m_lessonCooldown = 45;
            break;
        }
        if (!standing || m_jumpDown) return false;
        m_jumpHold = 6;
        pressJump();
        // Only half of the double jump, so it returns before the gesture count and sets no
        // cooldown; the next steps must stay free to catch the rise for the second press.
        return true;
    case 3:
        if (!standing) return false;
        releaseJump();
        pressSlide();
        m_slideFrames = kSlideHoldFrames;
        // Both counters run side by side: 150 steps of sliding, then 30 more before the next
        // gesture.
        m_lessonCooldown = kSlideHoldFrames + 30;
        break;
    case 6:
        if (game->getCurrentSausageCount() == 0 || player->isUber()) return false;
        swipe();
        m_lessonCooldown = 90;
        break;
    default:
        return false;
    }
    ++m_lessonGestures;
    return true;
}

// As on foot but with one fixed hold, no slide and a shorter probe for holes. A wall asks for a
// jump even when the car touches no ground, while a hole is looked for only from the ground.
void HostAutopilot::inCar(Player* player, GameManager* game)
{
    const float speed = std::max(player->getVelocity().x, 1.0f * game->getScale());
    const Hazard hazard = nearestHazard(player, 14.0f * speed);
    const float feet = player->getPositionY() - player->getHalfBounds().y;
    const bool hole = player->getBottomHit() && !groundAhead(player, player->getPositionX() + 6.0f * speed);
    const bool inTheWay =
        hazard.found && hazard.distance < 8.0f * speed && hazard.bottom < feet + 20.0f * game->getScale();
    // Pinned against a wall (down a hole narrower than the car): only a jump gets it out.
    const bool wall = player->getRightHit();
    if (!m_jumpDown && (hole || inTheWay || wall)) {
        m_jumpHold = 10;
        pressJump();
        return;
    }
    if (m_jumpDown && m_jumpFrames >= m_jumpHold) releaseJump();
}

// Steers by pressing or releasing anew each step, depending on the side of the target he is on. A
// hazard moves the target 30 beyond its edge, on the side of its middle where he already is. With
// wanted 170 and a hazard from 150 to 190, he aims for 220 from y 180, and for 120 from y 160.
void HostAutopilot::holdHeight(Player* player, float wanted, bool pressRises)
{
    const float speed = std::max(player->getVelocity().x, 1.0f);
    const Hazard hazard = nearestHazard(player, 12.0f * speed);
    float target = wanted;
    // Pass over something low, under something high.
    if (hazard.found) {
        const float y = player->getPositionY();
        target = y > (hazard.bottom + hazard.top) / 2.0f ? std::max(wanted, hazard.top + 30.0f)
                                                         : std::min(wanted, hazard.bottom - 30.0f);
    }
    // Below the target the plane presses and the submarine lets go; at or above it, the reverse.
    const bool press = (player->getPositionY() < target) == pressRises;
    if (press)
        pressJump();
    else
        releaseJump();
}

// Does nothing while the finger is down, which holdHeight() relies on when it calls this step
// after step. m_jumps thus counts new presses, including those that steer the plane or the
// submarine.
void HostAutopilot::pressJump()
{
    if (m_jumpDown) return;
    m_jumpDown = true;
    m_jumpFrames = 0;
    ++m_jumps;
    ++m_touches;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesBegin(nullptr, nullptr, kJumpFinger, 0.75f * m_width,
                                                                0.5f * m_height);
}

void HostAutopilot::releaseJump()
{
    if (!m_jumpDown) return;
    m_jumpDown = false;
    ++m_touches;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesEnd(nullptr, nullptr, kJumpFinger, 0.75f * m_width,
                                                              0.5f * m_height);
}

void HostAutopilot::pressSlide()
{
    if (m_slideDown) return;
    m_slideDown = true;
    ++m_slides;
    ++m_touches;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesBegin(nullptr, nullptr, kSlideFinger, 0.25f * m_width,
                                                                0.5f * m_height);
}

void HostAutopilot::releaseSlide()
{
    if (!m_slideDown) return;
    m_slideDown = false;
    ++m_touches;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesEnd(nullptr, nullptr, kSlideFinger, 0.25f * m_width,
                                                              0.5f * m_height);
}

void HostAutopilot::swipe()
{
    // Lifts the other two fingers first, so the swipe is the only touch in progress. The whole
    // gesture is sent within one step.
    releaseAll();
    ++m_swipes;
    GameManager* game = GameManager::sharedManager();
    const float s = game ? game->getScale() : 1.0f;
    // Window pixels and points coincide here; the swipe needs 50 points times the scale.
    const float x = 0.55f * m_width;
    const float y = 0.5f * m_height;
    ++m_touches;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesBegin(nullptr, nullptr, kSwipeFinger, x, y);
    ++m_touches;
    // At scale 2 the threshold is 100: the first move reaches 70 and falls short, the second
    // reaches 140 and passes it.
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesMove(nullptr, nullptr, kSwipeFinger, x + 35.0f * s, y);
    ++m_touches;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesMove(nullptr, nullptr, kSwipeFinger, x + 70.0f * s, y);
    ++m_touches;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesEnd(nullptr, nullptr, kSwipeFinger, x + 70.0f * s, y);
}

// Costs nothing when both fingers are up, so step() can call it on every frame of a script.
void HostAutopilot::releaseAll()
{
    releaseJump();
    releaseSlide();
}
