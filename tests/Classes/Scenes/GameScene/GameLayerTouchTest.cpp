// The game scene's touch scheme, through the device's touch entry points:
// the two halves with the exact middle belonging to neither, releases on the
// half where the touch began, the rightward slide threshold of 50 points
// times the game scale, one slide per touch, the tutorial's gate on slides,
// and cancelled touches letting go like ended ones.
#include "Classes/Scenes/GameScene/GameSceneFixture.h"

#include "App/BGameManager.h"
#include "Progression/FtuManager.h"
#include "core/GameManager.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"

#include <string>
#include <vector>

using vantelo_mzk::GameManager;

namespace {

enum Kind { kBegin, kMove, kEnd, kCancel };

// One step of a touch. Only x varies: the fixture's touch helpers fill in y = 160, so the height
// of the finger plays no part in these cases.
struct Event {
    Kind kind;
    int id;
    float x;
};

// One row of the table: the state set before the touches, the touches in order, and the posts
// expected in exactly that order. An empty expected list means that nothing of the three kinds may
// be posted. tutorialAllowsSlide matters only while tutorialDone is false; the rows with a
// finished tutorial leave it false and still slide.
struct Case {
    const char* name;
    float scale;
    bool tutorialDone;
    bool tutorialAllowsSlide;
    std::vector<Event> events;
    std::vector<std::string> expected;
};

const std::string L1 = "left 1";
const std::string L0 = "left 0";
const std::string R1 = "right 1";
const std::string R0 = "right 0";
// No number follows, because the slide is expected to be posted without a boxed integer; with one,
// the spy would record "slide n" and the comparison would fail.
const std::string S = "slide";

// On a 480-point window: the middle is x = 240.
const Case kCases[] = {
    {"left half", 1, true, false, {{kBegin, 1, 100}, {kEnd, 1, 100}}, {L1, L0}},
    {"right half", 1, true, false, {{kBegin, 1, 400}, {kEnd, 1, 400}}, {R1, R0}},
    {"either side of the middle",
     1,
     true,
     false,
     {{kBegin, 1, 239}, {kEnd, 1, 239}, {kBegin, 2, 241}, {kEnd, 2, 241}},
     {L1, L0, R1, R0}},
    {"the exact middle is neither half", 1, true, false, {{kBegin, 1, 240}, {kEnd, 1, 240}}, {}},
    {"released on the other half: the starting half lets go",
     1,
     true,
     false,
     {{kBegin, 1, 100}, {kMove, 1, 130}, {kEnd, 1, 400}},
     {L1, L0}},
    {"two fingers, one on each half",
     1,
     true,
     false,
     {{kBegin, 1, 100}, {kBegin, 2, 400}, {kEnd, 2, 400}, {kEnd, 1, 100}},
     {L1, R1, R0, L0}},
    {"49 points right is no slide", 1, true, false, {{kBegin, 1, 260}, {kMove, 1, 309}, {kEnd, 1, 309}}, {R1, R0}},
    {"50 points right slides and lets go at once",
     1,
     true,
     false,
     {{kBegin, 1, 260}, {kMove, 1, 310}, {kEnd, 1, 310}},
     {R1, S, R0}},
    {"one slide per touch",
     1,
     true,
     false,
     {{kBegin, 1, 260}, {kMove, 1, 310}, {kMove, 1, 420}, {kMove, 1, 470}, {kEnd, 1, 470}},
     {R1, S, R0}},
    {"a slide from the left half lets the left go",
     1,
     true,
     false,
     {{kBegin, 1, 100}, {kMove, 1, 300}, {kEnd, 1, 300}},
     {L1, S, L0}},
    {"leftward moves post nothing", 1, true, false, {{kBegin, 1, 400}, {kMove, 1, 100}, {kEnd, 1, 100}}, {R1, R0}},
    {"the threshold grows with the scale",
     2,
     true,
     false,
     {{kBegin, 1, 260}, {kMove, 1, 359}, {kMove, 1, 360}, {kEnd, 1, 360}},
     {R1, S, R0}},
    {"a slide from the exact middle presses and releases nothing",
     1,
     true,
     false,
     {{kBegin, 1, 240}, {kMove, 1, 300}, {kEnd, 1, 300}},
     {S}},
    {"the same id slides again in its next touch",
     1,
     true,
     false,
     {{kBegin, 1, 260}, {kMove, 1, 310}, {kEnd, 1, 310}, {kBegin, 1, 260}, {kMove, 1, 310}, {kEnd, 1, 310}},
     {R1, S, R0, R1, S, R0}},
    {"the tutorial's gate closed: release and used, no slide",
     1,
     false,
     false,
     {{kBegin, 1, 260}, {kMove, 1, 310}, {kMove, 1, 400}, {kEnd, 1, 400}},
     {R1, R0}},
    {"the tutorial's gate open: the slide goes",
     1,
     false,
     true,
     {{kBegin, 1, 260}, {kMove, 1, 310}, {kEnd, 1, 310}},
     {R1, S, R0}},
    {"a cancelled touch lets go", 1, true, false, {{kBegin, 1, 100}, {kCancel, 1, 100}}, {L1, L0}},
    {"a slid touch cancelled frees its id",
     1,
     true,
     false,
     {{kBegin, 1, 260}, {kMove, 1, 310}, {kCancel, 1, 310}, {kBegin, 1, 260}, {kMove, 1, 310}, {kEnd, 1, 310}},
     {R1, S, R0, R1, S, R0}},
};

class GameLayerTouches : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        // The base installs a post spy of its own, so the one below has to be set after this call.
        GameSceneFixture::SetUp();
        showGameScene();
        // The run is under way: the home overlay, which takes every touch, has gone.
        for (pf::Node* child : std::vector<pf::Node*>(scene->getChildren()))
            if (child != layer) child->removeFromParentAndCleanup(true);
        // Turns each post into the strings the table uses: the side, then the boxed integer if the
        // post carries one. The cast gives null for a missing object or one of another kind, and
        // the value is then left out. Other notifications are ignored.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            auto* boxed = dynamic_cast<pf::Integer*>(object);
            const std::string value = boxed ? " " + std::to_string(boxed->getValue()) : "";
            if (name == GameManager::kLeftTouchNotification) touches.push_back("left" + value);
            if (name == GameManager::kRightTouchNotification) touches.push_back("right" + value);
            if (name == GameManager::kRightSlideTouchNotification) touches.push_back("slide" + value);
        });
    }

    std::vector<std::string> touches;
};

TEST_F(GameLayerTouches, PressesReleasesAndSlides)
{
    // The rows share one scene and one layer, so whatever a row leaves behind reaches the next.
    // Each row therefore has to finish its touches, and the scale, tutorial flags and recorded
    // list are set anew here.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The slide distance follows this value: at scale 2 it is 100 points, so 260 to 359 (99)
        // does nothing and 260 to 360 slides.
        game->setScale(c.scale);
        game->setFtuIsCompleted(c.tutorialDone);
        FtuManager* ftu = FtuManager::getActiveManager();
        ftu->setCanUSeUber(c.tutorialAllowsSlide);
        // Cleared because the check below reads it back; a slide let through by the tutorial in an
        // earlier row would otherwise still show.
        ftu->setUserUber(false);
        touches.clear();
        for (const Event& e : c.events) {
            switch (e.kind) {
            case kBegin:
                touchBegin(e.id, e.x);
                break;
            case kMove:
                touchMove(e.id, e.x);
                break;
            case kEnd:
                touchEnd(e.id, e.x);
                break;
            case kCancel:
                touchCancel(e.id, e.x);
                break;
            }
        }
        EXPECT_EQ(c.expected, touches);
        // Rows that slide mark id 1 as used, and -1 says the mark is gone. Were it kept, the id
        // could not slide in a later row.
        EXPECT_EQ(-1, layer->isTouchUsed(1)) << "no used touch is left behind";
        // The used flag mirrors the gate: set when the slide went through, still false when the
        // gate held it back. With the tutorial over it is not looked at.
        if (!c.tutorialDone) {
            EXPECT_EQ(c.tutorialAllowsSlide, ftu->getUserUber());
        }
    }
}

// isTouchUsed answers with a position in the list of used touches, or -1. The test follows two
// fingers to show that ending one removes only that one and moves the other down.
TEST_F(GameLayerTouches, AUsedTouchIsKeptUntilItEnds)
{
    game->setFtuIsCompleted(true);
    touchBegin(3, 260);
    // 60 points to the right at scale 1, past the threshold of 50, so touch 3 becomes the first
    // used touch, at position 0.
    touchMove(3, 320);
    EXPECT_EQ(0, layer->isTouchUsed(3));
    EXPECT_EQ(-1, layer->isTouchUsed(4));
    touchBegin(4, 100);
    touchMove(4, 200);
    EXPECT_EQ(1, layer->isTouchUsed(4));
    touchEnd(3, 320);
    // With touch 3 gone from the front, touch 4 moves from position 1 to 0.
    EXPECT_EQ(0, layer->isTouchUsed(4));
    touchEnd(4, 200);
    EXPECT_EQ((std::vector<std::string>{R1, S, R0, L1, S, L0}), touches);
}

} // namespace
