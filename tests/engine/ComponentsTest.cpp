/*
 * Puts level objects built from component lists in front of the player and checks what a
 * collision, a monitor tick or a timed move leaves behind: posted names and their numbers,
 * availability, sprite visibility, positions and velocities. A test registers a type, places an
 * object of it on one shared brick, then calls a component directly or steps the clock. Posts pile
 * up until they are cleared, so a test that compares a fresh list clears them right before the
 * step it measures. Player, game and the shared managers keep their state between the cases of a
 * loop, which is why several loops put it back by hand.
 */
#include "components/BehaviourComponent.h"

#include "components/BirdMonitorComponent.h"
#include "components/CoinCollideComponent.h"
#include "components/CollideComponent.h"
#include "components/CollideSide.h"
#include "components/ComponentKind.h"
#include "components/DisapearBehaviourComponent.h"
#include "components/HedgehogMonitorComponent.h"
#include "components/HedgehogMoveComponent.h"
#include "components/MusketeerCollideComponent.h"
#include "components/PikesBehaviourComponent.h"
#include "components/ReplaceComponent.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "core/GameManager.h"
#include "core/ScheduleManager.h"
#include "engine/doubles/EngineFixture.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/Environment.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/nodes/Sprite.h"
#include "pf/test/Frame.h"

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;
using enginetest::ComponentSpec;
using enginetest::EngineFixture;

namespace {

class ComponentsTest : public EngineFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the brick, the skins and the player used below are
        // reached through it.
        EngineFixture::SetUp();
        brick = addBrick(0.0f, 2000.0f);
        // With "full" an object has further elements to show after a hit; with "plain" it has
        // nothing beyond its default one. Tests choose between them when they check whether the
        // sprite stays visible.
        addSkin("full", {"default", "onCollide", "onExplode"});
        addSkin("plain", {"default"});
        player()->setPosition(pf::Point(100, 32));
    }

    // Registers the type, then places one 20 by 20 object of it, so its half size is 10 in each
    // direction. An empty skin name adds no skin component. The list is taken by value because the
    // skin is appended to it. The object belongs with the brick, so the pointer is no good once
    // the brick is removed.
    Object* make(const std::string& type, std::vector<ComponentSpec> components, const std::string& skin = "",
                 const pf::Point& at = pf::Point(300, 100))
    {
        if (!skin.empty()) components.push_back({"skin", "StandardSkinComponent", {{"skin", skin}}});
        addType(type, components);
        return addObject(brick, type, at, pf::Size(20, 20));
    }

    // The cast is unchecked: the object must have been built with a collide component, and one
    // that derives from CollideComponent.
    CollideComponent* collideOf(Object* object)
    {
        return static_cast<CollideComponent*>(object->getComponent(kComponentKindCollide));
    }

    // Bypasses collision detection: the caller names the side and the penetration is zero. The
    // side is the player's, not the object's, so kCollideSideBottom means the player comes down on
    // top of the object and kCollideSideRight that it runs into it while heading right.
    void touch(Object* object, int side = kCollideSideRight)
    {
        collideOf(object)->collide(player(), side, pf::Point());
    }

    Brick* brick = nullptr;
};

// Each spec gives the slot, the component class and its parameters. The slot decides which kind
// the component is later fetched by, so one object can hold a collide, a replace and a behaviour
// component side by side.
const ComponentSpec kBlock{"collide", "BlockCollideComponent", {}};
const ComponentSpec kReplace{"replace", "BoxReplaceComponent", {}};
const ComponentSpec kEnemy{"behaviour", "EnnemyCollideBehaviourComponent", {}};

} // namespace

// All three objects have the same components, so the notification can depend on nothing but the
// type name: "hedgehog_red" still counts as a hedgehog, and "rock" falls to the general block
// name.
TEST_F(ComponentsTest, BlocksInTheSuperStateExplodeAndNameWhatWasHit)
{
    struct Case {
        const char* type;
        const char* posted;
    };
    const Case cases[] = {{"hedgehog_red", "kUbberHitHedgeHogNotification"},
                          {"bird", "kUbberHitBirdNotification"},
                          {"rock", "kUbberHitBlockNotification"}};
    for (const Case& c : cases) {
        Object* object = make(c.type, {kBlock, kReplace, kEnemy}, "full");
        player()->startUberState();
        // Cleared after the state starts, so that anything posted by the start stays out of the
        // exact list compared below.
        clearPosts();
        const pf::Point velocity = player()->getVelocity();
        touch(object);
        // Comparing the whole list, not a count, also rules out a second post such as the ordinary
        // touch or enemy hit.
        EXPECT_EQ(postedNames(), std::vector<std::string>{c.posted});
        EXPECT_FALSE(object->getIsAvailable()) << c.type;
        EXPECT_TRUE(object->getSprite()->isVisible()) << "shows its onExplode element";
        EXPECT_EQ(player()->getVelocity(), velocity) << "no replace, no behaviour";
        EXPECT_FALSE(player()->getRightHit());
        // The next case starts the state again, so this one has to end it first.
        player()->uberStateEnded();
    }
}

// A touch on a block is announced once per contact and not at all for an enemy; in a special state
// the same block takes that state away instead.
TEST_F(ComponentsTest, FrontalTouchIsToldOnceAndVehiclesLoseTheirState)
{
    Object* rock = make("rock", {kBlock, kReplace});
    touch(rock, kCollideSideTop);
    touch(rock, kCollideSideRight);
    touch(rock, kCollideSideRight);
    // Three touches leave one post: the one from the top and the repeat from the right add nothing
    // to it.
    EXPECT_EQ(countPosts(GameManager::kTouchBlockNotification), 1);
    EXPECT_TRUE(player()->getRightHit());

    Object* bird = make("bird", {kBlock, kEnemy});
    touch(bird);
    // The posts were not cleared, so a count that is still 1 means the bird added none.
    EXPECT_EQ(countPosts(GameManager::kTouchBlockNotification), 1);

    clearPosts();
    player()->setSpecialState(1);
    touch(rock);
    // Looks at the first post alone, so others may follow it. The number it carries is the state
    // that was lost, here 1.
    EXPECT_EQ(postedNames().front(), GameManager::kSpecialStateEndDestroyedNotification);
    EXPECT_EQ(lastInt(GameManager::kSpecialStateEndDestroyedNotification), 1);
}

TEST_F(ComponentsTest, PickupsPostAndGo)
{
    struct Case {
        const char* type;
        const char* component;
        const char* posted;
        // Every case uses the "full" skin, so a difference here comes from the collide component
        // and not from the elements on offer.
        bool spriteVisible;
    };
    const Case cases[] = {
        {"bone", "BoneCollideComponent", "GetBoneNotification", false},
        {"star", "StarCollideComponent", "GetStarNotification", false},
        {"coin", "CoinCollideComponent", "GetCoinNotification", true},
        {"box", "BoxCollideComponent", "GetBoxNotification", true},
    };
    for (const Case& c : cases) {
        Object* object = make(c.type, {{"collide", c.component, {}}}, "full");
        clearPosts();
        touch(object);
        EXPECT_EQ(countPosts(c.posted), 1) << c.type;
        EXPECT_EQ(lastInt(c.posted, 1), 1) << c.type;
        EXPECT_FALSE(object->getIsAvailable()) << c.type;
        EXPECT_EQ(object->getSprite()->isVisible(), c.spriteVisible) << c.type;
    }
    // Only the first case is a bone. The count in the game shows that the pickup reached it and
    // that the other three left it alone.
    EXPECT_EQ(game->getBoneCount(), 1);
}

TEST_F(ComponentsTest, SausageGoesToTheGameOrIsLostInTheSuperState)
{
    Object* first = make("sausage", {{"collide", "SausageCollideComponent", {}}}, "plain");
    touch(first);
    EXPECT_EQ(countPosts(GameManager::kGetSausageNotification), 1);
    EXPECT_FALSE(first->getSprite()->isVisible());

    // The type is already registered by make(), so a second object can be placed directly.
    Object* second = addObject(brick, "sausage", pf::Point(400, 100), pf::Size(20, 20));
    player()->startUberState();
    clearPosts();
    touch(second);
    // In the super state the sausage is used up without a single post, so the game is not told
    // about it.
    EXPECT_TRUE(postedNames().empty());
    EXPECT_FALSE(second->getIsAvailable());
}

TEST_F(ComponentsTest, DailyObjectsTellTheirChallengeType)
{
    // The number is derived from the type name, and an unknown name still posts, with -1. All five
    // numbers differ, so a value left over from the case before cannot pass for the new one
    // although the posts are not cleared.
    const std::pair<const char*, int> cases[] = {
        {"daily_standard", 0}, {"daily_submarine", 1}, {"daily_car", 2}, {"daily_plane", 3}, {"daily_other", -1}};
    for (const auto& c : cases) {
        Object* object = make(c.first, {{"collide", "DailyCollideComponent", {}}});
        touch(object);
        EXPECT_EQ(lastInt("DailyChallengeManager::kDailyChallengeIncrementNotification"), c.second) << c.first;
        EXPECT_FALSE(object->getIsAvailable());
    }
}

// With the magnet a coin needs two touches. The first, on enlarged bounds, starts the pull, and
// the second, on its own bounds, collects it.
TEST_F(ComponentsTest, MagnetCoinIsDrawnThenCollected)
{
    Object* coin = make("coin", {{"collide", "CoinCollideComponent", {}}}, "", pf::Point(200, 52));
    auto* component = static_cast<CoinCollideComponent*>(collideOf(coin));
    // Half of the 20 by 20 size. The magnet widens this to 80, and special state 2 to 120, so the
    // coin is reached from further away.
    EXPECT_EQ(component->getHalfBounds(), pf::Point(10, 10));
    player()->setHasMagnetBehavior(true);
    EXPECT_EQ(component->getHalfBounds(), pf::Point(80, 80));
    player()->setSpecialState(2);
    EXPECT_EQ(component->getHalfBounds(), pf::Point(120, 120));
    player()->setSpecialState(0);

    touch(coin);
    EXPECT_TRUE(component->isAttracted());
    EXPECT_EQ(countPosts(GameManager::kGetCoinDrawedNotification), 1);
    // A drawn coin registers itself for ticks. The count covers the whole shared manager, so
    // nothing else may be scheduled in this test.
    EXPECT_EQ(ScheduleManager::sharedManager()->count(), 1u);
    // Back to the real size although the magnet is still on; otherwise the wide bounds would
    // collect the coin long before it arrived.
    EXPECT_EQ(component->getHalfBounds(), pf::Point(10, 10));

    // 100 points ahead of the player's feet: one tick keeps 59/60 of the offset.
    player()->setPosition(pf::Point(100, 52));
    component->update(kStep);
    EXPECT_NEAR(coin->getPositionX(), 100.0f + 100.0f * 59.0f / 60.0f, 1e-3f);
    // Makes 61 ticks in all and expects an exact match. A fixed factor of 59/60 per tick would
    // still leave about 36 of the 100 points, so the share that is kept has to shrink to zero
    // along the way.
    for (int i = 0; i < 60; ++i)
        component->update(kStep);
    EXPECT_EQ(coin->getPosition(), player()->getPosition());

    touch(coin);
    EXPECT_EQ(countPosts(GameManager::kGetCoinNotification), 1);
    EXPECT_FALSE(coin->getIsAvailable());
    // Collecting must also take the coin off the schedule, or it would go on being ticked after it
    // is gone.
    EXPECT_EQ(ScheduleManager::sharedManager()->count(), 0u);
}

namespace {
// Notes who was told and when: the id goes in as positive while the object is still available and
// as negative once it has been taken. Both listeners write to one list, which makes their order
// visible. The list is borrowed and must outlive them.
struct MusketeerLog : MusketeerCollideComponent::Listener {
    explicit MusketeerLog(std::vector<int>* log, int id) : m_log(log), m_id(id) {}
    void MusketeerCollideComponent_collid(MusketeerCollideComponent* component) override
    {
        m_log->push_back(component->getObject()->getIsAvailable() ? m_id : -m_id);
    }
    std::vector<int>* m_log;
    int m_id;
};
} // namespace

TEST_F(ComponentsTest, MusketeerListenersAreToldInOrderBeforeThePickup)
{
    std::vector<int> log;
    MusketeerLog first(&log, 1), second(&log, 2);
    MusketeerCollideComponent::addListener(&first);
    MusketeerCollideComponent::addListener(&second);
    Object* object = make("musketeer", {{"collide", "MusketeerCollideComponent", {}}});
    touch(object);
    // Listeners are kept by the class, not by an object, so these two locals have to be taken out
    // before the test returns or the class would hold dangling pointers.
    MusketeerCollideComponent::removeListener(&first);
    MusketeerCollideComponent::removeListener(&second);
    // Order 1 then 2 is the order of adding, and the positive signs show that both were told
    // before the pickup.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_FALSE(object->getIsAvailable());
}

TEST_F(ComponentsTest, BumperBouncesWithinItsBounds)
{
    Object* bumper = make(
        "bumper", {{"collide", "BumperCollideComponent", {}}, {"behaviour", "BumperBehaviourComponent", {}}}, "full");
    struct Case {
        float scale;
        float vy;
        float expected;
    };
    // The values fit one rule: a fall is turned round and doubled, an upward speed is kept, and
    // the result is held between 4 and 16 times the scale. At scale 1, -3 gives 6, -1 gives 2 and
    // is raised to 4, -10 gives 20 and is cut to 16. At scale 2, -3 is raised to 8, -10 keeps its
    // 20, and 40 is cut to 32.
    const Case cases[] = {{1, -3, 6}, {1, -1, 4}, {1, -10, 16}, {1, 5, 5}, {2, -3, 8}, {2, -10, 20}, {2, 40, 32}};
    for (const Case& c : cases) {
        // The one bumper serves all cases, so the scale has to be read at the touch and not when
        // the object is built.
        game->setScale(c.scale);
        player()->setVelocity(pf::Point(2, c.vy));
        touch(bumper, kCollideSideBottom);
        EXPECT_FLOAT_EQ(player()->getVelocity().y, c.expected) << c.vy << " at " << c.scale;
        EXPECT_FLOAT_EQ(player()->getVelocity().x, 2.0f);
    }
    // One post for each of the seven cases; unlike a pickup, a bumper can be used again.
    EXPECT_EQ(countPosts(GameManager::kBumperNotification), 7);
    EXPECT_TRUE(bumper->getIsAvailable());
}

TEST_F(ComponentsTest, EnemiesHitUnlessInvincibleAndSoapKeepsTheCoins)
{
    struct Case {
        Player::PlayerItem item;
        bool invincible;
        bool posts;
        bool stopped;
    };
    // A plain hit costs coins and speed. Soap leaves the hit and its post but saves both.
    // Invincibility suppresses everything, and the hedgehog stays available.
    const Case cases[] = {{Player::kPlayerItemNone, false, true, true},
                          {Player::kPlayerItemSoap, false, true, false},
                          {Player::kPlayerItemNone, true, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        Object* hedgehog = make("hedgehog" + std::to_string(n++), {kBlock, kEnemy}, "full");
        player()->setItem(c.item);
        // Nothing in the loop ends this, so the invincible case has to be the last one.
        if (c.invincible) player()->setInvincible(1.0f);
        player()->setVelocity(pf::Point(4, 1));
        clearPosts();
        touch(hedgehog, kCollideSideRight);
        EXPECT_EQ(countPosts(GameManager::kHitHedgeHogNotification), c.posts ? 1 : 0);
        EXPECT_EQ(countPosts(GameManager::kLooseCoinNotification), c.stopped ? 1 : 0);
        EXPECT_EQ(player()->getVelocity().x, c.stopped ? 0.0f : 4.0f);
        EXPECT_EQ(hedgehog->getIsAvailable(), c.invincible);
        if (c.posts) {
            EXPECT_TRUE(hedgehog->getSprite()->isVisible());
        }
    }
}

// With 2 lives, two hits are absorbed (2 to 1, then 1 to 0) and the third, at 0, ends the vehicle.
TEST_F(ComponentsTest, VehicleBlockersCostLivesThenEndTheVehicle)
{
    player()->setSpecialState(2);
    player()->vehicleLives = 2;
    // Held still so the ticks that run the invincibility down meet nothing.
    player()->setAcceleration(pf::Point());
    player()->setVelocity(pf::Point());
    player()->setGravitySensitive(false);
    int n = 0;
    std::vector<Object*> blockers;
    for (int i = 0; i < 3; ++i)
        blockers.push_back(
            make("blocker" + std::to_string(n++), {kBlock, {"behaviour", "ExplodeBehaviourComponent", {}}}));
    touch(blockers[0]);
    EXPECT_EQ(player()->vehicleLives, 1);
    EXPECT_TRUE(player()->isInvincible());
    touch(blockers[1]);
    EXPECT_EQ(player()->vehicleLives, 1) << "ignored while invincible";
    // Has to outlast the invincibility a hit gives, or the next touch would be ignored like the
    // one above.
    tick(130);
    touch(blockers[1]);
    EXPECT_EQ(player()->vehicleLives, 0);
    // A hit paid for with a life leaves the blocker standing; the one that ends the vehicle uses
    // it up.
    EXPECT_TRUE(blockers[1]->getIsAvailable());
    tick(130);
    clearPosts();
    touch(blockers[2]);
    EXPECT_EQ(lastInt(GameManager::kSpecialStateEndNotification), 2);
    EXPECT_FALSE(blockers[2]->getIsAvailable());
}

TEST_F(ComponentsTest, SpikesHurtTheSideTheyPointAt)
{
    struct Case {
        const char* direction;
        int side;
        bool hurts;
    };
    // Spikes hurt when the player's side facing them is opposite to where they point: "UP" hurts
    // the bottom, "LEFT" the right. Other sides do nothing, and neither does a direction in lower
    // case or an empty one, since the words are matched exactly.
    const Case cases[] = {{"UP", kCollideSideBottom, true},  {"UP", kCollideSideRight, false},
                          {"DOWN", kCollideSideTop, true},   {"LEFT", kCollideSideRight, true},
                          {"RIGHT", kCollideSideLeft, true}, {"RIGHT", kCollideSideRight, false},
                          {"up", kCollideSideBottom, false}, {"", kCollideSideBottom, false}};
    int n = 0;
    for (const Case& c : cases) {
        Object* spikes = make("pikes" + std::to_string(n++),
                              {kBlock, {"behaviour", "PikesBehaviourComponent", {{"direction", c.direction}}}});
        clearPosts();
        touch(spikes, c.side);
        const std::vector<std::string> expected =
            c.hurts ? std::vector<std::string>{"PickerGameEndNotification", "kPickerNotification"}
                    : std::vector<std::string>{};
        std::vector<std::string> posted;
        // The block component may add its ordinary touch post, which is no concern here. What
        // remains is compared in order, the end of the game before the spike post.
        for (const std::string& name : postedNames())
            if (name != "kTouchBlockNotification") posted.push_back(name);
        EXPECT_EQ(posted, expected) << c.direction << " side " << c.side;
        // Undoes the effect of a hurting touch, so the next case starts from the same state.
        if (c.hurts) game->setSpecialState(GameManager::kSpecialStateOnFoot);
    }
    player()->setItem(Player::kPlayerItemSoap);
    Object* spikes = make("pikes_soap", {kBlock, {"behaviour", "PikesBehaviourComponent", {{"direction", "UP"}}}});
    clearPosts();
    // Direction and side are those of the first hurting case above, so the soap is what makes the
    // difference.
    touch(spikes, kCollideSideBottom);
    EXPECT_EQ(countPosts("PickerGameEndNotification"), 0);
}

TEST_F(ComponentsTest, ItemPickupsGiveTheirItem)
{
    struct Case {
        const char* behaviour;
        Player::PlayerItem item;
        const char* posted;
    };
    const Case cases[] = {{"MagnetBehaviourComponent", Player::kPlayerItemMagnet, "GetMagnetNotification"},
                          {"SoapBehaviourComponent", Player::kPlayerItemSoap, "GetSoapNotification"},
                          {"X2BehaviourComponent", Player::kPlayerItemCoinDoubler, "GetX2Notification"}};
    // The held item is not cleared between cases, so the later ones also show that a new pickup
    // replaces the old item.
    for (const Case& c : cases) {
        Object* item =
            make(c.behaviour, {{"collide", "ItemCollideComponent", {}}, {"behaviour", c.behaviour, {}}}, "full");
        touch(item);
        EXPECT_EQ(player()->getItem(), c.item);
        EXPECT_EQ(countPosts(c.posted), 1);
        EXPECT_FALSE(item->getSprite()->isVisible());
    }
}

// Both objects are spent by their touch. The hen uses the same collide component as the plain
// bumper, which stays available, so its behaviour is what uses it up.
TEST_F(ComponentsTest, CloudWaysAskForTheirTransitionOnce)
{
    Object* hen =
        make("hen", {{"collide", "BumperCollideComponent", {}}, {"behaviour", "SkyBumperBehaviourComponent", {}}});
    Object* exit = make("exit", {{"collide", "QuitEnvironmentCollideComponent", {}},
                                 {"behaviour", "QuitEnvironmentBehaviourComponent", {}}});
    touch(hen);
    EXPECT_EQ(EnvironmentTransitionsManager::sharedManager()->getLastRequestedTransition(), 3);
    EXPECT_EQ(countPosts(GameManager::kSkyBumperBehaviorNotification), 1);
    touch(exit);
    EXPECT_EQ(EnvironmentTransitionsManager::sharedManager()->getLastRequestedTransition(), 2);
    EXPECT_FALSE(hen->getIsAvailable());
    EXPECT_FALSE(exit->getIsAvailable());
}

TEST_F(ComponentsTest, PushOutOnlyAgainstTheMotion)
{
    Object* block = make("wall", {kBlock, kReplace});
    auto* replace = static_cast<ReplaceComponent*>(block->getComponent(kComponentKindReplace));
    struct Case {
        int side;
        pf::Point velocity;
        bool landedBefore;
        pf::Point position;
        pf::Point velocityAfter;
    };
    // Depth is 2 throughout. Moving right at 3 into a block on the right, x goes from 100 to 98
    // and the speed to 3 - 2 = 1; moving away at -1 changes nothing. Landing at -3 lifts y to 34
    // and sets the speed to 0 rather than -1. From below, y drops to 30, except when the player
    // has already landed on this block: then the position stays and the speed alone falls to 1.
    const Case cases[] = {
        {kCollideSideRight, {3, 0}, false, {98, 32}, {1, 0}},   {kCollideSideRight, {-1, 0}, false, {100, 32}, {-1, 0}},
        {kCollideSideLeft, {-3, 0}, false, {102, 32}, {-1, 0}}, {kCollideSideBottom, {0, -3}, false, {100, 34}, {0, 0}},
        {kCollideSideBottom, {0, 3}, false, {100, 32}, {0, 3}}, {kCollideSideTop, {0, 3}, false, {100, 30}, {0, 1}},
        {kCollideSideTop, {0, 3}, true, {100, 32}, {0, 1}},
    };
    for (const Case& c : cases) {
        // Forgets the landing of an earlier case, which would otherwise turn off the push down
        // from the top.
        player()->clearCollidedObjects();
        if (c.landedBefore) player()->bottomHitWithObject(block);
        player()->setPosition(pf::Point(100, 32));
        player()->setVelocity(c.velocity);
        const float depth = 2.0f;
        pf::Point penetration;
        // The penetration points the way out, opposite to the side that was hit.
        switch (c.side) {
        case kCollideSideRight:
            penetration = pf::Point(-depth, 0);
            break;
        case kCollideSideLeft:
            penetration = pf::Point(depth, 0);
            break;
        case kCollideSideTop:
            penetration = pf::Point(0, -depth);
            break;
        default:
            penetration = pf::Point(0, depth);
            break;
        }
        replace->replace(player(), c.side, penetration);
        EXPECT_EQ(player()->getPosition(), c.position) << "side " << c.side;
        EXPECT_EQ(player()->getVelocity(), c.velocityAfter) << "side " << c.side;
    }
}

TEST_F(ComponentsTest, CrumblingPlatformShakesFallsAndHides)
{
    Object* platform =
        make("crumble",
             {{"collide", "GroundCollideComponent", {}}, kReplace, {"behaviour", "DisapearBehaviourComponent", {}}},
             "plain");
    auto* behaviour = static_cast<DisapearBehaviourComponent*>(platform->getComponent(kComponentKindBehaviour));
    // Running into the side must not set it off; only standing on it does.
    touch(platform, kCollideSideRight);
    EXPECT_FALSE(behaviour->isTriggered());
    touch(platform, kCollideSideBottom);
    // The second landing comes during the shake and must not start it over, or the times below
    // would be missed.
    touch(platform, kCollideSideBottom);
    EXPECT_TRUE(behaviour->isTriggered());
    // Set for the length of the shake and cleared when the platform becomes unavailable.
    EXPECT_TRUE(platform->getHackSkinPosition());
    // Stops just short of the end of the shake. The next run brings the total to 0.51 seconds,
    // past it, and the platform can no longer be stood on.
    pf::test::run(0.46f, 1.0f / 64.0f);
    EXPECT_TRUE(platform->getIsAvailable());
    pf::test::run(0.05f, 1.0f / 64.0f);
    EXPECT_FALSE(platform->getIsAvailable());
    EXPECT_FALSE(platform->getHackSkinPosition());
    pf::test::run(0.25f, 1.0f / 64.0f);
    // The fall covers 64 points, from 100 to 36, and the sprite is hidden at its end.
    EXPECT_NEAR(platform->getPositionY(), 100.0f - 64.0f, 1e-3f);
    EXPECT_FALSE(platform->getSprite()->isVisible());
}

TEST_F(ComponentsTest, CrumblingPlatformGoneMidShakeCallsNothing)
{
    Object* platform =
        make("crumble", {{"collide", "GroundCollideComponent", {}}, {"behaviour", "DisapearBehaviourComponent", {}}},
             "plain");
    touch(platform, kCollideSideBottom);
    // The brick (and the platform with it) goes while the shake runs on the sprite.
    environment->removeBrick(brick);
    // Draining the pool lets go of what was only waiting for release, so the platform is really
    // gone before the clock moves on.
    pf::AutoreleasePool::shared().drain();
    // A full second goes well past the half second of the shake, when its follow-up would be due.
    // There is no value to check: the test passes if nothing reaches for the removed platform.
    pf::test::run(1.0f, 1.0f / 60.0f);
    SUCCEED();
}

TEST_F(ComponentsTest, HedgehogWalksItsLegsAndRollsUpWhenNear)
{
    game->setScale(2.0f);
    Object* hedgehog =
        make("hedgehog",
             {kBlock,
              kEnemy,
              {"monitor", "HedgehogMonitorComponent", {}},
              {"move", "HedgehogMoveComponent", {{"distance", "3"}, {"duration", "2"}, {"direction", "left"}}}},
             "plain", pf::Point(1000, 50));
    auto* move = static_cast<HedgehogMoveComponent*>(hedgehog->getComponent(kComponentKindMove));
    // Three tiles of 32 points each at scale 2. At 2 seconds a leg the walk makes 48 points a
    // second, so one second in, it is half-way.
    EXPECT_FLOAT_EQ(move->getWalkDistance(), 96.0f);
    EXPECT_FLOAT_EQ(move->getLegDuration(), 2.0f);
    pf::test::run(1.0f, 1.0f / 64.0f);
    // Actions first step on the frame after they start: one frame's walk of slack.
    EXPECT_NEAR(hedgehog->getPositionX(), 1000.0f - 48.0f, 1.0f);
    EXPECT_FALSE(hedgehog->getSprite()->isFlipX());
    pf::test::run(2.0f, 1.0f / 64.0f);
    EXPECT_TRUE(hedgehog->getSprite()->isFlipX());
    // Leg after leg, to and fro between the same two places.
    for (int leg = 0; leg < 4; ++leg) {
        // Two seconds are one whole leg, so each look falls in the middle of the next one. A frame
        // is 0.75 points of walk, and about six legs of one lost frame each come to 4.5, inside
        // the slack of 6.
        pf::test::run(2.0f, 1.0f / 64.0f);
        // Half-way through a leg, heading left on even ones (a frame's lag a leg).
        EXPECT_EQ(hedgehog->getSprite()->isFlipX(), leg % 2 == 1) << leg;
        EXPECT_NEAR(hedgehog->getPositionX(), 1000.0f - 48.0f, 6.0f) << leg;
    }
    if (testsupport::canCountAllocations()) {
        // Two legs are walked before counting, so first-time allocations stay out; the 8 counted
        // seconds then hold four turns.
        pf::test::run(4.0f, 1.0f / 64.0f);
        EXPECT_EQ(testsupport::allocationsDuring([] { pf::test::run(8.0f, 1.0f / 64.0f); }), 0)
            << "a turn reuses its legs";
    }

    // Ten tiles at the scale of construction (2): 320 points.
    auto* monitor = static_cast<HedgehogMonitorComponent*>(hedgehog->getComponent(kComponentKindMonitor));
    EXPECT_FLOAT_EQ(monitor->getDistance(), 320.0f);
    // The distance runs from the hedgehog's left edge, half its width of 20 from its centre. At
    // 330 points the player is 10 outside the range, at 310 it is 10 inside.
    const float left = hedgehog->getPositionX() - 10.0f;
    player()->setPositionX(left - 330.0f);
    monitor->update();
    EXPECT_FALSE(monitor->isStarted());
    player()->setPositionX(left - 310.0f);
    monitor->update();
    EXPECT_TRUE(monitor->isStarted());
    // Once the monitor has started, the walk has to stop too, so a further second must not move
    // it.
    const float stoppedAt = hedgehog->getPositionX();
    pf::test::run(1.0f, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(hedgehog->getPositionX(), stoppedAt);
}

TEST_F(ComponentsTest, DodgesAreToldOnceAndOnlyAfterAJumpWithoutAHit)
{
    struct Case {
        bool jump;
        bool hit;
        int dodges;
        bool watchedBefore; // started by a tick without a jump before the one with it
    };
    const Case cases[] = {
        {true, false, 1, false}, {false, false, 0, false}, {true, true, 0, false}, {true, false, 1, true}};
    int n = 0;
    for (const Case& c : cases) {
        player()->setSpecialState(0);
        Object* hedgehog = make("hedgehog" + std::to_string(n++),
                                {kBlock, kEnemy, {"monitor", "HedgehogMonitorComponent", {}}}, "", pf::Point(1000, 50));
        auto* monitor = static_cast<HedgehogMonitorComponent*>(hedgehog->getComponent(kComponentKindMonitor));
        clearPosts();
        if (c.hit)
            static_cast<BehaviourComponent*>(hedgehog->getComponent(kComponentKindBehaviour))->action(player(), 3);
        // A hit uses the hedgehog up. Making it available again leaves the remembered hit as the
        // one reason for no dodge.
        hedgehog->setIsAvailable(true);
        player()->setPositionX(990.0f - 50.0f);
        player()->setPositionY(32.0f);
        if (c.watchedBefore) {
            monitor->update();
            EXPECT_TRUE(monitor->isStarted());
            EXPECT_FALSE(monitor->isJumped());
        }
        if (c.jump) {
            // Gives the player something underfoot before the jump starts.
            player()->bottomHitWithObject(hedgehog);
            player()->startJump();
        }
        // This tick has to see the jump while it is under way; the jump is stopped right after it.
        monitor->update();
        player()->stopJump();
        player()->setPositionX(1010.0f + 54.0f);
        monitor->update();
        // A second tick beyond the hedgehog shows that the dodge is not told again.
        monitor->update();
        EXPECT_EQ(countPosts(GameManager::kDodgeHedgeHogNotification), c.dodges)
            << c.jump << c.hit << c.watchedBefore;
        player()->setPositionX(100.0f);
    }
}

TEST_F(ComponentsTest, BirdTakesOffWhenItReachesTheScreen)
{
    Object* bird = make("bird", {kBlock, kEnemy, {"monitor", "BirdMonitorComponent", {}}}, "", pf::Point(600, 100));
    auto* monitor = static_cast<BirdMonitorComponent*>(bird->getComponent(kComponentKindMonitor));
    monitor->update();
    EXPECT_FALSE(monitor->isStarted());
    // Scrolling the world by 200 brings the bird from 600 to 400 on the screen, which is near
    // enough to start it.
    world->setPositionX(-200.0f);
    monitor->update();
    EXPECT_TRUE(monitor->isStarted());
    pf::test::run(2.0f, 1.0f / 64.0f);
    // Two seconds at 50 points a second: 600 to 500, with slack for the frame lost at the start.
    EXPECT_NEAR(bird->getPositionX(), 500.0f, 2.0f);
    // Passed without a jump: no dodge.
    player()->setPositionX(800.0f);
    monitor->update();
    EXPECT_EQ(countPosts(GameManager::kDodgeBirdNotification), 0);
}

TEST_F(ComponentsTest, BirdTakeOffAllocatesNothingAndFliesByTheScaleOfTheTakeOff)
{
    struct Case {
        float buildScale;
        float takeOffScale;
    };
    // The second bird is built at scale 1 and takes off at 2. It must fly 100 points in a second,
    // not 50, so the scale of the take-off counts.
    const Case cases[] = {{1.0f, 1.0f}, {1.0f, 2.0f}};
    int built = 0;
    for (const Case& c : cases) {
        game->setScale(c.buildScale);
        Object* bird = make("bird" + std::to_string(built++), {kBlock, kEnemy, {"monitor", "BirdMonitorComponent", {}}},
                            "", pf::Point(600, 100));
        auto* monitor = static_cast<BirdMonitorComponent*>(bird->getComponent(kComponentKindMonitor));
        game->setScale(c.takeOffScale);
        world->setPositionX(-200.0f);
        // Free of allocations only when the scale has not changed since the bird was built; after
        // a change the flight may have to be made anew.
        if (testsupport::canCountAllocations() && c.buildScale == c.takeOffScale)
            EXPECT_EQ(testsupport::allocationsDuring([&] { monitor->update(); }), 0);
        else
            monitor->update();
        ASSERT_TRUE(monitor->isStarted());
        pf::test::run(1.0f, 1.0f / 64.0f);
        EXPECT_NEAR(bird->getPositionX(), 600.0f - 50.0f * c.takeOffScale, 2.0f * c.takeOffScale) << c.takeOffScale;
        // Scrolls back so that the next bird, also at 600, begins off the screen again.
        world->setPositionX(0.0f);
        bird->stopAllActions();
    }
    game->setScale(1.0f);
}
