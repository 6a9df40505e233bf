// The settings screen on the real sound manager, save file and social login:
// the four rows with their parity colours and buttons, the two toggles
// checked in the save file read back from disk, the fan page, and login,
// failure and logout through the Java side.

#include "Scenes/SettingsScene/SettingsLayer.h"

#include "../Cells/SocialFixture.h"
#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/BSoundManager.h"
#include "Social/FacebookManager.h"
#include "KZTableView.h"
#include "Scenes/Cells/SettingsCell.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "facebook/KZFacebookConnector.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventQueue.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Scale9Sprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using gametest::kFrame;

// Opens a new settings screen for each test and records what it causes: notifications by name,
// insight events by id and, through the base fixture, calls to the Java side.
class SettingsTest : public gametest::SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // Installed before the screen is created, so its rows find their texts. The button titles
        // checked below carry a leading space in front of these words.
        gametest::installTranslations(dir, {{"OPTIONS_EFFECTS", "Effects"},
                                            {"OPTIONS_MUSIC", "Music"},
                                            {"OPTIONS_FACEBOOK_FANPAGE", "Fans"},
                                            {"OPTION_BUTTON_OPEN", "Open"},
                                            {"OPTION_BUTTON_YES", "Yes"},
                                            {"OPTION_BUTTON_NO", "No"},
                                            {"URL_FACEBOOK", "https://fans.example/bim"}});
        // Both volumes start at full, so both toggles begin at Yes and the first press switches
        // off.
        BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
        BSoundManager::sharedSoundManager()->setBackgroundMusicVolume(1.0f);
        // The spy captures this fixture by pointer, so TearDown has to remove it before the
        // fixture is destroyed.
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
        kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector();
        // Remembers how long the queue already is, so that events from start-up are not counted as
        // the screen's own.
        firstEvent = insights ? insights->getQueue()->getEvents().size() : 0;
        popup = SettingsLayer::createSettingsLayer();
        ASSERT_NE(popup, nullptr);
        // The fixture holds its own reference, so the pointer stays valid after the screen has
        // left the scene. It is given back in TearDown, or by a test that also sets the pointer to
        // null.
        popup->retain();
        popup->appearInView(scene);
        pf::test::step(kFrame);
    }
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        if (popup) popup->release();
        BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
        SocialFixture::TearDown();
    }

    // Looks the cell up in section 0 and returns null past the last row. Tests call it again after
    // a login or logout, since a reload may put another cell in the row.
    SettingsCell* row(int index) const
    {
        return dynamic_cast<SettingsCell*>(popup->getTableView()->_kzcellWithIndex(kz::KZIndexPath(index, 0)));
    }
    std::vector<int> eventsSince() const
    {
        std::vector<int> ids;
        const auto& events = kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
        // Starts at the remembered length, which works as long as the queue only grows during a
        // test. With 3 events at the start and 5 now, the ids of the last two are returned.
        for (std::size_t i = firstEvent; i < events.size(); ++i)
            ids.push_back(static_cast<int>(events[i].getEID()));
        return ids;
    }
    // The save file read back from disk.
    Json::Value savedRoot() const
    {
        std::string text;
        bool suspect = true;
        // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(gametest::readSave(dir.file("BimHopHopSave"), text, suspect));
        return gametest::parse(text);
    }
    // Taps the button's centre in world coordinates, so the press takes the same route as a finger
    // instead of calling the handler. The frame afterwards lets the result settle. A null button
    // ends only this helper, not the calling test.
    static void press(pf::ControlButton* button)
    {
        ASSERT_NE(button, nullptr);
        const pf::Size size = button->getContentSize();
        const pf::Point at = button->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
        pf::test::Touch::tap(at.x, at.y);
        pf::test::step(kFrame);
    }
    static std::string title(pf::ControlButton* button) { return button->getTitleForState(pf::kControlStateNormal); }
    static std::string background(pf::ControlButton* button)
    {
        pf::Scale9Sprite* sprite = button->getBackgroundSpriteForState(pf::kControlStateNormal);
        // Gives an empty string when the button has no background for the normal state, so a
        // comparison fails instead of crashing.
        return sprite ? sprite->getFileName() : std::string();
    }
    void loginAnswer(bool success)
    {
        pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
        if (success) {
            // Success takes two answers: the opened session, which names the callback to run next,
            // and then the user's own data. The second wraps its JSON as text inside JSON, hence
            // the escaped quotes.
            peer->reply(
                "KZFacebookConnector::loginCallback",
                R"({"isSessionOpen":true,"accessToken":"T1","successCallback":"FacebookManager::onLoginSuccess"})");
            peer->reply("KZFacebookConnector::requestMeCallback",
                        R"({"result":"{\"id\":\"1001\",\"name\":\"Rex Dog\"}"})");
        } else {
            peer->reply(FacebookManager::kFacebookManagerOnLoginFailSignature, "{}");
        }
        // Work started by the answers has to finish first. The two frames then let the screen
        // refresh its rows.
        runUntilIdle();
        pf::test::runFrames(2, kFrame);
    }

    SettingsLayer* popup = nullptr;
    std::vector<std::string> posted;
    std::size_t firstEvent = 0;
};

TEST_F(SettingsTest, FourRowsInParityColoursWithTheirNamesAndButtons)
{
    // Together with the loop below this fixes the number of rows at exactly four.
    EXPECT_EQ(row(4), nullptr);
    const pf::Color3B white(255, 255, 255);
    const pf::Color3B turquoise(180, 242, 236);
    struct Case {
        SettingsType type;
        const char* name;
        pf::Color3B colour;
        bool activation;
        bool login;
        bool fanPage;
    };
    // Listed in row order, since the loop uses the index for both. Even rows are turquoise and odd
    // rows white, so a row inserted in the middle changes the colours of those after it.
    const Case cases[] = {{kSettingsEffects, "Effects", turquoise, true, false, false},
                          {kSettingsMusic, "Music", white, true, false, false},
                          {kSettingsFanPage, "Fans", turquoise, false, false, true},
                          {kSettingsCloud, "", white, false, true, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        SettingsCell* cell = row(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getSettingType(), c.type);
        EXPECT_TRUE(cell->getBg()->getColor() == c.colour);
        // The name label is compared for the first three rows only.
        if (c.type != kSettingsCloud) {
            EXPECT_EQ(cell->getNameSetting()->getString(), c.name);
        }
        EXPECT_EQ(cell->getBtActivation()->isVisible(), c.activation);
        EXPECT_EQ(cell->getBtLoginFb()->isVisible(), c.login);
        EXPECT_EQ(cell->getBtFb()->isVisible(), c.fanPage);
        EXPECT_FALSE(cell->getBtTwitter()->isVisible());
        // One above the smallest int, which leaves exactly one lower value.
        EXPECT_EQ(cell->getBtActivation()->getTouchPriority(), INT_MIN + 1);
    }
    EXPECT_EQ(title(row(2)->getBtFb()), " Open");
    // The table itself takes no touches, yet the buttons in its rows do, as the presses in the
    // other tests show.
    EXPECT_EQ(popup->getTableView()->isTouchEnabled(), false);
}

TEST_F(SettingsTest, TogglesSwitchTheVolumesAndTheSaveFileHoldsThem)
{
    struct Case {
        int row;
        const char* key;
        int event;
    };
    const Case cases[] = {{0, "effectsVolume", 220001}, {1, "backgroundMusicVolume", 220002}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SettingsCell* cell = row(c.row);
        pf::ControlButton* button = cell->getBtActivation();
        EXPECT_EQ(title(button), " Yes");
        EXPECT_EQ(background(button), "bt-buy-credits-off.png");
        // The file is read right after this press, so the toggle has to save at once and not when
        // the screen closes.
        press(button);
        EXPECT_FALSE(cell->getState());
        EXPECT_EQ(title(button), " No");
        EXPECT_EQ(background(button), "bt-choice-off.png");
        EXPECT_EQ(savedRoot()[c.key].asFloat(), 0.0f);
        // The event is compared after the first press, when it must be the newest in the queue.
        EXPECT_EQ(eventsSince().back(), c.event);
        // Back to full volume: 1 to 0 to 1. Both values are exact as floats, so plain equality is
        // enough.
        press(button);
        EXPECT_EQ(title(button), " Yes");
        EXPECT_EQ(savedRoot()[c.key].asFloat(), 1.0f);
    }
}

TEST_F(SettingsTest, FanPageOpensTheCataloguesAddress)
{
    // Forgets earlier bridge calls, so exactly one openURL can be expected from the press.
    pf::test::BridgePeer::shared()->clear();
    press(row(2)->getBtFb());
    const auto opened = sent(kz::KZNetworkManager::kChannel, "openURL");
    ASSERT_EQ(opened.size(), 1u);
    // The address comes from the URL_FACEBOOK entry installed in SetUp, so the button follows the
    // translations and holds no address of its own.
    EXPECT_EQ(opened[0].params["url"].asString(), "https://fans.example/bim");
    EXPECT_EQ(eventsSince().back(), 180000);
}

TEST_F(SettingsTest, LoginFailureAndLogoutRefreshTheCloudRow)
{
    SettingsCell* cloudRow = row(3);
    const std::string auid = connector->getUserDataDocument()->getAUID();
    EXPECT_EQ(cloudRow->getInfo2Lbl()->getString(), "AUID : " + auid);
    EXPECT_TRUE(cloudRow->getInfo2Lbl()->isVisible());
    EXPECT_FALSE(cloudRow->getInfo1Lbl()->isVisible()) << "no user name while logged out";
    EXPECT_EQ(title(cloudRow->getBtLoginFb()), " No");
    ASSERT_NE(cloudRow->getConnectionSprite(), nullptr);

    pf::test::BridgePeer::shared()->clear();
    press(cloudRow->getBtLoginFb());
    EXPECT_EQ(sent("facebook", "loginWithUI").size(), 1u);
    EXPECT_EQ(eventsSince().back(), 220003);
    // The failure is answered first and the success after it without another press, so a failed
    // login must leave the screen still listening.
    loginAnswer(false);
    loginAnswer(true);
    ASSERT_TRUE(kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen());
    // Fetched again, because the login refreshes the table and the earlier pointer may no longer
    // be the cell in this row.
    cloudRow = row(3);
    EXPECT_TRUE(cloudRow->getInfo1Lbl()->isVisible());
    EXPECT_EQ(cloudRow->getInfo1Lbl()->getString(), connector->getUserDataDocument()->getUserName());
    EXPECT_EQ(title(cloudRow->getBtLoginFb()), " Yes");
    // Counts by tag because each refresh places the picture anew. If the old one were not removed,
    // the count would grow with every reload.
    int connections = 0;
    for (pf::Node* child : cloudRow->getChildren())
        connections += child->getTag() == SettingsCell::kConnectionTag ? 1 : 0;
    EXPECT_EQ(connections, 1) << "reloads place the one connection picture again";

    // Logout forgets the stored ranking and saves.
    BGameSaveDocument::sharedDocument()->getDocument()["ranking"] = Json::Value(Json::arrayValue);
    // The same button logs out while a session is open. The ranking put in just before is an empty
    // array, but it still counts as a member, so its absence later shows a real removal.
    press(cloudRow->getBtLoginFb());
    EXPECT_EQ(sent("facebook", "logout").size(), 1u);
    // Emptied before the answer arrives, so a refresh found below can only come from the logout.
    posted.clear();
    pf::test::BridgePeer::shared()->reply("KZFacebookConnector::logoutCallback",
                                          R"({"callback":"FacebookManager::onLogout"})");
    runUntilIdle();
    pf::test::runFrames(2, kFrame);
    EXPECT_NE(std::find(posted.begin(), posted.end(), BGameManager::kRefreshGameScreensNotification), posted.end());
    // Checked on disk and in memory, as the entry could be removed from the document without the
    // file being written.
    EXPECT_FALSE(savedRoot().isMember("ranking"));
    EXPECT_FALSE(BGameSaveDocument::sharedDocument()->getDocument().isMember("ranking"));
    EXPECT_EQ(title(row(3)->getBtLoginFb()), " No");
}

TEST_F(SettingsTest, ClosingLeavesTheLoginObservers)
{
    popup->closePopup();
    EXPECT_EQ(popup->getParent(), nullptr);
    // Gives up the fixture's reference while the login can still be answered. Setting the pointer
    // to null keeps TearDown from releasing it a second time.
    popup->release();
    popup = nullptr;
    // A login answer after the screen went reaches no freed screen.
    loginAnswer(true);
    // The session still opens without the screen, so the login itself does not depend on it.
    EXPECT_TRUE(kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen());
}

} // namespace
