// The social costume popups: the connect prompt offline and online, the
// costume-won notice, and the lost-session popup read from a small fixture.

#include "Scenes/Popup/SuitFacebookPopup.h"

#include "../Cells/SocialFixture.h"
#include "Classes/GameTestSupport.h"
#include "KZPopup.h"
#include "KZUtils.h"
#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopup.h"
#include "Scenes/Popup/FacebookLost/FacebookLostPopup.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"
#include "facebook/KZFacebookConnector.h"

#include "pf/designer/LayerLoader.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gametest::kFrame;

// The touch goes to the middle of the node's content box, converted to world coordinates, so nodes
// can be nested or moved without changing a test. The extra frame lets the tap take effect before
// the caller checks. A null node fails the test here but only leaves this helper; the calling test
// runs on.
void tap(pf::Node* node)
{
    ASSERT_NE(node, nullptr);
    const pf::Size size = node->getContentSize();
    const pf::Point at = node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
    pf::test::Touch::tap(at.x, at.y);
    pf::test::step(kFrame);
}

// The fixture keeps its own reference to the shown popup, so a test may still ask a closed popup
// for its parent.
class SuitPopupTest : public gametest::SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // Each text differs from its key, so a label showing the right words proves that the
        // lookup ran. The base SetUp has to come first because it provides the folder used here.
        gametest::installTranslations(dir, {{"ITEM_MUSKETEER_TITLE", "Musketeer"},
                                            {"FBCOSTUME_UNLOCK_POPUP_PUSH_DESCRIPTION", "Connect"},
                                            {"FBCOSTUME_UNLOCK_POPUP_SUCCESS_DESCRIPTION", "Yours"},
                                            {"FBCONNECT_BUTTON", "Log in"},
                                            {"BUTTON_OK", "OK!"},
                                            {"ERROR_NETWORK", "No network"}});
        // The spy matches on the notification name alone and ignores the sender, so closes counts
        // every popup that posts it, the costume shop included.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            if (name == kz::KZPopup::kKZPopupOnCloseNotification) ++closes;
        });
    }

    void TearDown() override
    {
        // The spy captures this fixture, so it is taken off before the fixture goes away.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        if (popup) popup->release();
        SocialFixture::TearDown();
    }

    // The type is set before the popup appears, and one frame is run before it is handed back. The
    // field is overwritten without releasing the old value, so a test that shows several popups
    // must release and clear it between calls. Returns null when the popup cannot be created.
    SuitFacebookPopup* show(int type)
    {
        popup = SuitFacebookPopup::createPopup();
        if (!popup) return nullptr;
        popup->retain();
        popup->setTypeEvent(type);
        popup->appearInView(scene);
        pf::test::step(kFrame);
        return popup;
    }

    // Both counters add up everything sent so far. Tests compare alerts with a count taken
    // beforehand, while logins are expected to start from zero.
    static std::size_t alerts() { return sent(kz::KZUtils::kChannel, "showAlert").size(); }
    static std::size_t logins() { return sent(kz::KZFacebookConnector::kChannel, "loginWithUI").size(); }

    SuitFacebookPopup* popup = nullptr;
    int closes = 0;
};

TEST_F(SuitPopupTest, BothTypesShowTheMusketeerTitleAndTheirOwnSide)
{
    struct Case {
        int type;
        const char* description;
        bool pushSide;
    };
    const Case cases[] = {{SuitFacebookPopup::kTypeConnect, "Connect", true},
                          {SuitFacebookPopup::kTypeObtained, "Yours", false}};
    // One popup is built per type, because the visible side, the description and the button all
    // follow from the type set before showing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SuitFacebookPopup* shown = show(c.type);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getTitleLbl()->getString(), "Musketeer");
        EXPECT_EQ(shown->getTitleShadowLbl()->getString(), "Musketeer");
        EXPECT_EQ(shown->getDescriptionLbl()->getString(), c.description);
        EXPECT_EQ(shown->getTitleLbl()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
        EXPECT_EQ(shown->getPushContainer()->isVisible(), c.pushSide);
        EXPECT_EQ(shown->getGetContainer()->isVisible(), !c.pushSide);
        pf::ControlButton* button = c.pushSide ? shown->getBtFacebook() : shown->getBtOk();
        // The expected title is the translated text with a space in front, so "Log in" becomes "
        // Log in".
        EXPECT_EQ(button->getTitleForState(pf::kControlStateNormal), c.pushSide ? " Log in" : " OK!");
        // Lower numbers are served first, and this is one above the smallest int, which puts the
        // popup's buttons ahead of practically everything else on the scene.
        EXPECT_EQ(button->getTouchPriority(), INT_MIN + 1);
        EXPECT_EQ(shown->getBtClose()->getTouchPriority(), INT_MIN + 1);
        // The popup is taken off directly instead of through its close button, then the fixture's
        // reference is dropped and the field cleared so that the next show starts fresh.
        shown->removeFromParent();
        popup->release();
        popup = nullptr;
    }
}

TEST_F(SuitPopupTest, ConnectOfflineAlertsEachTimeAndStaysThenCloseCloses)
{
    setOnline(false);
    SuitFacebookPopup* shown = show(SuitFacebookPopup::kTypeConnect);
    ASSERT_NE(shown, nullptr);
    // The count is taken after the popup is up, so only the alerts caused by the two taps are
    // measured.
    const std::size_t before = alerts();
    tap(shown->getBtFacebook());
    tap(shown->getBtFacebook());
    // Two taps must give two alerts: a refused attempt leaves the button working, and no login
    // request goes out.
    EXPECT_EQ(alerts(), before + 2);
    EXPECT_NE(shown->getParent(), nullptr);
    EXPECT_EQ(logins(), 0u);

    tap(shown->getBtClose());
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(closes, 1);
}

TEST_F(SuitPopupTest, ConnectOnlineClosesAtOnceAndStartsTheLogin)
{
    // The network is not switched off here, so this relies on the fixture starting online.
    SuitFacebookPopup* shown = show(SuitFacebookPopup::kTypeConnect);
    ASSERT_NE(shown, nullptr);
    const std::size_t before = alerts();
    tap(shown->getBtFacebook());
    // The popup has left the scene within the single frame that the tap runs; nothing waits for a
    // login answer.
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(logins(), 1u);
    EXPECT_EQ(alerts(), before);
}

TEST_F(SuitPopupTest, CostumeWonOkOpensTheCostumeShopAndCloseOnlyCloses)
{
    // Looks through the scene's direct children for the shop and gives null when there is none, so
    // the same lambda serves both the presence check and the closing.
    auto shop = [this]() -> SuitShopLayer* {
        for (pf::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<SuitShopLayer*>(child)) return found;
        return nullptr;
    };
    // The OK pass comes first and closes the shop it opened, so the second pass starts without one
    // and can prove that the close button opens nothing.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "close");
        SuitFacebookPopup* shown = show(SuitFacebookPopup::kTypeObtained);
        ASSERT_NE(shown, nullptr);
        // The cast gives the conditional the plain node type that the tap helper takes.
        tap(ok ? static_cast<pf::Node*>(shown->getBtOk()) : shown->getBtClose());
        EXPECT_EQ(shown->getParent(), nullptr);
        EXPECT_EQ(shop() != nullptr, ok);
        if (SuitShopLayer* opened = shop()) opened->closePopup();
        popup->release();
        popup = nullptr;
    }
    // The OK pass adds two, one for the popup and one for the shop closed by hand; the close pass
    // adds one, which makes three.
    EXPECT_EQ(closes, 3) << "both popups and the shop";
    EXPECT_EQ(logins(), 0u);
}

TEST_F(SuitPopupTest, MissingLayoutsGiveNoPopupAndSayWhich)
{
    // With only a folder that does not exist to search, no layout can be found. Both factories
    // must then return null and log the name of the layout concerned.
    pf::FileUtils::shared()->setSearchPaths({"no-such-folder"});
    EXPECT_EQ(SuitFacebookPopup::createPopup(), nullptr);
    EXPECT_TRUE(logged("SuitFacebookPopup.ccbi gave no costume popup"));
    EXPECT_EQ(ChristmasRewardPushPopup::createPopup(), nullptr);
    EXPECT_TRUE(logged("ChristmasRewardPushPopup.ccbi gave no reward popup"));
}

// Tells the layout library how to build the node class named in the fixture. It has to be
// registered under the same name as the root's "class" entry.
class FacebookLostPopupLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(FacebookLostPopupLoader)
    PF_LOADER_CREATE_NODE(FacebookLostPopup)
};

TEST_F(SuitPopupTest, LostSessionPopupNoClosesYesStays)
{
    const std::string button = R"({"kind": "ControlButton", "member": {"name": "%s", "target": "root"},
        "props": {"title": {"normal": "x"}, "preferredSize": {"w": 100, "h": 30}, "position": {"x": %d, "y": 80}},
        "control": {"name": "%s", "target": "root", "events": ["touchUpInside"]}})";
    // Each replace fills the first placeholder still left, so the member name must go in before
    // the control name; swapped, the two would trade places. The two x positions, 140 and 340,
    // keep buttons of width 100 well apart, so a tap on one cannot land on the other.
    auto fill = [&](const char* member, int x, const char* control) {
        std::string text = button;
        text.replace(text.find("%s"), 2, member);
        text.replace(text.find("%d"), 2, std::to_string(x));
        text.replace(text.find("%s"), 2, control);
        return text;
    };
    const std::string path = dir.file("FacebookLost.layout.json");
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the reader opens it.
    std::ofstream(path) << R"({"format": "pf-layout/1", "root": {"kind": "Layer", "class": "FacebookLostPopup",
        "props": {"contentSize": {"w": 480, "h": 320}}, "children": [)"
                        << fill("btYes", 140, "continueYesAction") << "," << fill("btNo", 340, "continueNoAction")
                        << "]}}";

    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader("FacebookLostPopup", FacebookLostPopupLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    // The cast gives null both when nothing could be read and when the root turned out to be
    // another class, and the check below catches either case.
    auto* lost = dynamic_cast<FacebookLostPopup*>(reader->readNodeGraphFromFile(path));
    reader->release();
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(lost->getBtYes(), nullptr);
    ASSERT_NE(lost->getBtNo(), nullptr);
    // This popup is not kept in the fixture's field, so the test holds its own reference for the
    // parent check after closing and drops it on the last line.
    lost->retain();
    lost->appearInView(scene);
    pf::test::step(kFrame);
    EXPECT_EQ(lost->getBtNo()->getTitleTTFForState(pf::kControlStateNormal), "data/fonts/KomikaAxisUniversal.ttf");
    // The popup leaves its buttons where the designer put them: raise them to be served first.
    lost->getBtYes()->setTouchPriority(INT_MIN + 1);
    lost->getBtNo()->setTouchPriority(INT_MIN + 1);

    tap(lost->getBtYes());
    EXPECT_NE(lost->getParent(), nullptr);
    tap(lost->getBtNo());
    EXPECT_EQ(lost->getParent(), nullptr);
    // Counted over both taps, so it also shows that Yes posted no close notification.
    EXPECT_EQ(closes, 1);
    lost->release();
}

} // namespace
