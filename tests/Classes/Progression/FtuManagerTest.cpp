// The tutorial state machine as event timelines: gestures, coins and slides
// at given times, checked against the panels posted (step and phase at the
// post), the step values, the frozen distance and the delegates told.

#include "Progression/FtuManager.h"

#include "App/BGameManager.h"
#include "Run/BTruck.h"
#include "Classes/GameTestSupport.h"
#include "core/Engine.h"
#include "core/World.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantelo_mzk::GameManager;

// Writes each call down as text, in order, and can remove another delegate from inside a call to
// show what that does to the walk in progress. The coin count is kept apart from the events, so
// the lists compared below hold no entry for it.
struct Recorder : FtuManagerDelegate {
    void stepValidated(GameManager::FtuState step) override
    {
        events.push_back("validated " + std::to_string(step));
        if (removeOnValidated) FtuManager::removeDelegate(removeOnValidated);
    }
    void stepStart(GameManager::FtuState step) override { events.push_back("start " + std::to_string(step)); }
    void updateCoinStepJump(int coins) override { lastCoins = coins; }
    void stopdisplayInstructionFTU() override { events.push_back("stop instruction"); }
    std::vector<std::string> events;
    // -1 means never told, which keeps a reported 0 distinct.
    int lastCoins = -1;
    // Not owned; null removes nobody.
    FtuManagerDelegate* removeOnValidated = nullptr;
};

// Drives the tutorial by time, gestures and coins and collects what it posts. Times in the tests
// overshoot or undershoot a limit by about a tenth of a second, so changing a delay in the manager
// moves the lines that check it.
class Tutorial : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        game = BGameManager::sharedBManager();
        ftu = FtuManager::getActiveManager();
        FtuManager::addDelegate(&recorder);
        // Each panel is kept as "step/phase". The phase is read inside the post, because the
        // manager may move on right after it; a post without an Integer shows as -1.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            if (name != GameManager::kShowFtuActionNotification) return;
            auto* step = dynamic_cast<pf::Integer*>(object);
            panels.push_back(std::to_string(step ? step->getValue() : -1) + "/" + std::to_string(ftu->getNextPhase()));
        });
    }
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        // The delegate list is static and outlives the fixture, so both members must leave it
        // before they are destroyed.
        FtuManager::removeDelegate(&recorder);
        FtuManager::removeDelegate(&other);
        environment.reset();
    }
    // Turns seconds into frames at 60 a second: 3.6 gives 216. Rounding matters, as the float
    // product can fall just under the whole number and a plain cast would lose a frame.
    void run(float seconds) { pf::test::runFrames(static_cast<int>(std::lround(seconds * 60.0f)), gametest::kFrame); }
    // Gestures reach the manager by notification, while coins are direct calls. In the tests 2 is
    // a long jump, 3 goes with the slide and 4 is an air jump.
    void gesture(int action)
    {
        pf::NotificationCenter::shared()->postNotification(GameManager::kFtuActionNotification,
                                                           pf::Integer::create(action));
    }
    // One call for each coin, as addCoin() takes no amount.
    void coins(int n)
    {
        for (int i = 0; i < n; ++i)
            ftu->addCoin();
    }
    int step() const { return static_cast<int>(game->getFtuCurrentStep()); }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameManager* game = nullptr;
    FtuManager* ftu = nullptr;
    Recorder recorder, other;
    std::vector<std::string> panels;
};

TEST_F(Tutorial, JumpStepAsGesturesAndCoins)
{
    ftu->clear();
    ftu->start();
    EXPECT_EQ(step(), 1);
    EXPECT_TRUE(game->isDistanceFreeze());
    run(3.0f);
    gesture(1); // during the lead-in: ignored
    coins(4);   // before the coin phase: not counted
    // 3.0 and 3.6 make 6.6 seconds, just past the 6.5 of the lead-in.
    run(3.6f);
    EXPECT_EQ(panels, std::vector<std::string>{"1/1"}) << "the jump instruction after 6.5 s";
    gesture(4);
    run(3.5f);
    EXPECT_EQ(panels.size(), 1u) << "an air jump is not the jump";
    gesture(2); // a long jump counts
    run(2.9f);
    EXPECT_EQ(panels.size(), 1u);
    // 2.9 and 0.2 cross the three seconds between the accepted jump and the next instruction.
    run(0.2f);
    EXPECT_EQ(panels, (std::vector<std::string>{"1/1", "1/2"}));
    EXPECT_EQ(recorder.lastCoins, 0) << "the coin phase starts from 0";
    // One short of ten. Had the four early coins counted, this would already be enough.
    coins(9);
    run(1.0f);
    EXPECT_EQ(panels.size(), 2u);
    coins(1);
    run(0.1f);
    EXPECT_EQ(panels.back(), "1/10");
    // Three seconds after the success panel the step ends, and step 3 follows step 1 directly.
    run(3.0f);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"validated 1"});
    EXPECT_TRUE(game->isDistanceFreeze());
}

TEST_F(Tutorial, PauseHoldsEveryTimer)
{
    vantelo_mzk::Engine* engine = vantelo_mzk::Engine::create();
    // Held by the test for as long as the frames run, and taken out of the game again before it is
    // released.
    engine->retain();
    game->setEngine(engine);
    ftu->clear();
    ftu->start();
    run(6.0f);
    engine->setPause(true);
    // Longer than the whole lead-in: if paused frames counted, the panel would come here.
    run(10.0f);
    EXPECT_TRUE(panels.empty());
    engine->setPause(false);
    run(0.6f);
    EXPECT_EQ(panels, std::vector<std::string>{"1/1"}) << "6.5 s of unpaused time";
    game->setEngine(nullptr);
    engine->release();
}

TEST_F(Tutorial, SlideMustBeHeldTwoSecondsInOnePiece)
{
    ftu->clear();
    ftu->start();
    // Jumps straight to the slide step, which gives its first instruction after about two seconds.
    game->setFtuCurrentStep(3);
    run(2.1f);
    EXPECT_EQ(panels, std::vector<std::string>{"3/1"});
    // These two setters stand for the start of a slide and checkSlide() for its end. This first
    // slide only answers the instruction; the holding is measured in the next phase.
    ftu->setStartSlide(0);
    ftu->setStopSlide(false);
    gesture(3);
    ftu->checkSlide();
    run(3.1f);
    EXPECT_EQ(panels.back(), "3/2");
    ftu->setStartSlide(0);
    ftu->setStopSlide(false);
    // One and a half seconds held count as 1, since only whole seconds are kept. Letting go sets
    // the count back to 0, so the next slide needs its full two seconds.
    run(1.5f);
    EXPECT_EQ(ftu->getSecondeSlide(), 1);
    ftu->checkSlide(); // released early
    EXPECT_EQ(ftu->getSecondeSlide(), 0);
    run(1.0f);
    EXPECT_EQ(panels.size(), 2u);
    ftu->setStartSlide(0);
    ftu->setStopSlide(false);
    run(2.1f);
    EXPECT_EQ(panels.back(), "3/10");
    ftu->checkSlide();
    run(3.1f);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"validated 3"});
}

TEST_F(Tutorial, SuperStateWaitsForASausageThenTheSwipeAndTheEndCompletes)
{
    ftu->clear();
    ftu->start();
    // Starts at the air jump step and follows the order to the end: step 4, then 6, then 5, then 0
    // once the tutorial is complete.
    game->setFtuCurrentStep(4);
    run(2.1f);
    gesture(4);
    run(3.1f);
    coins(10);
    run(0.1f);
    run(6.1f);
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"validated 4", "start 6"}));
    EXPECT_EQ(panels.back(), "6/0") << "no instruction for the super state's start";

    run(8.1f);
    EXPECT_EQ(panels.back(), "6/1") << "the phase is 1 during the post";
    EXPECT_FALSE(ftu->getCanUSeUber());
    run(5.0f);
    EXPECT_FALSE(ftu->getCanUSeUber()) << "no sausage held: never asked";
    // Given only after five seconds of waiting, which shows that the wait has no end of its own
    // without a sausage.
    game->setCurrentSausageCount(1);
    run(2.6f);
    EXPECT_TRUE(ftu->getCanUSeUber());
    EXPECT_EQ(panels.back(), "6/2");
    // Stands for the player's swipe; the manager sees it in the next frames and takes the
    // permission back.
    ftu->setUserUber(true);
    run(0.1f);
    EXPECT_FALSE(ftu->getCanUSeUber());
    EXPECT_EQ(panels.back(), "6/10");
    run(3.1f);
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(panels.back(), "5/1");
    run(4.1f);
    EXPECT_EQ(panels.back(), "5/2");
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(game->getFtuIsCompleted());
    EXPECT_FALSE(game->isDistanceFreeze());
    EXPECT_EQ(ftu->getNextPhase(), 0);
    EXPECT_EQ(recorder.events.back(), "validated 5");
    const std::size_t posted = panels.size();
    run(10.0f);
    EXPECT_EQ(panels.size(), posted) << "the per-frame step is gone";
}

TEST_F(Tutorial, TipShowsFourSecondsAndDelegateWalksSurviveRemoval)
{
    recorder.removeOnValidated = &other;
    FtuManager::addDelegate(&other);
    // With the entry from SetUp the list is now recorder, other, recorder. The first call removes
    // the middle one, and the walk must still reach the last.
    FtuManager::addDelegate(&recorder);
    ftu->triggerStepValidatedDelegated(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"validated 1", "validated 1"})) << "listed twice";
    EXPECT_TRUE(other.events.empty()) << "removed during the walk before its turn";

    game->setFtuIsCompleted(true);
    ftu->displayMessageVehiculeAndBonus(7);
    // Asking again while the tip is shown must not start a second timer: with two entries for the
    // recorder, two endings would give four events and not two.
    ftu->displayMessageVehiculeAndBonus(7);
    run(3.9f);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "stop instruction"), 0);
    run(0.2f);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "stop instruction"), 2)
        << "told once, to an entry listed twice";
    EXPECT_EQ(step(), 7) << "the game scene sets it back";
    EXPECT_FALSE(ftu->isUpdating());
}

TEST_F(Tutorial, LabelsTranslatedFormattedOnceAndShadowed)
{
    // Installed before loadText(), which takes the texts up. The 10 put in for %d is the number of
    // coins the step asks for, and a key with no translation shows as itself.
    gametest::installTranslations(environment->folder(),
                                  {{"NEW_FTU_JUMP02", "Take %d coins"}, {"NEW_FTU_SLIDE02B", "Hold %s"}});
    ftu->loadText();
    ASSERT_NE(ftu->getJumpStepTwoInstruone(), nullptr);
    EXPECT_EQ(ftu->getJumpStepTwoInstruone()->getString(), " Take 10 coins");
    EXPECT_EQ(ftu->getSlideStepTwoInstruone()->getString(), " Hold %s") << "not a format for one integer";
    EXPECT_EQ(ftu->getStepEndInstThreeShad()->getString(), " FTU_ENDA");
    EXPECT_FLOAT_EQ(ftu->getJumpStepOneInstruoneShad()->getPositionX(),
                    ftu->getJumpStepOneInstruone()->getPositionX() + 2.0f);
    pf::LabelTTF* first = ftu->getJumpStepOneInstruone();
    // A second load keeps the labels already made, so pointers to them hold until destroyLabel(),
    // which sets them to null.
    ftu->loadText();
    EXPECT_EQ(ftu->getJumpStepOneInstruone(), first);
    ftu->destroyLabel();
    EXPECT_EQ(ftu->getUberStepThreeInstruone(), nullptr);
}

} // namespace

TEST_F(Tutorial, TheTruckEntersAtTheSuperStateStepAndLeavesAfterTheSwipe)
{
    auto* world = new vantelo_mzk::World();
    BTruck* truck = BTruck::create();
    truck->retain(); // the world keeps the reference it is handed
    // Cleared first, so that the true seen later must come from the step.
    truck->setCanRunFTU(false);
    world->setTruck(truck);
    game->setWorld(world);
    // The game holds the world from here on, until it is set to null at the end.
    world->release();

    ftu->clear();
    ftu->start();
    game->setFtuCurrentStep(4);
    run(2.1f);
    gesture(4);
    run(3.1f);
    coins(10);
    run(6.2f);
    ASSERT_EQ(step(), 6);
    EXPECT_TRUE(truck->getCanRunTruckStepOne()) << "its tutorial entrance";
    EXPECT_TRUE(truck->getCanRunFTU());

    game->setCurrentSausageCount(1);
    // One run covers both the lead-in of about eight seconds and the wait for the sausage, held
    // from the start this time.
    run(13.0f);
    ASSERT_TRUE(ftu->getCanUSeUber());
    ftu->setUserUber(true);
    run(0.1f);
    EXPECT_FALSE(truck->getCanRunTruckStepOne()) << "the swipe ends its run";
    EXPECT_FALSE(truck->getCanRunFTU());
    game->setWorld(nullptr);
}
