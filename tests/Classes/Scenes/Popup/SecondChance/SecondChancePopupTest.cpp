// The revive offer: its price and variant by second chances, declined videos
// and frequency; the 5 s countdown with its alarms; the close button, the
// video path with the Java side answering yes, no or never; continuing for
// bones; and the bones purchase popup holding the countdown.

#include "Scenes/Popup/SecondChance/SecondChancePopup.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/SecondChance/SecondChancePopupReleaseButton.h"
#include "core/Notifier.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/base/Integer.h"
#include "vungle/KZVungleManager.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One notification with the integer its object carried, for the cases that check the price sent
// along.
struct Post {
    std::string name;
    int value;
};

// Adds the popup to the scene, plays the Java side through the bridge peer and reads results from
// the recorded notifications, whose order and values matter here as well as their names.
class SecondChancePopupTest : public ShopFixture {
protected:
    // The spy fills the inherited list of names as well as posts, so lookups by name keep working.
    // The peer is cleared last, so messages sent while the video manager starts do not show up in
    // vungleMethods().
    void SetUp() override
    {
        ShopFixture::SetUp();
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            notifications.push_back(name);
            posts.push_back({name, vantelo_mzk::Notifier::intValue(object, -1)});
        });
        kz::KZVungleManager::shareManager()->startWithPubAppID("test.app");
        peer->clear();
    }

    // The popup is not retained, so the pointer is good only while the scene holds it. The
    // variant, video or bones, is already decided when this returns.
    SecondChancePopup* offer(int type = 0)
    {
        SecondChancePopup* popup = SecondChancePopup::create(type);
        EXPECT_NE(popup, nullptr);
        if (popup) scene->addChild(popup, 6, 6);
        return popup;
    }

    // Counts since the last posts.clear(), so a loop over several offers has to clear between
    // them.
    int count(const char* name) const
    {
        return static_cast<int>(
            std::count_if(posts.begin(), posts.end(), [name](const Post& p) { return p.name == name; }));
    }

    // Keeps the order of posting, which lets a case check that the closing alarm comes last and
    // not merely that it was heard.
    std::vector<std::string> alarms() const
    {
        std::vector<std::string> found;
        for (const Post& p : posts)
            if (p.name == vantelo_mzk::GameManager::kAlarmEndVehicleBonusNotification ||
                p.name == vantelo_mzk::GameManager::kLastSoundAlarmNotification)
                found.push_back(p.name == vantelo_mzk::GameManager::kLastSoundAlarmNotification ? "last" : "alarm");
        return found;
    }

    // Takes the direct children in their order, so an index stands for a fixed label of the offer.
    // A null node gives an empty list, not a crash.
    static std::vector<std::string> texts(pf::Node* node)
    {
        std::vector<std::string> found;
        if (!node) return found;
        for (pf::Node* child : node->getChildren())
            if (auto* label = dynamic_cast<pf::LabelTTF*>(child)) found.push_back(label->getString());
        return found;
    }

    // Finds the first release button directly below the video or bones node, or null if the node
    // is null or has none.
    static SecondChancePopupReleaseButton* button(pf::Node* holder)
    {
        if (!holder) return nullptr;
        for (pf::Node* child : holder->getChildren())
            if (auto* found = dynamic_cast<SecondChancePopupReleaseButton*>(child)) return found;
        return nullptr;
    }

    // Replies as the Java side would and runs one frame before the caller looks at the result.
    void vungleAnswer(const char* callback, const char* json)
    {
        peer->reply(std::string("KZVungleManager::") + callback, json);
        frames(1);
    }

    // Method names in the order they were sent since the last peer->clear().
    std::vector<std::string> vungleMethods() const
    {
        std::vector<std::string> methods;
        for (const auto& m : peer->sent("vungle"))
            methods.push_back(m.method);
        return methods;
    }

    std::vector<Post> posts;
};

} // namespace

TEST(SecondChancePrice, DoublesWithEachSecondChanceUpToSixteen)
{
    // The price is 2 to the power of the second chances taken, capped at 16: 3 taken cost 8, 4
    // cost 16 and so do 5 and 6.
    const int expected[] = {1, 2, 4, 8, 16, 16, 16};
    for (int taken = 0; taken < 7; ++taken)
        EXPECT_EQ(SecondChancePopup::priceFor(taken), expected[taken]) << taken << " taken";
    // Doubling 1000 times would leave the range of an int long before the end, so the cap has to
    // apply before that.
    EXPECT_EQ(SecondChancePopup::priceFor(1000), 16) << "no overflow";
}

TEST_F(SecondChancePopupTest, TheVideoIsOfferedByTheDeclinedCountAndTheFrequency)
{
    struct Case {
        // The frequency is how far the count towards the next video has come when the offer opens.
        int declined, frequency;
        bool video;
        int frequencyAfter;
    };
    // Up to 4 refusals the video needs a frequency of 1, from 5 to 9 it needs 2, and from 10 it
    // needs 3. An offered video sets the frequency back to 0, a bones offer adds 1: with 5
    // declined, 1 is too low and becomes 2, and 2 then brings the video.
    const Case cases[] = {
        {0, 0, false, 1}, // a fresh start always offers bones first
        {4, 1, true, 0},  {5, 1, false, 2}, {5, 2, true, 0}, {9, 2, true, 0}, {10, 2, false, 3}, {10, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "declined " << c.declined << ", frequency " << c.frequency);
        game->setNbCloseVideo(c.declined);
        game->setNbFrequence(c.frequency);
        SecondChancePopup* popup = offer();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getIsAvailable(), c.video);
        // Exactly one of the two nodes exists, so a null check tells the variants apart.
        EXPECT_EQ(popup->getVideoNode() != nullptr, c.video);
        EXPECT_EQ(popup->getStandardNode() != nullptr, !c.video);
        EXPECT_EQ(game->getNbFrequence(), c.frequencyAfter);
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(SecondChancePopupTest, TheBonesOfferShowsItsTwoDigitPriceAndTheBonesOwned)
{
    setBones(7);
    SecondChancePopup* popup = offer();
    ASSERT_NE(popup->getStandardNode(), nullptr);
    // The price is padded to two digits while the number of bones owned is not.
    EXPECT_EQ(texts(popup->getStandardNode()), (std::vector<std::string>{" Continue", " 01", " 7"}));
    EXPECT_NE(button(popup->getStandardNode()), nullptr);
    popup->removeFromParentAndCleanup(true);

    // Later second chances of the run cost more and never offer the video.
    const char* prices[] = {" 02", " 04", " 08", " 16", " 16"};
    for (const char* price : prices) {
        SCOPED_TRACE(price);
        // Each pass takes one more second chance at no cost, so the five passes ask for the prices
        // after 1 to 5 of them.
        game->playerResurect(pf::Integer::create(0));
        // These values would bring the video at the first second chance, where 0 refusals need a
        // frequency of only 1. Getting bones here is therefore due to the chances already taken.
        game->setNbCloseVideo(0);
        game->setNbFrequence(5);
        popup = offer();
        EXPECT_FALSE(popup->getIsAvailable());
        EXPECT_EQ(game->getNbFrequence(), 5) << "the frequency is left alone";
        const std::vector<std::string> shown = texts(popup->getStandardNode());
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1], price);
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(SecondChancePopupTest, TheCountdownSoundsFiveAlarmsAndEndsTheRunOnce)
{
    SecondChancePopup* popup = offer();
    ASSERT_NE(popup->getGaugeLabel(), nullptr);
    EXPECT_EQ(popup->getGaugeLabel()->getString(), "05");
    EXPECT_TRUE(alarms().empty());
    // Three frames are 0.05 s, one tick of the countdown.
    frames(3);
    EXPECT_EQ(alarms(), (std::vector<std::string>{"alarm"})) << "on the first tick";
    EXPECT_EQ(popup->getGaugeLabel()->getString(), "05");
    int framesRun = 3;
    // Runs until the end of the run is posted; the limit of 400 keeps a countdown that never ends
    // from looping forever.
    while (count(vantelo_mzk::GameManager::kGameEndedNotification) == 0 && framesRun < 400) {
        frames(1);
        ++framesRun;
    }
    // 100 * 0.05 s = 5 s = 300 frames, with one tick of three frames allowed either way.
    EXPECT_NEAR(framesRun, 300, 3) << "100 ticks of 0.05 s";
    EXPECT_EQ(alarms(), (std::vector<std::string>{"alarm", "alarm", "alarm", "alarm", "last"}));
    EXPECT_EQ(popup->getGaugeLabel()->getString(), "0");
    // Two more seconds, in which a countdown still ticking would post the end again.
    frames(120);
    EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 1);
}

TEST_F(SecondChancePopupTest, ClosingTheVideoOfferLeadsToBonesWithAFreshCountdown)
{
    struct Case {
        int declined, frequency, declinedAfter;
    };
    // The count stops growing at 16.
    const Case cases[] = {{0, 1, 1}, {15, 3, 16}, {16, 3, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "declined " << c.declined);
        // The end of the run is counted for each row, so posts of the previous row must go first.
        posts.clear();
        game->setNbCloseVideo(c.declined);
        game->setNbFrequence(c.frequency);
        SecondChancePopup* popup = offer();
        ASSERT_TRUE(popup->getIsAvailable());
        // 1.5 s of the video countdown pass before the refusal. The label reading "05" afterwards
        // therefore shows a restart and not the remaining time.
        frames(90);
        popup->nextStep();
        EXPECT_EQ(game->getNbCloseVideo(), c.declinedAfter);
        EXPECT_FALSE(popup->getIsAvailable());
        EXPECT_EQ(popup->getVideoNode(), nullptr);
        ASSERT_NE(popup->getStandardNode(), nullptr);
        EXPECT_EQ(popup->getGaugeLabel()->getString(), "05");
        EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 0);
        // 310 frames are slightly more than the 5 s of a full countdown.
        frames(310);
        EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 1) << "the bones countdown ran out";
        popup->removeFromParentAndCleanup(true);
    }
    // The declined count reaches the save file.
    std::string saved;
    bool suspect = true;
    // Reads the file from disk and not the game object, so a refusal counted only in memory would
    // fail here. The value is that of the last row, 16.
    ASSERT_TRUE(gametest::readSave(environment->savePath(), saved, suspect));
    EXPECT_EQ(gametest::parse(saved)["userData"]["NbCloseVideoPopup"].asInt(), 16);
}

TEST_F(SecondChancePopupTest, ClosingTheBonesOfferEndsTheRun)
{
    SecondChancePopup* popup = offer();
    // A new fixture has declined no video and has a frequency of 0, which gives the bones variant.
    ASSERT_FALSE(popup->getIsAvailable());
    ASSERT_NE(popup->getCloseItem(), nullptr);
    tapOn(popup->getCloseItem());
    EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 1);
    EXPECT_EQ(game->getNbCloseVideo(), 0) << "only the video variant counts a refusal";
}

TEST_F(SecondChancePopupTest, TheVideoButtonAsksTheJavaSideAndActsOnItsAnswers)
{
    // Watched and Skipped both play the video and differ only in the final answer; NoVideo fails
    // at the availability question; Never gets no reply at all.
    enum class Answer { Watched, Skipped, NoVideo, Never };
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {{"watched", Answer::Watched},
                 {"skipped", Answer::Skipped},
                 {"no video", Answer::NoVideo},
                 {"never answered", Answer::Never}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posts.clear();
        peer->clear();
        game->reset(); // a new run: its first second chance
        // Three refusals with a frequency of 1 bring the video, and a count above 0 lets the reset
        // by the button be seen.
        game->setNbCloseVideo(3);
        game->setNbFrequence(1);
        SecondChancePopup* popup = offer(1);
        ASSERT_TRUE(popup->getIsAvailable());
        SecondChancePopupReleaseButton* video = button(popup->getVideoNode());
        ASSERT_NE(video, nullptr);
        tapOn(video);
        EXPECT_EQ(game->getNbCloseVideo(), 0) << "pressing counts as accepting";
        // Only the question is sent at first. Playing has to wait for the answer that a video is
        // available.
        EXPECT_EQ(vungleMethods(), (std::vector<std::string>{"adIsAvailable"}));
        // The countdown stops on the press, so the run cannot end while the answer is awaited.
        EXPECT_FALSE(popup->isGaugeRunning());

        if (c.answer == Answer::Watched || c.answer == Answer::Skipped) {
            vungleAnswer("onVideoAvailableCallback", R"({"success":true})");
            EXPECT_EQ(vungleMethods(), (std::vector<std::string>{"adIsAvailable", "playIncentivizedAd"}));
            // Both outcomes are answered through the same callback; only the success value decides
            // whether the player is revived.
            vungleAnswer("onVideoWatchedCallback",
                         c.answer == Answer::Watched ? R"({"success":true})" : R"({"success":false})");
        } else if (c.answer == Answer::NoVideo) {
            // Without a video the player is told by an alert and the popup changes to the bones
            // variant, with the video node removed.
            vungleAnswer("onVideoAvailableCallback", R"({"success":false})");
            const auto alerts = peer->sent("utils", "showAlert");
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].params["buttonTitle"].asString(), "OK");
            EXPECT_FALSE(popup->getIsAvailable());
            EXPECT_EQ(popup->getVideoNode(), nullptr);
            EXPECT_NE(popup->getStandardNode(), nullptr);
        }
        // Ten seconds, twice the length of a countdown, so one left running would certainly have
        // ended the run.
        frames(600);
        const int resurrected = count(vantelo_mzk::GameManager::kPlayerResurectNotification);
        EXPECT_EQ(resurrected, c.answer == Answer::Watched ? 1 : 0);
        if (resurrected) {
            // The search cannot come back empty, because the count above was not 0.
            const auto post = std::find_if(posts.begin(), posts.end(), [](const Post& p) {
                return p.name == vantelo_mzk::GameManager::kPlayerResurectNotification;
            });
            EXPECT_EQ(post->value, 0) << "a video costs nothing";
            const std::vector<int> events = eventsSince();
            EXPECT_NE(std::find(events.begin(), events.end(), kz::KZInsightsEventFactory::kSpecialPurchase + 12),
                      events.end());
        }
        EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 0) << "the countdown stays stopped";
        // With no answer the popup simply waits. Closing it is the way on, and only that starts a
        // countdown again.
        if (c.answer == Answer::Never) {
            popup->nextStep();
            EXPECT_NE(popup->getStandardNode(), nullptr);
            EXPECT_TRUE(popup->isGaugeRunning()) << "closing leads to bones with a new countdown";
        }
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(SecondChancePopupTest, ContinueForBonesPostsThePriceAndATouchLeavingTheButtonOnlyClicks)
{
    // More than the price of 1, so the bones purchase popup does not come in between.
    setBones(5);
    SecondChancePopup* popup = offer(0);
    SecondChancePopupReleaseButton* cont = button(popup->getStandardNode());
    ASSERT_NE(cont, nullptr);
    const pf::Point centre = centreOf(cont);
    const int clicks = kz::KZInsightsEventFactory::kActionGame + 1;

    // The touch starts on the button and ends 400 away in both directions. The press is recorded
    // as a click event, but the player is not released.
    pf::test::Touch::begin(1, centre.x, centre.y);
    pf::test::Touch::end(1, centre.x + 400, centre.y + 400);
    EXPECT_EQ(count(vantelo_mzk::GameManager::kPlayerReleaseNotification), 0);
    std::vector<int> events = eventsSince();
    EXPECT_EQ(std::count(events.begin(), events.end(), clicks), 1);

    tapOn(cont);
    // ASSERT, because the iterator found below is dereferenced without a further check.
    ASSERT_EQ(count(vantelo_mzk::GameManager::kPlayerReleaseNotification), 1);
    const auto post = std::find_if(posts.begin(), posts.end(), [](const Post& p) {
        return p.name == vantelo_mzk::GameManager::kPlayerReleaseNotification;
    });
    // The first second chance costs 1 bone, and that price travels with the notification.
    EXPECT_EQ(post->value, 1);
    events = eventsSince();
    // One click from the touch that left the button and one from the tap.
    EXPECT_EQ(std::count(events.begin(), events.end(), clicks), 2);
}

TEST_F(SecondChancePopupTest, TheBonesPurchasePopupHoldsTheCountdownUntilItCloses)
{
    start();
    // No bones, so even the lowest price of 1 cannot be paid and the tap opens the purchase popup.
    setBones(0);
    SecondChancePopup* popup = offer(0);
    // 180 frames are 3 of the 5 seconds, which leaves 2 on the label.
    frames(180);
    EXPECT_EQ(popup->getGaugeLabel()->getString(), "02");
    tapOn(button(popup->getStandardNode()));
    EXPECT_TRUE(popup->isPausedByPush());
    CreditsPushPopup* push = nullptr;
    // The purchase popup is a child of the offer itself and not of the scene, so it is looked for
    // here.
    for (pf::Node* child : popup->getChildren())
        if (auto* found = dynamic_cast<CreditsPushPopup*>(child)) push = found;
    ASSERT_NE(push, nullptr);
    const std::vector<int> events = eventsSince();
    EXPECT_NE(std::find(events.begin(), events.end(), kz::KZInsightsEventFactory::kPush + 53), events.end());
    // Ten seconds would end even a full countdown several times over the 2 s left, yet the label
    // must not change.
    frames(600);
    EXPECT_EQ(popup->getGaugeLabel()->getString(), "02");
    EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 0);
    EXPECT_EQ(count(vantelo_mzk::GameManager::kPlayerReleaseNotification), 0) << "too few bones";

    push->closePopup();
    EXPECT_FALSE(popup->isPausedByPush());
    // 2.5 s are enough for the remaining 2 s but not for a new 5 s, so this shows that the
    // countdown resumes where it stopped instead of starting over.
    frames(150);
    EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 1);
}

TEST_F(SecondChancePopupTest, WithoutThePurchasePopupsLayoutTheCountdownGoesOn)
{
    setBones(0);
    SecondChancePopup* popup = offer(0);
    // Changed only after offer() has built the popup, so the offer is complete and just the
    // purchase popup fails to load its layout.
    pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets", "layouts/images"});
    tapOn(button(popup->getStandardNode()));
    // The pause must depend on the purchase popup really being there. A pause without one would
    // never be lifted, since closing that popup is what resumes the countdown.
    EXPECT_FALSE(popup->isPausedByPush());
    EXPECT_TRUE(popup->isGaugeRunning());
    // Slightly more than the full 5 s, none of which had passed before the tap.
    frames(310);
    EXPECT_EQ(count(vantelo_mzk::GameManager::kGameEndedNotification), 1);
}
