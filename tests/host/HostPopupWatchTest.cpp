// What the host reads of the popups on a real running scene: the one on
// top wherever it sits, and each popup counted once while it stays.
#include "HostPopupWatch.h"

#include "KZPopup.h"
#include "support/RunningScene.h"

#include "pf/scene/Layer.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct OfferPopup : kz::KZPopup {
    PF_CREATE_FUNC(OfferPopup)
};
struct ChildPopup : kz::KZPopup {
    PF_CREATE_FUNC(ChildPopup)
};

std::string summaryOf(const HostPopupWatch& watch)
{
    std::ostringstream out;
    watch.summary(out);
    return out.str();
}

class HostPopupWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = bimtest::runScene();
        pf::test::step(1.0f / 60);
        // A screen layer under the popups, as home and the HUD are.
        screen = pf::Layer::create();
        scene->addChild(screen);
    }
    pf::Scene* scene = nullptr;
    pf::Layer* screen = nullptr;
    HostPopupWatch watch;
};

} // namespace

TEST_F(HostPopupWatchTest, TheTopIsTheLastPopupDrawnWhereverItSits)
{
    EXPECT_FALSE(watch.poll(scene));
    EXPECT_EQ(watch.getTop(), "");
    EXPECT_EQ(summaryOf(watch), "popups seen: none\n");

    // On a screen layer, not on the scene itself (the HUD's offers, home's arrival popup).
    OfferPopup* offer = OfferPopup::create();
    screen->addChild(offer);
    EXPECT_TRUE(watch.poll(scene));
    const std::string offerName = watch.getTop();
    EXPECT_NE(offerName.find("OfferPopup"), std::string::npos) << offerName;

    // A popup of its own on top of it, then hidden: the offer is on top again.
    ChildPopup* child = ChildPopup::create();
    offer->addChild(child);
    EXPECT_TRUE(watch.poll(scene));
    EXPECT_NE(watch.getTop().find("ChildPopup"), std::string::npos) << watch.getTop();
    child->setVisible(false);
    EXPECT_TRUE(watch.poll(scene));
    EXPECT_EQ(watch.getTop(), offerName);
    EXPECT_FALSE(watch.poll(scene)) << "nothing changed";

    // Under a hidden layer nothing shows.
    screen->setVisible(false);
    EXPECT_TRUE(watch.poll(scene));
    EXPECT_EQ(watch.getTop(), "");
}

TEST_F(HostPopupWatchTest, APopupIsCountedOnceWhileItStaysAndAgainWhenANewOneComes)
{
    OfferPopup* offer = OfferPopup::create();
    offer->setVisible(false);
    screen->addChild(offer);
    watch.poll(scene);
    EXPECT_EQ(summaryOf(watch), "popups seen: none\n") << "never in view yet";

    offer->setVisible(true);
    watch.poll(scene);
    // Hidden while a child popup shows, then shown again: still the one popup.
    offer->setVisible(false);
    watch.poll(scene);
    offer->setVisible(true);
    watch.poll(scene);
    const std::string once = summaryOf(watch);
    EXPECT_NE(once.find("OfferPopup × 1\n"), std::string::npos) << once;

    // Closed, and another of the same class opens.
    offer->removeFromParent();
    watch.poll(scene);
    screen->addChild(OfferPopup::create());
    watch.poll(scene);
    const std::string twice = summaryOf(watch);
    EXPECT_NE(twice.find("OfferPopup × 2\n"), std::string::npos) << twice;
}

// Only what a walk down the scene's layers would meet: siblings in drawing
// order (z first), nothing under a plain node, nothing off the scene.
TEST_F(HostPopupWatchTest, OnlyPopupsReachedThroughLayersCountInDrawingOrder)
{
    OfferPopup* low = OfferPopup::create();
    ChildPopup* high = ChildPopup::create();
    screen->addChild(high, 2);
    screen->addChild(low, 1);
    EXPECT_TRUE(watch.poll(scene));
    EXPECT_NE(watch.getTop().find("ChildPopup"), std::string::npos) << watch.getTop();
    // A popup inside the lower one is still drawn under the higher sibling.
    low->addChild(OfferPopup::create());
    EXPECT_FALSE(watch.poll(scene));
    high->removeFromParent();
    EXPECT_TRUE(watch.poll(scene));
    EXPECT_NE(watch.getTop().find("OfferPopup"), std::string::npos) << watch.getTop();

    // Under a plain node, or built and never shown: not a popup on screen.
    low->removeFromParent();
    pf::Node* plain = pf::Node::create();
    screen->addChild(plain);
    plain->addChild(ChildPopup::create());
    ChildPopup* offScene = ChildPopup::create();
    offScene->retain();
    EXPECT_TRUE(watch.poll(scene));
    EXPECT_EQ(watch.getTop(), "");
    const std::string seen = summaryOf(watch);
    EXPECT_NE(seen.find("ChildPopup × 1"), std::string::npos) << seen;
    EXPECT_NE(seen.find("OfferPopup × 2"), std::string::npos) << seen;
    offScene->release();
}
