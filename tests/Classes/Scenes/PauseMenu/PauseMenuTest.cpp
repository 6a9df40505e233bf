// The pause menu read from its layout: what it binds and shows on entry, its
// buttons' effects, clicks and analytics in order, the toggles' pictures and
// saved volumes, the help strip, and no menu (and no pause) without a layout.

#include "Scenes/PauseMenu/PauseMenu.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "Scenes/MissionsScene/MissionsView.h"
#include "Scenes/PauseMenu/ScrollHelp.h"
#include "core/Engine.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/audio/AudioEngine.h"
#include "pf/base/Log.h"
#include "pf/lists/ScrollView.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/TouchInjector.h"
#include "support/TempDir.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Start = kz::KZInsightsEventFactory;

// Adds a running engine to the shop fixture, so that pauseHandler() has a run to pause. The tests
// open the menu through that handler and read the result from the scene, the engine and the audio
// log.
class PauseMenuTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        engine = vantelo_mzk::Engine::create();
        // This reference belongs to the fixture and is given back in TearDown().
        engine->retain();
        game->setEngine(engine);
        game->setGameRunning(true);
        sound = BSoundManager::sharedSoundManager();
    }
    void TearDown() override
    {
        // The game lets go of the engine before it is released, so the base teardown does not run
        // with a pointer to a deleted engine.
        game->setEngine(nullptr);
        engine->release();
        ShopFixture::TearDown();
    }

    // Paused by the button, as the pause button does it.
    PauseMenu* pause()
    {
        game->pauseHandler(true);
        // The handler returns no menu, so it is looked up among the direct children of the scene.
        // Null means that none was made.
        for (pf::Node* child : scene->getChildren())
            if (auto* menu = dynamic_cast<PauseMenu*>(child)) return menu;
        return nullptr;
    }

    int menus() const
    {
        int count = 0;
        for (pf::Node* child : scene->getChildren())
            count += dynamic_cast<PauseMenu*>(child) ? 1 : 0;
        return count;
    }

    // The menu's items in layout order: leave, retry, missions, help, sound, music.
    static pf::MenuItem* item(PauseMenu* menu, std::size_t index)
    {
        const auto& items = menu->getMenu()->getChildren();
        return index < items.size() ? dynamic_cast<pf::MenuItem*>(items[index]) : nullptr;
    }

    // Counts over the whole audio call log, so tests compare the totals before and after an
    // action.
    static int clicks()
    {
        int count = 0;
        for (const auto& call : pf::AudioEngine::shared()->calls())
            count += call.op == "playEffect" && call.name == BSoundManager::kFXButtonClick ? 1 : 0;
        return count;
    }

    static std::string imageOf(pf::Node* image)
    {
        auto* sprite = dynamic_cast<pf::Sprite*>(image);
        const std::string key = sprite ? sprite->getTextureKey() : "";
        // Keeps only the file name. Without a slash rfind() gives npos, and npos + 1 wraps to 0,
        // so the whole key is returned; a node that is not a sprite gives an empty string.
        return key.substr(key.rfind('/') + 1);
    }

    vantelo_mzk::Engine* engine = nullptr;
    BSoundManager* sound = nullptr;
};

} // namespace

TEST_F(PauseMenuTest, EntersOnTheMissionsTabSwallowingEveryTouchWithItsButtonsFirst)
{
    // A looping effect started before the pause, found again by its id below to show that opening
    // the menu pauses it.
    const unsigned int loop = pf::AudioEngine::shared()->playEffect("truck-near.wav", true);
    PauseMenu* menu = pause();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menus(), 1);
    EXPECT_TRUE(engine->getPause());
    for (pf::Node* bound :
         {static_cast<pf::Node*>(menu->getSoundButton()), static_cast<pf::Node*>(menu->getMusicButton()),
          static_cast<pf::Node*>(menu->getScrollHelp()), static_cast<pf::Node*>(menu->getMissionsView()),
          static_cast<pf::Node*>(menu->getMenu()), menu->getMissionsContainer(), menu->getHelpContainer()})
        EXPECT_NE(bound, nullptr);
    EXPECT_TRUE(menu->getMissionsView()->getIsPauseMenu());
    EXPECT_TRUE(menu->getMissionsContainer()->isVisible());
    EXPECT_FALSE(menu->getHelpContainer()->isVisible());

    const auto registrations = pf::test::Touch::registrations();
    const auto find = [&](const void* delegate) {
        return std::find_if(registrations.begin(), registrations.end(),
                            [delegate](const auto& r) { return r.delegate == delegate; });
    };
    // The cast to TouchDelegate comes before the conversion to a plain pointer because a base part
    // of an object can have a different address from the object itself. Comparing the menu's own
    // address could miss its registration.
    const auto own = find(static_cast<pf::TouchDelegate*>(menu));
    ASSERT_NE(own, registrations.end());
    EXPECT_EQ(own->priority, INT_MIN + 2);
    EXPECT_TRUE(own->swallows);
    const auto buttons = find(static_cast<pf::TouchDelegate*>(menu->getMenu()));
    ASSERT_NE(buttons, registrations.end());
    // Lower priorities are served first, so the buttons and the help strip at INT_MIN + 1 see a
    // touch before the menu at INT_MIN + 2 swallows what is left.
    EXPECT_EQ(buttons->priority, INT_MIN + 1);
    const auto help = find(static_cast<pf::TouchDelegate*>(menu->getScrollHelp()));
    ASSERT_NE(help, registrations.end());
    EXPECT_EQ(help->priority, INT_MIN + 1);

    const auto& effects = pf::AudioEngine::shared()->playingEffects();
    const auto playing = std::find_if(effects.begin(), effects.end(), [loop](const auto& e) { return e.id == loop; });
    ASSERT_NE(playing, effects.end());
    EXPECT_TRUE(playing->paused) << "effects pause under the menu";
}

// Each case opens a new menu and taps one item through the touch path. Retry also goes through the
// leaving step, which is why it expects the resume event before its own, and two clicks.
TEST_F(PauseMenuTest, EachButtonClicksActsAndSendsItsEvent)
{
    struct Case {
        const char* name;
        std::size_t item;
        std::vector<int> events;
        int clicks;
        bool left; // the run resumes and the menu goes
        bool helpShown;
    };
    const Case cases[] = {
        {"resume", 0, {Start::kStartPlay + 11}, 1, true, false},
        {"retry", 1, {Start::kStartPlay + 11, Start::kStartPlay + 12}, 2, true, false},
        {"missions tab", 2, {Start::kStartPlay + 13}, 1, false, false},
        {"help tab", 3, {Start::kStartPlay + 14}, 1, false, true},
        {"music", 5, {Start::kOptions + 2}, 1, false, false},
        // Last: the click plays before the switch, later ones would be silent.
        {"sound", 4, {Start::kOptions + 1}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseMenu* menu = pause();
        ASSERT_NE(menu, nullptr);
        // Both totals are taken after the menu has opened, so only the effects of the tap are
        // compared.
        const std::size_t eventsBefore = eventsSince().size();
        const int clicksBefore = clicks();
        tapOn(item(menu, c.item));
        std::vector<int> events = eventsSince();
        events.erase(events.begin(), events.begin() + static_cast<long>(eventsBefore));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(clicks() - clicksBefore, c.clicks);
        EXPECT_EQ(menus(), c.left ? 0 : 1);
        EXPECT_EQ(engine->getPause(), !c.left);
        if (!c.left) {
            EXPECT_EQ(menu->getHelpContainer()->isVisible(), c.helpShown);
            EXPECT_EQ(menu->getMissionsContainer()->isVisible(), !c.helpShown);
            // The tabs and toggles keep the menu open, so it is left here by hand; otherwise the
            // next case would start on a run that is already paused.
            menu->leaveMenuAction();
        }
        ASSERT_FALSE(engine->getPause());
    }
}

TEST_F(PauseMenuTest, TogglesSwitchAndSaveTheVolumesAndShowTheirState)
{
    // The actions are switches, so both volumes must start above zero for the first press to mute
    // them.
    ASSERT_GT(sound->getEffectsVolume(), 0.0f);
    ASSERT_GT(sound->getBackgroundMusicVolume(), 0.0f);
    PauseMenu* menu = pause();
    EXPECT_EQ(imageOf(menu->getSoundButton()->getNormalImage()), "bt-sound-off.png");
    EXPECT_EQ(imageOf(menu->getSoundButton()->getSelectedImage()), "bt-sound-on.png");
    EXPECT_EQ(imageOf(menu->getMusicButton()->getNormalImage()), "bt-music-off.png");

    // Started while the menu is open and before the sound is switched off, so the later check can
    // tell a resumed effect from one that stayed paused.
    const unsigned int loop = pf::AudioEngine::shared()->playEffect("truck-near.wav", true);
    menu->buttonSoundAction();
    menu->buttonMusicAction();
    EXPECT_EQ(sound->getEffectsVolume(), 0.0f);
    EXPECT_EQ(sound->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(imageOf(menu->getSoundButton()->getNormalImage()), "bt-sound-mute-off.png");
    EXPECT_EQ(imageOf(menu->getSoundButton()->getSelectedImage()), "bt-sound-mute-on.png");
    EXPECT_EQ(imageOf(menu->getMusicButton()->getNormalImage()), "bt-music-mute-off.png");
    EXPECT_EQ(imageOf(menu->getMusicButton()->getSelectedImage()), "bt-music-mute-on.png");

    // Leaving resumes the effects but keeps them silent.
    menu->leaveMenuAction();
    EXPECT_EQ(sound->getEffectsVolume(), 0.0f);
    const auto& effects = pf::AudioEngine::shared()->playingEffects();
    const auto playing = std::find_if(effects.begin(), effects.end(), [loop](const auto& e) { return e.id == loop; });
    ASSERT_NE(playing, effects.end());
    EXPECT_FALSE(playing->paused);

    // Both switches reach the save file.
    std::string saved;
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), saved, suspect));
    EXPECT_EQ(gametest::parse(saved)["effectsVolume"].asFloat(), 0.0f);

    // Reopened on the missions tab, whatever was open, with the muted pictures.
    PauseMenu* again = pause();
    again->buttonHelpAction();
    again->leaveMenuAction();
    again = pause();
    EXPECT_TRUE(again->getMissionsContainer()->isVisible());
    EXPECT_FALSE(again->getHelpContainer()->isVisible());
    EXPECT_EQ(imageOf(again->getSoundButton()->getNormalImage()), "bt-sound-mute-off.png");
}

TEST_F(PauseMenuTest, TheHelpStripShowsItsSixTipsAndBackHomeDoesNothing)
{
    PauseMenu* menu = pause();
    ScrollHelp* help = nullptr;
    // getScrollHelp() gives the scroll view that moves the strip; the ScrollHelp with the labels
    // is a child of its container.
    for (pf::Node* child : menu->getScrollHelp()->getContainer()->getChildren())
        if (auto* found = dynamic_cast<ScrollHelp*>(child)) help = found;
    ASSERT_NE(help, nullptr);
    const struct {
        pf::LabelTTF* label;
        const char* text;
    } texts[] = {{help->getTextSingleJump(), " Touch the right of the screen to jump"},
                 {help->getTextDoubleJump(), " Touch the right of the screen twice to jump higher"},
                 {help->getTextSlide(), " Touch the left of the screen to slide"},
                 {help->getTextCar(), " Tap to jump over the obstacles with the car"},
                 {help->getTextPlane(), " Touch the screen to fly up, let go to dive"},
                 {help->getTextSubmarine(), " Touch the screen to rise, let go to sink"}};
    for (const auto& t : texts) {
        ASSERT_NE(t.label, nullptr);
        EXPECT_EQ(t.label->getString(), t.text);
        EXPECT_EQ(t.label->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
    }

    const std::size_t eventsBefore = eventsSince().size();
    const int clicksBefore = clicks();
    menu->backHomeAction();
    EXPECT_EQ(eventsSince().size(), eventsBefore);
    EXPECT_EQ(clicks(), clicksBefore);
    EXPECT_EQ(menus(), 1);
}

TEST_F(PauseMenuTest, WithoutItsLayoutNoMenuIsMadeAndThePauseButtonLeavesTheRunGoing)
{
    // Leaves a search path without the layout folders, so the menu's layout cannot be read.
    pf::FileUtils::shared()->setSearchPaths({"assets"});
    EXPECT_EQ(PauseMenu::createPauseMenu(scene), nullptr);
    // Asks for a pause with a menu. As none can be made, the engine must keep running, because the
    // player would have no button to resume with.
    game->pauseHandler(true);
    EXPECT_EQ(menus(), 0);
    EXPECT_FALSE(engine->getPause()) << "a pause nobody can leave";
    EXPECT_TRUE(game->getGameRunning());
    // The menu-less pause of the popups still works.
    game->pauseHandler(false);
    EXPECT_TRUE(engine->getPause());
}

// Changes the kind of one member in a copy of the layout and puts that copy first in the search
// paths. The menu must open without that button and keep its other members.
TEST_F(PauseMenuTest, AMemberOfTheWrongKindIsReportedLeftEmptyAndTheMenuStillWorks)
{
    // The shipped layout with the sound toggle turned into a plain sprite.
    std::ifstream in(bimtest::sourceDir() + "/content/layouts/PauseMenu.layout.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string layout = text.str();
    const std::string toggle = R"({ "kind": "MenuItemImage", "member": {"name": "btSound", "target": "root"},)";
    const std::size_t at = layout.find(toggle);
    // Stops the test if the wording of the layout has changed, since the replacement below needs a
    // valid position.
    ASSERT_NE(at, std::string::npos);
    layout.replace(at, toggle.size(), R"({ "kind": "Sprite", "member": {"name": "btSound", "target": "root"},)");
    bimtest::TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the menu reads it.
    std::ofstream(dir.file("PauseMenu.layout.json")) << layout;
    std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
    paths.insert(paths.begin(), dir.path().string());
    pf::FileUtils::shared()->setSearchPaths(paths);

    // Clears earlier messages, so the match below comes from opening this menu.
    pf::LogCapture::clear();
    PauseMenu* menu = pause();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getSoundButton(), nullptr);
    EXPECT_NE(menu->getMusicButton(), nullptr) << "binding goes on";
    EXPECT_TRUE(pf::LogCapture::engineContains("Classes/Scenes/PauseMenu/PauseMenu"));
    // The sound button is null here, so the action has no picture to change, yet it must still
    // switch the volume.
    menu->buttonSoundAction();
    EXPECT_EQ(sound->getEffectsVolume(), 0.0f);
    menu->leaveMenuAction();
    EXPECT_FALSE(engine->getPause());
}
