// The purchase-success popup stepped frame by frame: the count-up held at
// the real total, the spin and bounce, the pulse stopped, the close at 5 s
// with each notification posted once and the shown-once flag set; the coin
// doubler's face; a popup closed early stops its timers; frames that change
// no text allocate nothing.

#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "support/AllocationCount.h"
#include "Classes/Scenes/ShopScene/FrameAllocations.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Views/InAppButton/InAppButton.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/ActionManager.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <cmath>

namespace {

// Two counted packs and one without credits. Type 1 with 1000 credits is announced as coins and
// type 2 with 5 credits as bones, while the coin doubler is also type 1 but has 0 credits and is
// not consumable, so it takes the path without a count-up.
const char* const kPacks = R"([
    {"active":true,"productId":"p.coins","credits":1000,"type":1,"rowIndex":1,"image":"shop_coins_1","isConsumable":true},
    {"active":true,"productId":"p.bones","credits":5,"type":2,"rowIndex":2,"image":"shop_bones_1","isConsumable":true},
    {"active":true,"productId":"com.vantelo.pack.coindoubler","credits":0,"type":1,"rowIndex":3,
     "image":"shop_coindoubler","isConsumable":false}])";

// Each case sets a balance, opens a popup for one of the packs in kPacks and then moves time on,
// either by whole frames of 1/60 s or by single steps of 0.05 s, the period of the count-up.
class InAppSuccessPopupTest : public ShopFixture {
protected:
    // The pack list is replaced before start(), so that pack() in open() finds the three products
    // above.
    void SetUp() override
    {
        ShopFixture::SetUp();
        setPacks(kPacks);
        start();
    }

    // The popup is retained because it removes itself from the scene when it closes, and the cases
    // still read it afterwards. Each caller must therefore release it. A failed creation is
    // reported with EXPECT and returned as null, since ASSERT cannot be used in a function that
    // returns a value; the caller asserts on the result.
    InAppSuccessPopup* open(const char* productId)
    {
        InAppSuccessPopup* popup = InAppSuccessPopup::createPopup(pack(productId));
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->retain();
        popup->appearInView(scene);
        return popup;
    }

    // The label puts a space before the number, so a total of 300 reads " 300".
    static std::string gold(InAppSuccessPopup* popup) { return popup->getInAppButton()->getNbGold()->getString(); }
    static std::string keys(InAppSuccessPopup* popup) { return popup->getInAppButton()->getNBKey()->getString(); }

    // Steps the 0.05 s count-up once (three frames of 1/60 s).
    void countStep() { frames(3); }
};

} // namespace

TEST_F(InAppSuccessPopupTest, ACoinPackCountsUpToTheRealTotalAndNeverPastIt)
{
    // The balance at opening is where the count-up starts, so it must be set before open().
    setCoins(300);
    InAppSuccessPopup* popup = open("p.coins");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(gold(popup), " 300") << "the total before the purchase";
    EXPECT_EQ(popup->getDescriptionLabel()->getString(), "You received 1000 Coins");
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Thank you!");
    ASSERT_NE(popup->getGains(), nullptr);
    EXPECT_EQ(popup->getGains()->getTotalParticles(), 10u);
    EXPECT_EQ(posted(BGameManager::kShowInAppSuccessPopupNotification).size(), 1u);

    // The store manager credits the pack after the popup opened.
    setCoins(1300);
    EXPECT_EQ(gold(popup), " 1300") << "the button follows the coin notification";
    // The first tick takes the label back from 1300 to the old total plus one step: 300 + 15 =
    // 315.
    pf::test::step(0.05f);
    EXPECT_EQ(gold(popup), " 315") << "step of ceil(1000 * 0.05 / 3.5) = 15";
    // The loop starts at 1 because one step has already run, which makes 66 in all: 300 + 66 * 15
    // = 1290.
    for (int i = 1; i < 66; ++i)
        pf::test::step(0.05f);
    EXPECT_EQ(gold(popup), " 1290") << "66 steps";
    // An unchecked 67th step would show 1290 + 15 = 1305, five coins more than the player owns.
    pf::test::step(0.05f);
    EXPECT_EQ(gold(popup), " 1300") << "the 67th step is held at the real total";
    EXPECT_EQ(popup->getShownValue(), 1300);
    // One more tick after the total is reached: nothing remains to be counted and the label must
    // not move.
    pf::test::step(0.05f);
    EXPECT_LE(popup->getRemaining(), 0);
    EXPECT_EQ(gold(popup), " 1300");
    popup->release();
}

TEST_F(InAppSuccessPopupTest, ABonePackCountsOneByOne)
{
    // Starting from 2 bones, the step formula of the coin pack gives ceil(5 * 0.05 / 3.5) = 1, so
    // every tick adds a single bone.
    setBones(2);
    InAppSuccessPopup* popup = open("p.bones");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getDescriptionLabel()->getString(), "You received 5 Bones");
    setBones(7);
    // Five ticks lead from 3 to 7. The sixth entry repeats 7 to show that the count stops there.
    const char* expected[] = {" 3", " 4", " 5", " 6", " 7", " 7"};
    for (const char* text : expected) {
        pf::test::step(0.05f);
        EXPECT_EQ(keys(popup), text);
    }
    popup->release();
}

TEST_F(InAppSuccessPopupTest, TheTimelineSpinsBouncesStopsThePulseAndClosesAtFiveSeconds)
{
    setCoins(0);
    InAppSuccessPopup* popup = open("p.coins");
    ASSERT_NE(popup, nullptr);
    const pf::Sprite* picture = popup->getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(popup->isStarted());
    // The picture starts at scale 0 and grows to full size over 1.2 s while it turns once per
    // second.
    EXPECT_FLOAT_EQ(picture->getScale(), 0.0f);
    ASSERT_NE(popup->getStars(), nullptr);
    EXPECT_EQ(popup->getStars()->getTotalParticles(), 30u);
    EXPECT_GT(popup->getStars()->getZOrder() + 1, 0);

    // At 0.6 s the picture is half way through its growth, and 0.6 of a turn is 216 degrees.
    frames(36); // 0.6 s: half grown, 0.6 turns
    EXPECT_NEAR(picture->getScale(), 0.5f, 0.02f);
    // The remainder by 360 drops whole turns. The tolerance of 8 degrees covers one frame of spin,
    // which is 360 / 60 = 6 degrees.
    EXPECT_NEAR(std::fmod(picture->getRotation(), 360.0f), 216.0f, 8.0f);
    // 36 + 37 = 73 frames are about 1.22 s, just after the spin ends. The rotation must be exactly
    // 0 by then, not the angle of the last spin frame.
    frames(37); // past 1.2 s: reset, then the bounce
    EXPECT_FLOAT_EQ(picture->getRotation(), 0.0f);
    EXPECT_GE(picture->getScale(), 1.0f);
    frames(60); // the bounce is over
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);

    InAppButton* button = popup->getInAppButton();
    // The pulse is an action on the button, so it is seen through the number of actions running on
    // that node.
    EXPECT_GT(pf::Director::shared()->getActionManager()->numberOfRunningActionsInTarget(button), 0u)
        << "pulse running";
    // 133 frames have run so far. These 78 bring the total to 211, about 3.52 s, one frame past
    // the end of the pulse at 3.5 s.
    frames(3 * 60 - 133 + 31); // to 3.52 s
    EXPECT_EQ(pf::Director::shared()->getActionManager()->numberOfRunningActionsInTarget(button), 0u)
        << "pulse stopped at 3.5 s";
    // Stopping an action in the middle could leave the button enlarged, so its scale has to be
    // back at exactly 1.
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(popup->getParent(), scene);
    // The flag is still unset while the popup is open; closing is what sets it.
    EXPECT_FALSE(game->getPopupCoinsDoublerHasDisplayed());

    // 301 frames in all, one more than the 300 that make 5 s.
    frames(90); // to 5.02 s
    EXPECT_EQ(popup->getParent(), nullptr) << "closed itself";
    EXPECT_TRUE(game->getPopupCoinsDoublerHasDisplayed());
    EXPECT_EQ(posted(BGameManager::kCloseInAppSuccessPopupNotification).size(), 1u);
    EXPECT_EQ(posted(kz::KZPopup::kKZPopupOnCloseNotification).size(), 1u);
    // 400 frames are over 6 s, longer than the whole timeline, so a timer that survived the close
    // would have time to post again.
    frames(400);
    EXPECT_EQ(posted(BGameManager::kCloseInAppSuccessPopupNotification).size(), 1u) << "once";
    popup->release();
}

TEST_F(InAppSuccessPopupTest, TheCoinDoublerShowsItsConfirmationWithoutCountUp)
{
    setCoins(40);
    InAppSuccessPopup* popup = open("com.vantelo.pack.coindoubler");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getDescriptionLabel()->getString(), "Your coins now count twice!");
    // No credits are received, so the particles for the gain are not created, while the stars and
    // the picture are the same as for other packs.
    EXPECT_EQ(popup->getGains(), nullptr);
    EXPECT_NE(popup->getStars(), nullptr);
    EXPECT_NE(popup->getPicture(), nullptr);
    // Half a second would be ten count-up ticks. The label still shows the untouched balance, and
    // no pulse runs on the button.
    frames(30);
    EXPECT_EQ(gold(popup), " 40");
    EXPECT_EQ(pf::Director::shared()->getActionManager()->numberOfRunningActionsInTarget(popup->getInAppButton()), 0u);
    popup->release();
}

TEST_F(InAppSuccessPopupTest, ClosedEarlyItStopsItsTimers)
{
    InAppSuccessPopup* popup = open("p.coins");
    ASSERT_NE(popup, nullptr);
    // Closed after 0.5 s, while the growth, the count-up and the 5 s timer are all still under
    // way.
    frames(30);
    popup->closePopup();
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(game->getPopupCoinsDoublerHasDisplayed());
    // Read after the close and compared 400 frames later. That span also passes the 5 s mark, so a
    // timed close still running would post the notification a second time.
    const int shown = popup->getShownValue();
    frames(400);
    EXPECT_EQ(popup->getShownValue(), shown) << "no count-up after closing";
    EXPECT_EQ(posted(BGameManager::kCloseInAppSuccessPopupNotification).size(), 1u);
    popup->release();
}

// Frames that change no text allocate nothing: the spin, the frame the spin
// ends and the bounce starts, the count-up frames between its steps and
// those held at the real total, and the frame the pulse stops. The bounce
// still runs, and a second popup (the bounce built anew) too.
TEST_F(InAppSuccessPopupTest, FramesThatChangeNoTextAllocateNothing)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    const shoptest::ServicesHeld services;
    for (int round = 0; round < 2; ++round) {
        setCoins(300);
        InAppSuccessPopup* popup = open("p.coins");
        ASSERT_NE(popup, nullptr);
        // Credited after opening, as in the count-up case, so the label has 1000 coins to count
        // through.
        setCoins(1300);
        // One frame runs unmeasured. The loop index i therefore stands for frame i + 2, which is
        // the number used in the failure message.
        frames(1);
        int quiet = 0;
        bool bounced = false;
        // The popup closes at about frame 300 and ends the loop; 320 only bounds it if the close
        // never comes.
        for (int i = 0; i < 320 && popup->getParent(); ++i) {
            // The texts are put together outside the measured call, because building these strings
            // may allocate by itself.
            const std::string before = gold(popup) + "|" + popup->getDescriptionLabel()->getString();
            const long made = testsupport::allocationsDuring([] { pf::test::step(1.0f / 60.0f); });
            bounced = bounced || popup->getPicture()->getScale() > 1.0f;
            // A frame that closes the popup or changes a label may allocate, so it is left out of
            // the check.
            if (!popup->getParent() || gold(popup) + "|" + popup->getDescriptionLabel()->getString() != before)
                continue;
            ++quiet;
            EXPECT_EQ(made, 0) << "round " << round << ", frame " << i + 2 << " (" << (i + 2) / 60.0f << " s)";
        }
        // Guards against passing with hardly any frame measured: 67 count-up ticks out of some 300
        // frames leave far more than 150 quiet ones.
        EXPECT_GT(quiet, 150) << "most frames change no text";
        EXPECT_TRUE(bounced) << "the bounce ran";
        EXPECT_EQ(gold(popup), " 1300");
        EXPECT_EQ(popup->getParent(), nullptr) << "closed at 5 s";
        popup->release();
        frames(1);
    }
}
