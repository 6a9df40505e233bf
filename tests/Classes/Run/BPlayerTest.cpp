// The hero's body, his clips and what hangs on their ends, the lost-coin
// burst and the super-state growth, in a running world on the sample body.
#include "Run/BPlayer.h"

#include "Run/BPlayerArmature.h"
#include "Classes/BPlayerFixture.h"

#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/World.h"
#include "objects/Object.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/WorldClock.h"
#include "skeletal/factorys/BaseFactory.h"
#include "support/TempDir.h"

#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/RGBAProtocol.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using gametest::BPlayerFixture;
using vantelo_mzk::GameManager;
using vantelo_mzk::Player;

// Adds to the fixture a look at the hero's bones and a way to swap his artwork. The helpers that
// read the body need buildRun to have made one.
class BPlayerTest : public BPlayerFixture {
protected:
    bool shown(const char* bone) const
    {
        skeletal::Bone* b = hero->getArmature()->getBone(bone);
        EXPECT_NE(b, nullptr) << bone;
        return b && b->getVisible() && b->getDisplay() && b->getDisplay()->isVisible();
    }

    bool clipDone() const { return hero->getArmature()->getAnimation()->getIsComplete(); }

    // The hero's files only, from a folder of the test's own.
    void useBody(const std::string& from, bool files = true)
    {
        namespace fs = std::filesystem;
        if (files) {
            for (const char* name : {"player.json", "player.plist", "player.png"})
                fs::copy_file(from + "/" + name, folder.path() / name);
        }
        // The loader keeps its first result, so this has to come before buildRun. Without the copy
        // the folder is empty and no artwork is found.
        pf::FileUtils::shared()->setSearchPaths({folder.path().string() + "/"});
    }

    bimtest::TempDir folder;
};

TEST_F(BPlayerTest, BodyIsTheSampleArmatureWearingTheCurrentCostume)
{
    wear(Suit::kSuitViking);
    buildRun();
    skeletal::Armature* body = hero->getArmature();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(skeletal::WorldClock::clock().contains(body));

    auto* batch = dynamic_cast<pf::SpriteBatchNode*>(hero->getChildByTag(2));
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getZOrder(), 2);
    // A batch node draws all its sprites from one texture, so it has to be the one the body's
    // parts come from.
    EXPECT_EQ(batch->getTexture(), BPlayerArmature::getTexture());
    EXPECT_EQ(body->getDisplay()->getParent(), batch);
    EXPECT_FLOAT_EQ(body->getDisplay()->getScale(), 0.5f);

    struct Tint {
        const char* bone;
        pf::Color3B colour;
    };
    // The tint does not follow the bone's name: champ_rouge gets full red and green, which is
    // yellow.
    for (const Tint& t : {Tint{"champ_rouge", {255, 255, 0}}, Tint{"champ_violet01", {255, 0, 255}},
                          Tint{"champ_vert01", {0, 255, 0}}}) {
        auto* display = dynamic_cast<pf::RGBAProtocol*>(body->getBone(t.bone)->getDisplay());
        ASSERT_NE(display, nullptr) << t.bone;
        EXPECT_EQ(display->getColor(), t.colour) << t.bone;
        EXPECT_FALSE(shown(t.bone)) << "no mushroom at the start";
    }
    EXPECT_TRUE(shown("viking_casque"));
    EXPECT_FALSE(shown("pirate_chapeau"));
    EXPECT_FALSE(shown("magnet"));
    EXPECT_FALSE(shown("bonus_bulle"));

    // The size does not depend on the artwork: a hero without a body is 23.75 high as well.
    EXPECT_FLOAT_EQ(hero->getContentSize().width, 27.5f);
    EXPECT_FLOAT_EQ(hero->getContentSize().height, 23.75f);
    ASSERT_NE(hero->getExplosionNode(), nullptr);
    EXPECT_FALSE(hero->getExplosionNode()->isVisible());
    EXPECT_NE(hero->getExplosionAction(), nullptr);

    hero->BGameManager_onCostumeChange(Suit::kSuitPirate);
    EXPECT_TRUE(shown("pirate_chapeau"));
    EXPECT_FALSE(shown("viking_casque"));

    // The world's destructor clears the explosion; a second clear is harmless.
    hero->clear();
    EXPECT_EQ(hero->getExplosionNode(), nullptr);
    EXPECT_EQ(hero->getExplosionAction(), nullptr);
    hero->clear();
}

// The run-start script waits for the end of the fear clip, then Bim runs.
TEST_F(BPlayerTest, RunStartWaitsThenFearsTheTruckUntilItsClipEnds)
{
    // With false the run is built but not started, so the hero stays in his waiting clip until the
    // start notification.
    buildRun(false);
    tick(3);
    EXPECT_EQ(clip(), "wait");
    EXPECT_FALSE(hero->getCanRun());

    pf::NotificationCenter::shared()->postNotification(GameManager::kGameStartNotification);
    tick();
    EXPECT_EQ(clip(), "peur_camion");
    const int ticks = ticksUntil([&] { return countPosts("EnvironmentTransitionStartNotificationFearEnd") > 0; });
    // 24 frames at 24 per second.
    EXPECT_NEAR(ticks, 60, 3);
    tick(2);
    EXPECT_TRUE(hero->getCanRun());
    EXPECT_EQ(clip(), "run");
    EXPECT_EQ(countPosts("EnvironmentTransitionStartNotificationFearEnd"), 1);
}

// Every armature's events reach every listener: the shop's preview of Bim
// ending its fear clip is not the hero's.
TEST_F(BPlayerTest, AnotherArmaturesClipEndIsNotTheHeros)
{
    buildRun();
    skeletal::Armature* preview = BPlayerArmature::getFactory()->buildArmature(BPlayerArmature::kPlayerArmatureName);
    ASSERT_NE(preview, nullptr);
    skeletal::WorldClock::clock().add(preview);
    preview->getAnimation()->gotoAndPlay("peur_camion");
    // 90 ticks are 1.5 s, longer than the one-second fear clip, so the preview has reached its end
    // by then.
    tick(90);
    EXPECT_TRUE(preview->getAnimation()->getIsComplete());
    EXPECT_EQ(countPosts("EnvironmentTransitionStartNotificationFearEnd"), 0);
    EXPECT_EQ(clip(), "run");
    // The clock is shared by the whole program, so the preview is taken out again before the test
    // ends.
    skeletal::WorldClock::clock().remove(preview);
}

TEST_F(BPlayerTest, ClipFollowsTheMotionAndAJumpClipPlaysToItsEnd)
{
    buildRun();
    EXPECT_EQ(clip(), "run");

    // Rising without a jump (a spring, say) switches to the rising clip at once.
    hero->setPositionY(200.0f);
    // The velocity is set without startJump, so no jump clip holds the choice back. The clip then
    // follows the motion: jump1 while rising, jump3 while falling, run on the ground.
    hero->setVelocity(pf::Point(hero->getVelocity().x, 5.0f));
    tick();
    EXPECT_EQ(clip(), "jump1");
    ASSERT_GT(ticksUntil([&] { return hero->getVelocity().y <= 0.0f; }), 0);
    tick();
    EXPECT_EQ(clip(), "jump3");
    ASSERT_GT(ticksUntil([&] { return hero->getBottomHit(); }), 0);
    tick();
    EXPECT_EQ(clip(), "run");

    // Light gravity keeps him rising past the end of the jump clip.
    hero->setGravity(pf::Point(0.0f, 0.02f));
    EXPECT_EQ(hero->startJump(), 0) << "the hero's jump answers 0";
    EXPECT_EQ(clip(), "jump0");
    EXPECT_TRUE(hero->getAnimationIsJumping());
    int jumpTicks = 0;
    // In ticks, 0.05 s is 3 and eight frames at 24 per second are 20, which makes 23. The check on
    // the velocity shows that the clip gave way because it ended, not because he began to fall;
    // the limit of 120 stops an endless loop.
    while (clip() == "jump0" && jumpTicks < 120) {
        tick();
        ++jumpTicks;
        ASSERT_GT(hero->getVelocity().y, 0.0f) << "still rising";
    }
    // Its 0.05-s fade-in, then eight frames at 24 per second.
    EXPECT_NEAR(jumpTicks, 23, 1);
    EXPECT_EQ(clip(), "jump1");
    EXPECT_FALSE(hero->getAnimationIsJumping());

    // The air jump has its own clip.
    hero->stopJump();
    tick(10);
    // Ten ticks on he is still in the air, since the light gravity is still in force, so this
    // second start is an air jump.
    hero->startJump();
    EXPECT_EQ(clip(), "jump2");
    EXPECT_TRUE(hero->getAnimationIsJumping());
}

TEST_F(BPlayerTest, SlideClipWhileSlidingAndTheTutorialIsTold)
{
    buildRun();
    hero->startSlide();
    // Posted once, by startSlide itself and before any tick, while the clip is checked only after
    // the next tick.
    EXPECT_EQ(postedInts(GameManager::kFtuActionNotification), std::vector<int>{3});
    tick();
    EXPECT_EQ(clip(), "slide");
    hero->stopSlide();
    tick();
    EXPECT_EQ(clip(), "run");
}

// Each costume's wall clip; running stops until it ends and the wall breaks.
TEST_F(BPlayerTest, WallStopsBimUntilTheWallClipEnds)
{
    struct Case {
        Suit::SuitIdentifier suit;
        const char* wallClip;
    };
    // Of these three only the rhino costume has a wall clip of its own; the viking shows that
    // wearing a costume is not enough to change it.
    for (const Case& c :
         {Case{Suit::kSuitNone, "block"}, Case{Suit::kSuitRhinobim, "blockrino"}, Case{Suit::kSuitViking, "block"}}) {
        SCOPED_TRACE(c.wallClip);
        // One test plays three separate runs, so each round resets the state and calls SetUp and
        // TearDown itself. GoogleTest still makes its own calls around the test, so TearDown must
        // bear a second call after the last round.
        pf::test::resetAll();
        SetUp();
        wear(c.suit);
        buildRun();
        vantelo_mzk::Object* wall = addBlock(200.0f);
        ASSERT_GT(ticksUntil([&] { return clip() == c.wallClip; }, 120), 0);
        EXPECT_FALSE(hero->getCanRun());
        EXPECT_FALSE(wall->getIsAvailable()) << "the wall he ran into explodes";
        const int ticks = ticksUntil([&] { return hero->getCanRun(); });
        // More than one tick shows that he really waited for the clip; with the clip missing he is
        // let go almost at once.
        EXPECT_GT(ticks, 1);
        EXPECT_EQ(clip(), "run");
        EXPECT_FALSE(hero->getBlocked());
        const float x = hero->getPositionX();
        tick(30);
        EXPECT_GT(hero->getPositionX(), x + 10.0f) << "running again";
        TearDown();
    }
}

TEST_F(BPlayerTest, DeathRunsPikeAngelAndLoopedAngelThenTellsTheScript)
{
    buildRun();
    hero->die();
    EXPECT_EQ(clip(), "pic");
    EXPECT_FALSE(hero->getCanRun());
    ASSERT_GT(ticksUntil([&] { return clip() == "ange"; }), 0);
    // The script is not told when the pike clip ends, only when the angel clip has ended and the
    // loop begins.
    EXPECT_EQ(countPosts("EnvironmentTransitionDiePlayerDeadNotification"), 0);
    ASSERT_GT(ticksUntil([&] { return clip() == "ange_boucle"; }), 0);
    EXPECT_EQ(countPosts("EnvironmentTransitionDiePlayerDeadNotification"), 1);
    tick(120);
    EXPECT_EQ(clip(), "ange_boucle") << "the looped angel stays";
    EXPECT_EQ(countPosts("EnvironmentTransitionDiePlayerDeadNotification"), 1);

    hero->resurect();
    EXPECT_EQ(clip(), "run");
    EXPECT_TRUE(hero->getCanRun());
    EXPECT_EQ(hero->getSpecialState(), 0);
}

// A body lacking a tint bone, the pike clip and the wall clip: the tint is
// skipped, the death goes on to the angel as if the pike had ended, and a
// wall releases him as if its clip had ended.
TEST_F(BPlayerTest, BodyLackingATintBoneAndClipsStillDiesAndPassesWalls)
{
    useBody(bimtest::sourceDir() + "/tests/Classes/fixtures/skeletons");
    // Cleared before the build, because the missing bone and clip are logged then and not when
    // they are first needed.
    pf::LogCapture::clear();
    buildRun();
    ASSERT_NE(hero->getArmature(), nullptr);
    EXPECT_TRUE(pf::LogCapture::androidContains("no tint bone \"champ_vert01\""));
    EXPECT_TRUE(pf::LogCapture::androidContains("no clip \"pic\""));

    addBlock(200.0f);
    // The wall must first stop him, or the release below would prove nothing.
    ASSERT_GT(ticksUntil([&] { return !hero->getCanRun(); }, 120), 0);
    ASSERT_GT(ticksUntil([&] { return hero->getCanRun(); }, 3), 0) << "the missing wall clip releases him at once";
    tick();
    EXPECT_EQ(clip(), "run");

    hero->die();
    tick();
    EXPECT_EQ(clip(), "ange");
    ASSERT_GT(ticksUntil([&] { return countPosts("EnvironmentTransitionDiePlayerDeadNotification") == 1; }), 0);
    EXPECT_EQ(clip(), "ange_boucle");
}

// No artwork at all: a hero without a body whose awaited clips end at once,
// so neither the run start nor a death hangs.
TEST_F(BPlayerTest, HeroWithoutABodyNeitherHangsAtTheStartNorAtADeath)
{
    // No file is copied, so the first argument goes unused and the search path holds an empty
    // folder.
    useBody("", false);
    buildRun(false);
    EXPECT_EQ(hero->getArmature(), nullptr);
    EXPECT_EQ(hero->getChildByTag(2), nullptr);
    EXPECT_FLOAT_EQ(hero->getContentSize().height, 23.75f);

    tick(2);
    pf::NotificationCenter::shared()->postNotification(GameManager::kGameStartNotification);
    // Ten ticks are far fewer than the 60 or so of the fear clip, so he cannot have waited for it.
    ASSERT_GT(ticksUntil([&] { return hero->getCanRun(); }, 10), 0);
    EXPECT_EQ(countPosts("EnvironmentTransitionStartNotificationFearEnd"), 1);

    hero->setPosition(pf::Point(100.0f, 48.0f));
    addBlock(200.0f);
    ASSERT_GT(ticksUntil([&] { return !hero->getCanRun(); }, 120), 0);
    ASSERT_GT(ticksUntil([&] { return hero->getCanRun(); }, 3), 0) << "the wall releases him at once";

    hero->die();
    tick(3);
    EXPECT_EQ(countPosts("EnvironmentTransitionDiePlayerDeadNotification"), 1);
}

TEST_F(BPlayerTest, LostCoinsBurstFromBimFallAndLeave)
{
    buildRun();
    vantelo_mzk::Layer* layer = world->getLayer(3);
    const std::size_t before = layer->getChildrenCount();
    // The same seed is used twice: first to work out here what the burst will draw, then for the
    // burst itself. Each coin takes two numbers, x first and then y. A draw of 7 gives 7 % 5 - 1 =
    // 1 for x or 7 % 5 + 2 = 4 for y, so x runs from -1 to 3 and y from 2 to 6.
    pf::sys::srand48(11);
    std::vector<pf::Point> expected;
    for (int i = 0; i < 5; ++i) {
        const long r1 = pf::sys::lrand48();
        const long r2 = pf::sys::lrand48();
        expected.emplace_back(static_cast<float>(r1 % 5 - 1), static_cast<float>(r2 % 5 + 2));
    }
    pf::sys::srand48(11);
    const pf::Point at = hero->getPosition();
    pf::NotificationCenter::shared()->postNotification(GameManager::kLooseCoinNotification);

    ASSERT_EQ(hero->getCoinBursts()->count(), 1u);
    auto* burst = static_cast<pf::Node*>(hero->getCoinBursts()->objectAtIndex(0));
    // Held because the hero drops the burst once its last coin is gone, and the test still asks
    // for its parent after that. The release below pairs with it.
    burst->retain();
    EXPECT_EQ(burst->getParent(), layer);
    EXPECT_EQ(burst->getPosition(), at);
    ASSERT_EQ(burst->getChildrenCount(), 5u);
    pf::LabelTTF* label = nullptr;
    for (pf::Node* child : layer->getChildren())
        if (auto* l = dynamic_cast<pf::LabelTTF*>(child)) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "-10");
    EXPECT_EQ(layer->getChildrenCount(), before + 2);

    // One tick: each coin falls by half a point more than its drawn velocity.
    std::vector<pf::Point> from;
    for (pf::Node* coin : burst->getChildren())
        from.push_back(coin->getPosition());
    tick();
    for (std::size_t i = 0; i < 5; ++i) {
        // The drawn values are points per tick: a y of 4 gives 4 - 0.5 = 3.5 on the first tick.
        const pf::Point moved = burst->getChildren()[i]->getPosition() - from[i];
        EXPECT_FLOAT_EQ(moved.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(moved.y, expected[i].y - 0.5f) << i;
    }

    // A coin leaves once below the ground line; the burst goes with its last coin.
    ASSERT_GT(ticksUntil([&] { return hero->getCoinBursts()->count() == 0; }, 120), 0);
    EXPECT_EQ(burst->getParent(), nullptr);
    burst->release();
    tick(60);
    EXPECT_EQ(layer->getChildrenCount(), before) << "the label goes at the end of its fade";
}

TEST_F(BPlayerTest, SuperStateGrowsBimAndEachStepUsedIsTold)
{
    buildRun();
    hero->setItem(Player::kPlayerItemSoap);
    // The record is emptied after setItem, so that what is counted below comes from the super
    // state alone.
    clearPosts();
    hero->startUberState();
    EXPECT_EQ(hero->getItem(), Player::kPlayerItemNone) << "the super state ends the item";
    EXPECT_EQ(postedInts(BPlayer::kBItemChangeNotification), std::vector<int>{0});
    // The second start adds a step rather than starting over, so it takes two removals to end the
    // state.
    hero->startUberState();
    EXPECT_TRUE(hero->isUber());
    // 31 ticks, just over half a second, must be enough for the growth from 0.5 to 1.0.
    tick(31);
    EXPECT_FLOAT_EQ(hero->getArmature()->getDisplay()->getScale(), 1.0f);

    hero->removeUberStep();
    EXPECT_TRUE(hero->isUber());
    EXPECT_EQ(countPosts(GameManager::kUpdateAnimNotification), 1);
    EXPECT_EQ(postedInts("update_sausagesSuit").size(), 1u);

    hero->removeUberStep();
    EXPECT_FALSE(hero->isUber());
    EXPECT_EQ(countPosts(GameManager::kUbberEndNotification), 1);
    // Still 1: the last step posts the end instead of another animation update, while
    // update_sausagesSuit goes out at both steps.
    EXPECT_EQ(countPosts(GameManager::kUpdateAnimNotification), 1);
    EXPECT_EQ(postedInts("update_sausagesSuit").size(), 2u);
    tick(31);
    EXPECT_FLOAT_EQ(hero->getArmature()->getDisplay()->getScale(), 0.5f);
}

} // namespace
