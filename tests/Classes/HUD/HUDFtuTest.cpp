// The tutorial overlay: what it shows by step and phase, the hand's
// animations, the coin countdown, the tips' texts, and the borrowed labels
// going back when an overlay goes (the next one finds them free).

#include "HUD/HUDFtu.h"

#include "App/BGameManager.h"
#include "Classes/GameTestSupport.h"
#include "Progression/FtuManager.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<pf::LabelTTF*>;

// Every overlay in these tests borrows its labels from the one active FtuManager, so label
// pointers taken from the manager can be compared with what an overlay holds.
class HUDFtuTest : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        gametest::installTranslations(environment->folder(),
                                      {{"NEW_FTU_JUMP02", "Jump to collect %d coins"},
                                       {"NEW_FTU_DOUBLEJUMP02", "Double jump to collect %d coins"},
                                       {"FTU_CAR_1_MOB", "Tap to jump with the car"},
                                       {"MAGNET_FTU", "The magnet draws the coins"}});
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->addSearchPath("assets/data/ld");
        scene = bimtest::runScene();
        ftu = FtuManager::getActiveManager();
        // The labels' texts are loaded last, once the catalogue and the search paths they depend
        // on are in place.
        ftu->loadText();
    }
    void TearDown() override { environment.reset(); }

    HUDFtu* overlay(int step, int phase)
    {
        // The overlay is created with its step only and takes the phase from the manager, so the
        // phase has to be set first.
        ftu->setNextPhase(phase);
        HUDFtu* hud = HUDFtu::create(step);
        EXPECT_NE(hud, nullptr);
        if (hud) scene->addChild(hud, 3, 3);
        return hud;
    }

    // The text labels on the overlay, shadows left out.
    static Labels shown(HUDFtu* hud)
    {
        Labels found;
        const Labels& all = hud->getBorrowedLabels();
        // The borrowed list alternates shadow and text, so with four entries the texts are at 1
        // and 3.
        for (std::size_t i = 1; i < all.size(); i += 2)
            found.push_back(all[i]);
        return found;
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
    FtuManager* ftu = nullptr;
};

} // namespace

TEST_F(HUDFtuTest, ShowsTheInstructionsOfItsStepAndPhase)
{
    // The expected labels come from a function, so they are looked up after the overlay is built
    // and not while the table is filled.
    struct Case {
        int step, phase;
        std::function<Labels(FtuManager*)> labels;
        bool handShown;
        bool tapping;
    };
    // The tap animation belongs to phase 1 of steps 1, 3 and 4, and the hand is hidden only in
    // phase 10 of those same steps. Step 6 in phase 10 also has no labels but keeps its hand.
    const Case cases[] = {
        {1, 1,
         [](FtuManager* f) {
             return Labels{f->getJumpStepOneInstruone(), f->getJumpStepOneInstruTwo()};
         },
         true, true},
        {1, 2, [](FtuManager* f) { return Labels{f->getJumpStepTwoInstruone()}; }, true, false},
        {1, 10,
         [](FtuManager* f) {
             return Labels{f->getJumpStepThreeInstruone(), f->getJumpStepThreeInstruTwo()};
         },
         false, false},
        {3, 1,
         [](FtuManager* f) {
             return Labels{f->getSlideStepOneInstruone(), f->getSlideStepOneInstruTwo()};
         },
         true, true},
        {3, 2,
         [](FtuManager* f) {
             return Labels{f->getSlideStepTwoInstruone(), f->getSlideStepTwoInstruTwo()};
         },
         true, false},
        {3, 10,
         [](FtuManager* f) {
             return Labels{f->getSlideStepThreeInstruone(), f->getSlideStepThreeInstruTwo()};
         },
         false, false},
        {4, 1,
         [](FtuManager* f) {
             return Labels{f->getDJumpStepOneInstruone(), f->getDJumpStepOneInstruTwo()};
         },
         true, true},
        {4, 2, [](FtuManager* f) { return Labels{f->getDJumpStepTwoInstruone()}; }, true, false},
        {4, 10,
         [](FtuManager* f) {
             return Labels{f->getDJumpStepThreeInstruone(), f->getDJumpStepThreeInstruTwo()};
         },
         false, false},
        {5, 1,
         [](FtuManager* f) {
             return Labels{f->getStepEndInstOne(), f->getStepEndInstTwo(), f->getStepEndInstThree()};
         },
         true, false},
        {5, 2, [](FtuManager*) { return Labels{}; }, true, false},
        {6, 0, [](FtuManager*) { return Labels{}; }, true, false},
        {6, 3,
         [](FtuManager* f) {
             return Labels{f->getUberStepOneInstruone(), f->getUberStepOneInstruTwo()};
         },
         true, false},
        {6, 1, [](FtuManager* f) { return Labels{f->getUberStepTwoInstruone()}; }, true, false},
        {6, 2, [](FtuManager* f) { return Labels{f->getUberStepThreeInstruone()}; }, true, false},
        {6, 10, [](FtuManager*) { return Labels{}; }, true, false},
        {7, 2, [](FtuManager*) { return Labels{}; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", phase " << c.phase);
        HUDFtu* hud = overlay(c.step, c.phase);
        ASSERT_NE(hud, nullptr);
        // This compares pointers, so the overlay must hold these very labels of the manager, in
        // this order and with none besides.
        EXPECT_EQ(shown(hud), c.labels(ftu));
        const auto& children = hud->getChildren();
        const Labels& borrowed = hud->getBorrowedLabels();
        // Each pass takes one pair, the shadow at the even index and its text right after it.
        // Their order among the children is what decides which is drawn on top.
        for (std::size_t i = 0; i + 1 < borrowed.size(); i += 2) {
            const auto shadowAt = std::find(children.begin(), children.end(), borrowed[i]);
            const auto textAt = std::find(children.begin(), children.end(), borrowed[i + 1]);
            EXPECT_LT(shadowAt, textAt) << "the shadow is drawn first";
        }
        ASSERT_NE(hud->getHandSprite(), nullptr);
        EXPECT_EQ(hud->getHandSprite()->isVisible(), c.handShown);
        EXPECT_EQ(hud->getClickSprite()->isVisible(), c.tapping) << "the tap mark shows only with the animation";
        // The super state picture exists in a single case of the table, step 6 in phase 2.
        EXPECT_EQ(hud->getUberSprite() != nullptr, c.step == 6 && c.phase == 2);
        EXPECT_EQ(hud->getTipLabel(), nullptr);
        scene->removeChild(hud, true);
    }
}

TEST_F(HUDFtuTest, TheHandTapsDoubleTapsOrSweepsOverTheSuperStatePicture)
{
    const float s = BGameManager::sharedBManager()->getScale();
    HUDFtu* tap = overlay(1, 1);
    pf::Sprite* hand = tap->getHandSprite();
    EXPECT_EQ(hand->getFrameName(), "main.png");
    // Thirty frames are half a second, when the press is at its deepest and the hand is at nine
    // tenths of its normal scale. With a scale of 2 that is 1.8.
    pf::test::runFrames(30, gametest::kFrame);
    EXPECT_NEAR(hand->getScale(), s - 0.1f * s, 1e-3) << "pressed after 0.5 s";
    // These frames bring the total to 90, or 1.5 seconds, where the hand is back at full size and
    // the tap mark has gone out.
    pf::test::runFrames(60, gametest::kFrame);
    EXPECT_NEAR(hand->getScale(), s, 1e-3) << "released after 1.5 s, the tap's cycle";
    EXPECT_EQ(tap->getClickSprite()->getOpacity(), 0);
    scene->removeChild(tap, true);

    // In the slide step the hand is mirrored, with the tap mark just to its left. The offset of 6
    // is not multiplied by the scale.
    HUDFtu* slide = overlay(3, 1);
    EXPECT_TRUE(slide->getHandSprite()->isFlipX());
    EXPECT_FLOAT_EQ(slide->getClickSprite()->getPositionX(), slide->getHandSprite()->getPositionX() - 6);
    scene->removeChild(slide, true);

    HUDFtu* swipe = overlay(6, 2);
    pf::Sprite* uber = swipe->getUberSprite();
    ASSERT_NE(uber, nullptr);
    EXPECT_EQ(swipe->getHandSprite()->getFrameName(), "ftu_hand_uber.png");
    const float from = uber->getPositionX();
    // The content size is unscaled, so the width on screen needs the factor. A picture 100 wide at
    // scale 2 puts the end of the sweep 200 to the right of its start.
    const float to = from + uber->getContentSize().width * s;
    EXPECT_FLOAT_EQ(swipe->getHandSprite()->getPositionX(), from);
    pf::test::runFrames(30, gametest::kFrame);
    EXPECT_FLOAT_EQ(swipe->getHandSprite()->getPositionX(), from) << "it waits 0.5 s";
    // After 77 frames, 1.283 seconds have passed and the cycle of 1.3 seconds is nearly over. A
    // wait of 0.5 seconds leaves 0.8 for the move, so an even sweep has covered about 98 percent.
    pf::test::runFrames(47, gametest::kFrame);
    EXPECT_GT(swipe->getHandSprite()->getPositionX(), from + 0.95f * (to - from)) << "one sweep in 1.3 s";
    // Frame 79 is at 1.317 seconds, just past the end of the cycle, so the hand is back at the
    // start and in its next wait.
    pf::test::runFrames(2, gametest::kFrame);
    EXPECT_FLOAT_EQ(swipe->getHandSprite()->getPositionX(), from) << "and it starts again";
    EXPECT_EQ(uber->getOpacity(), 255) << "the picture has faded in";

    // Removing the overlay ends the self-repeating sweep: nothing holds it.
    swipe->retain();
    scene->removeChild(swipe, true);
    // The test's own retain is the one reference left. A sweep still holding the overlay would
    // raise the count, and the release below would then not free it.
    EXPECT_EQ(swipe->retainCount(), 1u);
    swipe->release();
}

TEST_F(HUDFtuTest, TheCoinCountdownNeverGoesBelowZeroAndOnlyJumpStepsHaveIt)
{
    // Ten coins are asked for and the label shows how many remain, so 3 collected leave 7, and 12
    // collected show 0 instead of -2. The leading space is not in the catalogue text; the label
    // adds it.
    const struct {
        int step, coins;
        const char* text;
    } cases[] = {{1, 0, " Jump to collect 10 coins"},
                 {1, 3, " Jump to collect 7 coins"},
                 {1, 10, " Jump to collect 0 coins"},
                 {1, 12, " Jump to collect 0 coins"},
                 {4, 9, " Double jump to collect 1 coins"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", coins " << c.coins);
        HUDFtu* hud = overlay(c.step, 2);
        hud->updateCoinStepJump(c.coins);
        // Steps 1 and 4 count down on different labels. The shadow is a label of its own, so it
        // has to receive the same text or the old number would show behind the new one.
        pf::LabelTTF* label = c.step == 4 ? ftu->getDJumpStepTwoInstruone() : ftu->getJumpStepTwoInstruone();
        pf::LabelTTF* shadow = c.step == 4 ? ftu->getDJumpStepTwoInstruoneShad() : ftu->getJumpStepTwoInstruoneShad();
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(shadow->getString(), c.text);
        scene->removeChild(hud, true);
    }
    // The jump label still carries the text the table's cases left on it. Comparing with that text
    // shows that the slide step does not touch a label it has not borrowed.
    const std::string before = ftu->getJumpStepTwoInstruone()->getString();
    HUDFtu* slide = overlay(3, 2);
    slide->updateCoinStepJump(5);
    EXPECT_EQ(ftu->getJumpStepTwoInstruone()->getString(), before);
    EXPECT_TRUE(slide->getCountdownText().empty());
}

TEST_F(HUDFtuTest, TipsShowOneTextAndAnItemTipVanishesAfterFourSeconds)
{
    HUDFtu* car = overlay(7, 1);
    ASSERT_NE(car->getTipLabel(), nullptr);
    EXPECT_EQ(car->getTipLabel()->getString(), "Tap to jump with the car");
    EXPECT_FALSE(car->getHandSprite()->isVisible());
    // Five seconds are longer than the four after which an item tip vanishes, so a vehicle tip
    // that timed out the same way would be gone by now.
    pf::test::runFrames(300, gametest::kFrame);
    EXPECT_EQ(car->getTipLabel()->getOpacity(), 255) << "a vehicle tip stays";
    scene->removeChild(car, true);

    HUDFtu* magnet = overlay(10, 7);
    ASSERT_NE(magnet->getTipLabel(), nullptr);
    EXPECT_EQ(magnet->getTipLabel()->getString(), "The magnet draws the coins");
    // Four seconds are 240 frames. The tip is checked at frame 238 and again at 242, so it must
    // stay fully opaque until the end and then go out at once, with no slow fade before it.
    pf::test::runFrames(238, gametest::kFrame);
    EXPECT_EQ(magnet->getTipLabel()->getOpacity(), 255);
    pf::test::runFrames(4, gametest::kFrame);
    EXPECT_EQ(magnet->getTipLabel()->getOpacity(), 0);
}

TEST_F(HUDFtuTest, TheBorrowedLabelsAreFreeForTheNextOverlay)
{
    // The next panel's overlay, built while the one on screen still holds them.
    HUDFtu* first = overlay(1, 1);
    pf::LabelTTF* label = ftu->getJumpStepOneInstruone();
    EXPECT_EQ(label->getParent(), first);
    // This overlay is created without the helper, so it stays off the scene, and it uses the phase
    // the first one set. Creating it moves the label over, since a node has one parent at a time.
    HUDFtu* second = HUDFtu::create(1);
    EXPECT_EQ(label->getParent(), second);
    // The first overlay must also have dropped the label from its children, or two overlays would
    // list the same node.
    EXPECT_TRUE(first->getChildren().end() ==
                std::find(first->getChildren().begin(), first->getChildren().end(), label));

    // An overlay leaving the stage gives them back even if it lives on.
    scene->removeChild(first, true);
    scene->addChild(second, 3, 3);
    // The extra reference keeps the overlay alive after its removal, so the label's missing parent
    // can only come from leaving the stage and not from destruction.
    second->retain();
    scene->removeChild(second, true);
    EXPECT_EQ(label->getParent(), nullptr);
    second->release();

    // The labels outlive the overlays; the machine can drop them meanwhile.
    HUDFtu* third = overlay(1, 1);
    // The labels are destroyed while the overlay still borrows them. Nothing is asserted
    // afterwards: the test passes if removing the overlay and stepping a frame get by without
    // those labels.
    ftu->destroyLabel();
    scene->removeChild(third, true);
    pf::test::step(gametest::kFrame);
}
