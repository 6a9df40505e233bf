/*
 * Builds a screen of buttons that exercise the cloud connector and the Facebook connector by hand.
 * Cloud buttons need the connector handed to scene() and only log when there is none; Facebook
 * buttons go through the shared connector and name a bridge callback, which returns here with a
 * reply this code must release. The login button and the status box show the session and the
 * network, redrawn from the current state and not from what a notification carries. Callbacks are
 * registered in the constructor and observers in init, and the destructor drops both.
 */
#include "cloud/sample/KZCloudSampleScene.h"

#include "KZFormat.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequest.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "facebook/KZFacebookConnector.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Selectors.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItem.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"

#include <cstdint>
#include <cstdlib>
#include <map>

namespace kz {

namespace {

const pf::Color3B kConnectedColor(100, 240, 0);
const pf::Color3B kDisconnectedColor(240, 100, 0);
const pf::Color3B kSessionOpenColor(0, 200, 0);
const pf::Color3B kSessionClosedColor(200, 0, 0);
const pf::Color4B kButtonColor(60, 60, 160, 255);

// Each bridge callback below owns one reference to its reply and gives it up here, once and after
// its last read. A null reply is allowed.
void releaseReply(void* data)
{
    if (data) static_cast<pf::Dictionary*>(data)->release();
}

// A coloured box of the button's size with its label centred on it.
pf::LayerColor* makeBox(const std::string& title, float width, float height, float scale)
{
    pf::LayerColor* box = pf::LayerColor::create(kButtonColor, width, height);
    pf::LabelTTF* label =
        pf::LabelTTF::create(title, KZCloudSampleScene::kFontName, KZCloudSampleScene::kFontSize * scale,
                             pf::Size(width, height), pf::kTextAlignmentCenter, pf::kVerticalTextAlignmentCenter);
    label->setPosition(pf::Point(width / 2.0f, height / 2.0f));
    box->addChild(label);
    return box;
}

} // namespace

pf::Scene* KZCloudSampleScene::scene(KZCloudConnector* connector)
{
    pf::Scene* scene = pf::Scene::create();
    KZCloudSampleScene* layer = KZCloudSampleScene::create();
    if (layer) {
        layer->setConnector(connector);
        scene->addChild(layer);
    }
    return scene;
}

KZCloudSampleScene* KZCloudSampleScene::create()
{
    KZCloudSampleScene* layer = new KZCloudSampleScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Registers the names that are later passed to the Facebook connector, which is how its answers
// find this object. Since this happens before init, a layer deleted after a failed init also
// depends on the destructor to unregister it.
KZCloudSampleScene::KZCloudSampleScene()
{
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    bridge->registerCallback(kFbLoginSuccessCallback, kCallbackGroup, this,
                             bridge_selector(KZCloudSampleScene::fbLoginSuccess));
    bridge->registerCallback(kCheckFBStatusCallback, kCallbackGroup, this,
                             bridge_selector(KZCloudSampleScene::checkFBStatus));
    bridge->registerCallback(kGetFriendsCallback, kCallbackGroup, this,
                             bridge_selector(KZCloudSampleScene::getFriendsCallback));
    bridge->registerCallback(kShareCallback, kCallbackGroup, this, bridge_selector(KZCloudSampleScene::shareCallback));
    bridge->registerCallback(kInviteCallback, kCallbackGroup, this,
                             bridge_selector(KZCloudSampleScene::inviteCallback));
}

KZCloudSampleScene::~KZCloudSampleScene()
{
    // The callbacks hold this object's address, so they must go before it does. existing() may
    // return null, in which case there is nothing to remove.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

bool KZCloudSampleScene::init()
{
    if (!pf::Layer::init()) return false;

    const float scale = KZDevice::getGLScale();
    const float width = kButtonWidth * scale;
    const float height = kButtonHeight * scale;
    const float gap = kGap * scale;
    const pf::Size window = pf::Director::shared()->getWinSize();

    struct Button {
        const char* title;
        pf::SEL_MenuHandler selector;
    };
    const Button buttons[] = {
        {"Sync", menu_selector(KZCloudSampleScene::sync)},
        {"Reset Cloud", menu_selector(KZCloudSampleScene::resetCloud)},
        {"Force Push", menu_selector(KZCloudSampleScene::forcePush)},
        {"Force Pull", menu_selector(KZCloudSampleScene::forcePull)},
        {"Save Game", menu_selector(KZCloudSampleScene::saveGame)},
        {"Facebook\nLogin", menu_selector(KZCloudSampleScene::facebookLogin)},
        {"Facebook\nLogout", menu_selector(KZCloudSampleScene::facebookLogout)},
        {"Perform Tests", menu_selector(KZCloudSampleScene::performTests)},
        {"Get Friends", menu_selector(KZCloudSampleScene::getFriends)},
        {"Share", menu_selector(KZCloudSampleScene::share)},
        {"Invite", menu_selector(KZCloudSampleScene::invite)},
    };

    pf::Menu* menu = pf::Menu::create();
    menu->setPosition(pf::Point(0.0f, 0.0f));
    addChild(menu);

    // Rows from the top-left corner; a button that would pass the right edge
    // starts the next row.
    float x = gap;
    float top = window.height - gap;
    // Hands out upper left corners. With buttons 100 wide, a gap of 2 and a window of 320, x runs
    // 2, 104, 206; the next would end at 408, so it wraps to 2 one row down. Testing x against gap
    // first keeps a window narrower than one button from skipping the top row.
    auto nextSlot = [&]() {
        if (x > gap && x + width > window.width) {
            x = gap;
            top -= height + gap;
        }
        pf::Point slot(x, top);
        x += width + gap;
        return slot;
    };

    for (const Button& button : buttons) {
        pf::MenuItem* item = pf::MenuItem::create(this, button.selector);
        item->setContentSize(pf::Size(width, height));
        item->setAnchorPoint(pf::Point(0.0f, 1.0f));
        item->setPosition(nextSlot());
        item->addChild(makeBox(button.title, width, height, scale));
        menu->addChild(item);
        // Remembered for refreshLoginButton, which does nothing while this is null.
        if (button.selector == menu_selector(KZCloudSampleScene::facebookLogin)) m_loginButton = item;
    }

    m_statusBox = makeBox("Connection\nstatus", width, height, scale);
    const pf::Point slot = nextSlot();
    // A slot is a top edge, but the box is placed by its lower left corner, hence the height taken
    // off.
    m_statusBox->setPosition(pf::Point(slot.x, slot.y - height));
    addChild(m_statusBox);

    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    centre->addObserver(this, notification_selector(KZCloudSampleScene::networkStatusChanged),
                        KZNetworkManager::kNetworkStatusChangedNotification);
    // Login and logout share one handler, because it asks the connector for the state instead of
    // relying on the event.
    centre->addObserver(this, notification_selector(KZCloudSampleScene::sessionChanged),
                        KZFacebookConnector::kLoginDidSucceedNotification);
    centre->addObserver(this, notification_selector(KZCloudSampleScene::sessionChanged),
                        KZFacebookConnector::kDidLogoutNotification);
    refreshLoginButton();
    return true;
}

void KZCloudSampleScene::onEnter()
{
    pf::Layer::onEnter();
    refreshConnectionStatus();
    // The answer comes back through checkFBStatus, which redraws the login button.
    KZFacebookConnector::sharedConnector()->validateToken(kCheckFBStatusCallback);
    if (m_connector) m_connector->setCanShowConflictPopup(true);
}

// Must be called before any use of m_connector in a button handler; queue() does not check for
// itself.
bool KZCloudSampleScene::hasConnector() const
{
    if (m_connector) return true;
    log("Connector is not available");
    return false;
}

void KZCloudSampleScene::sync(pf::Ref*)
{
    if (!hasConnector()) return;
    m_connector->synchronize(false);
}

void KZCloudSampleScene::resetCloud(pf::Ref*)
{
    hasConnector();
}

void KZCloudSampleScene::forcePush(pf::Ref*)
{
    if (!hasConnector()) return;
    m_connector->doPush();
}

void KZCloudSampleScene::forcePull(pf::Ref*)
{
    hasConnector();
}

void KZCloudSampleScene::saveGame(pf::Ref*)
{
    if (!hasConnector()) return;
    KZCloudUserDataDocument* document = m_connector->getUserDataDocument();
    if (!document) {
        log("KZCloudSampleScene: the connector has no user-data document");
        return;
    }
    // rand() may yield as few as 15 bits, so two results are joined: 1 and 5 give 65541 and the
    // key "k65541". The casts come before the shift so that it cannot overflow a signed int.
    const std::uint32_t number =
        (static_cast<std::uint32_t>(std::rand()) << 16) ^ static_cast<std::uint32_t>(std::rand());
    Json::Value& root = document->getDocument();
    // The document may hold something other than an object, on which adding a member would fail.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& userData = root[KZCloudUserDataDocument::kUserDataKey];
    if (!userData.isObject()) userData = Json::Value(Json::objectValue);
    userData[createWithFormat("k%u", number)] = "key";
    // The plain save also raises the cloud version, so each press makes a new local version.
    document->save();
}

void KZCloudSampleScene::facebookLogin(pf::Ref*)
{
    KZFacebookConnector::sharedConnector()->loginWithUI(true, kFbLoginSuccessCallback, kCheckFBStatusCallback);
}

void KZCloudSampleScene::facebookLogout(pf::Ref*)
{
    KZFacebookConnector::sharedConnector()->logout(kCheckFBStatusCallback);
}

// Wraps one call in a request of its own. The caller must have checked hasConnector().
void KZCloudSampleScene::queue(const KZCloudCall& call, bool saved)
{
    m_connector->addRequestAtEndAndProcessQueue(m_connector->createRequest(call, saved));
}

void KZCloudSampleScene::performTests(pf::Ref*)
{
    if (!hasConnector()) return;
    KZFacebookConnector* facebook = KZFacebookConnector::sharedConnector();
    // Read once, so that the single calls and the batch at the end agree on whether a session is
    // open.
    const bool sessionOpen = facebook->getIsSessionOpen();
    const std::string token = facebook->getAccessToken();

    queue(m_connector->getHistory(), false);
    queue(m_connector->getConfig(), false);
    queue(m_connector->setInbox(kTestUserId, "\"toto\""), true);
    queue(m_connector->getInbox(), false);
    queue(m_connector->deleteInbox(0), false);
    // Needs the session's token, so it is left out when no session is open.
    if (sessionOpen) queue(m_connector->getFriends(token, "[\"maxDistance\"]"), false);
    queue(m_connector->sendFacebookNotification(kTestFacebookId, "Coucou", "push"), true);
    if (sessionOpen) {
        // Built to exercise the call's form only; never sent.
        KZCloudRequest openGraph = m_connector->createRequest(m_connector->sendOpenGraph(token, "", "", "", ""), true);
        (void)openGraph;
    }
    queue(KZCloudCall("toto", Json::Value(Json::objectValue)), false);
    queue(m_connector->getAppleRates(nullptr), false);

    // The batches are members, built on the first press and again only if the connector has
    // changed since.
    if (m_batchesConnector != m_connector) {
        m_batchesConnector = m_connector;
        m_sessionBatch = {m_connector->getConfig(), m_connector->getFriends(token, "[]"), m_connector->getInbox()};
        m_offlineBatch = {m_connector->getConfig(), m_connector->getInbox()};
    }
    // One request carrying several calls: three with a session, two without. That brings a press
    // to ten requests or nine.
    m_connector->addRequestAtEndAndProcessQueue(
        m_connector->createRequest(sessionOpen ? m_sessionBatch : m_offlineBatch, false));
}

void KZCloudSampleScene::getFriends(pf::Ref*)
{
    // Asks Facebook directly, so it works without a cloud connector, unlike the friends call in
    // performTests.
    KZFacebookConnector::sharedConnector()->request("me/friends", std::map<std::string, std::string>(), "GET",
                                                    kGetFriendsCallback);
}

void KZCloudSampleScene::share(pf::Ref*)
{
    KZFacebookConnector::sharedConnector()->share(kTestLink, kTestPicture, "test", "test", kShareCallback);
}

void KZCloudSampleScene::invite(pf::Ref*)
{
    KZFacebookConnector::sharedConnector()->invite("test", "test", kTestFacebookId, kInviteCallback);
}

void KZCloudSampleScene::fbLoginSuccess(pf::Node*, void* data)
{
    log("connected");
    refreshLoginButton();
    releaseReply(data);
}

void KZCloudSampleScene::checkFBStatus(pf::Node*, void* data)
{
    refreshLoginButton();
    releaseReply(data);
}

void KZCloudSampleScene::getFriendsCallback(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    if (reply) {
        // A missing or non-text result gives null here and nothing is logged. The text belongs to
        // the reply, so the release has to wait until after the log.
        if (const auto* result = dynamic_cast<const pf::String*>(reply->objectForKey("result")))
            log("=========== FRIENDS ===========\n%s\n===============================", result->getCString());
    }
    releaseReply(data);
}

void KZCloudSampleScene::shareCallback(pf::Node*, void* data)
{
    // Nothing is read, but the reference still has to be given up.
    releaseReply(data);
}

void KZCloudSampleScene::inviteCallback(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    const auto* success = reply ? dynamic_cast<const pf::Bool*>(reply->objectForKey("success")) : nullptr;
    // Read and nothing more: the sample only shows the answer arrives.
    (void)success;
    releaseReply(data);
}

void KZCloudSampleScene::refreshLoginButton()
{
    // Callbacks are registered before init creates the button, so null is possible.
    if (!m_loginButton) return;
    const bool open = KZFacebookConnector::sharedConnector()->getIsSessionOpen();
    m_loginButton->setEnabled(!open);
    // The colour goes to the box, a child of the button; the label sits one level deeper and is
    // not visited.
    for (pf::Node* child : m_loginButton->getChildren()) {
        if (auto* box = dynamic_cast<pf::LayerColor*>(child))
            box->setColor(open ? kSessionOpenColor : kSessionClosedColor);
    }
}

void KZCloudSampleScene::refreshConnectionStatus()
{
    if (!m_statusBox) return;
    m_statusBox->setColor(KZNetworkManager::getIsConnectedToNetwork() ? kConnectedColor : kDisconnectedColor);
}

void KZCloudSampleScene::networkStatusChanged(pf::Ref*)
{
    refreshConnectionStatus();
}

void KZCloudSampleScene::sessionChanged(pf::Ref*)
{
    refreshLoginButton();
}

} // namespace kz
