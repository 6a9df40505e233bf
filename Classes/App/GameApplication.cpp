/*
 * Brings the game up on Android and follows it through its life as an application. Launch sets up
 * the view, the scale and the asset folders, subscribes to two notifications and shows the boot
 * scene. The work on the managers, the save document and the analytics waits for the game-loaded
 * notification, whose handler also replaces the boot scene with the first real one. The other
 * notification, sent when a game ends, leads to the results scene. Going to the background pauses
 * drawing, sound and a running game, and retries an unfinished save; coming back resumes drawing
 * and sound.
 */
#include "App/GameApplication.h"

#include "Services/BCloudConnector.h"
#include "Run/BEnvironmentManager.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/BSoundManager.h"
#include "Progression/BimMissionManager.h"
#include "App/BuildSettings.h"
#include "Services/ChartboostManager.h"
#include "Economy/CrmManager.h"
#include "Progression/DailyChallengeManager.h"
#include "FileDecrypt.h"
#include "Progression/FtuManager.h"
#include "Social/GameCenterManager.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "KZFormat.h"
#include "Economy/ListenerManager.h"
#include "core/Engine.h"
#include "Progression/NotificationManager.h"
#include "Economy/PushItemManager.h"
#include "Scenes/BootScene/BootScene.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "Scenes/TrailerScene/TrailerScene.h"
#include "Social/UsersManager.h"
#include "billing/KZBillingManager.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "facebook/KZFacebookConnector.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "install/KZInstallTracker.h"
#include "networkstatus/KZNetworkManager.h"
#include "tapjoy/KZTapJoyManager.h"
#include "vungle/KZVungleManager.h"
#include "pf/designer/LayoutReader.h"
#include "pf/events/NotificationCenter.h"
#include "pf/jni/JniHelper.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/TransitionFade.h"

#include <cstdio>

namespace {

// Registered on load so the first surface finds the game's application.
struct PlatformRegistration {
    // Runs while static objects are being constructed, an order C++ leaves open between source
    // files, so what it calls must not rely on another file's statics.
    PlatformRegistration() { GameApplication::registerWithPlatform(); }
} s_platformRegistration;

std::string formatInt(int value)
{
    // The longest 32-bit value, "-2147483648", takes 11 characters and the terminator, so 16 bytes
    // are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

} // namespace

GameApplication* GameApplication::s_instance = nullptr;

GameApplication::GameApplication()
{
    s_instance = this;
}

GameApplication::~GameApplication()
{
    // The constructor lets the newest instance take over s_instance, so an older one destroyed
    // later must leave the newer pointer alone.
    if (s_instance == this) s_instance = nullptr;
    // The subscriptions made at launch name this object as their target and must not outlive it.
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void GameApplication::registerWithPlatform()
{
    // Nothing is constructed here: each call of the factory makes a new application, whose
    // constructor then sets s_instance.
    pf::JniHelper::setApplicationFactory([]() -> pf::Application* { return new GameApplication(); });
}

// Gives the smaller of the width and height ratios, so the whole design area fits in the frame.
// With a design of 960 by 640, for example, a 1920 by 1080 frame is wider in shape (1.78 against
// 1.5) and gets 1080 / 640 = 1.6875 rather than 2. A frame height of 0 skips the division and
// falls back to the width ratio.
float GameApplication::scaleForFrame(float frameWidth, float frameHeight)
{
    if (frameHeight > 0.0f && frameWidth / frameHeight > kDesignWidth / kDesignHeight) return frameHeight / kDesignHeight;
    return frameWidth / kDesignWidth;
}

// Tier 1 gets the small resources and any other value the large ones. The tier's folders are
// listed ahead of the common ones, and the "data" root comes last, so the list runs from the most
// specific folder to the most general.
std::vector<std::string> GameApplication::searchPathsForTier(int tier)
{
    std::vector<std::string> paths;
    if (tier == 1) {
        paths = {"data/ld", "data/ui/resources-small", "data/ui/eventLayer/resources-small",
                 "data/ui/friendsBeaten/resources-small", "data/ui/popupcloud/resources-small"};
    } else {
        paths = {"data/hd", "data/ui/resources-large", "data/ui/eventLayer/resources-large",
                 "data/ui/friendsBeaten/resources-large", "data/ui/popupcloud/resources-large"};
    }
    for (const char* path : {"data/ui/cells", "data/ui/friendsBeaten", "data/ui/popup", "data/ui/popupcloud", "data/ui",
                             "data/sounds/music", "data/sounds/fx", "data/skeletons", "data"})
        paths.push_back(path);
    return paths;
}

bool GameApplication::applicationDidFinishLaunching()
{
    pf::Director* director = pf::Director::shared();
    pf::GLView* view = pf::GLView::shared();
    director->setOpenGLView(view);
    const pf::Size frame = view->getFrameSize();
    director->setProjection(pf::kDirectorProjection2D);

    // The game state exists before its first use: the engine's accessor never creates one.
    BGameManager* game = BGameManager::sharedBManager();
    game->setBaseResolution(pf::Size(kDesignWidth, kDesignHeight));
    game->setScale(scaleForFrame(frame.width, frame.height));
    // Reads the scale back from the game manager, so it has to follow setScale.
    pf::LayoutReader::setResolutionScale(game->getScale());

    // The base resolution and both thresholds go in before initialize(), and the tier is read only
    // after it.
    kz::KZDevice::setBaseResolutionForGLScale(pf::Size(kDesignWidth, kDesignHeight));
    kz::KZDevice::setLDAssetsResolutionThreshold(1.5f);
    kz::KZDevice::setHDAssetsResolutionThreshold(3.0f);
    kz::KZDevice::sharedDevice()->initialize();
    const int tier = kz::KZDevice::getAssetsResolution();
    // Must agree with searchPathsForTier: tier 1 pairs the small images with a factor of 1, every
    // other tier the large images with 2. Changing one without the other would draw images at the
    // wrong size.
    director->setContentScaleFactor(tier == 1 ? 1.0f : 2.0f);
    pf::FileUtils::shared()->setSearchPaths(searchPathsForTier(tier));

    director->setDisplayStats(false);
    kz::KZInstallTracker::setIsLogEnabled(false);
    kz::KZInsightsConnector::setIsLogEnabled(false);
    if (kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector())
        insights->setApplicationId(BIM_INSIGHTS_APPLICATION_ID);

    game->setFramesPerSecond(60.0f);

    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(GameApplication::gameEnd),
                        vantelo_mzk::GameManager::kGameEndedNotification);
    // Subscribed before the boot scene is run, so a notification posted during loading finds its
    // handler.
    center->addObserver(this, notification_selector(GameApplication::onGameLoaded), kOnGameLoadedNotification);

    ChartboostManager::sharedManager()->init();
    ChartboostManager::sharedManager()->cacheInterstitial();

    director->runWithScene(pf::TransitionFade::create(1.0f, BootScene::scene()));

    BEnvironmentManager::initManager();
    return true;
}

// Meant to run once per launch, as it registers listeners and counts a use of the app.
void GameApplication::onGameLoaded(pf::Ref*)
{
    CrmManager::getInstance()->init();
    DailyChallengeManager::sharedDailyChallengeManager()->updateData();
    vantelo_mzk::FileDecrypt::clearInstances();
    // Done before showFirstScene(), so the saved volumes are in force when the first scene after
    // the boot scene is made.
    BSoundManager::sharedSoundManager()->init();

    BimMissionManager* missions = BimMissionManager::getInstance();
    // The missions are loaded first, since the objective update and the check that follow work on
    // them.
    missions->load();
    missions->updateAllObjectives();
    missions->checkMissions();

    NotificationManager::getInstance()->shouldScheduleNotification();

    showFirstScene();

    BimRate* rate = BimRate::getInstance();
    rate->setAppStoreID(BIM_APP_STORE_ID);
    rate->setAppPackageName(BIM_APP_PACKAGE_NAME);
    rate->setDaysUntilPrompt(0.0f);
    rate->setEventsUntilPrompt(8);
    rate->setUsesUntilPrompt(5);
    rate->load();
    // Counted last, once the thresholds are set and load() has run.
    rate->incUsesCount();

    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    BGameManager* game = BGameManager::sharedBManager();
    kz::KZFacebookConnector* facebook = kz::KZFacebookConnector::sharedConnector();
    const bool facebookOpen = facebook->getIsSessionOpen();
    kz::KZGoogleAnalyticsTracker* tracker = kz::KZGoogleAnalyticsTracker::sharedTracker();
    tracker->setCustomDimension(1, document->getCohorteId().c_str());
    tracker->setCustomDimension(2, facebookOpen ? "fb_on" : "fb_off");
    // Kept in a variable because two dimensions use it; the temporaries in the other calls live
    // until their statement ends, long enough for c_str().
    const std::string level = formatInt(game->getLevel());
    tracker->setCustomDimension(3, level.c_str());
    tracker->setCustomDimension(4, level.c_str());
    tracker->setCustomDimension(5, formatInt(game->getSessionCount()).c_str());
    tracker->setCustomDimension(7, formatInt(game->getDayCountSinceFirstTimeSave()).c_str());
    // Sent after the dimensions are set, so that the view can carry them.
    tracker->sendView("app/loading_end");

    PushItemManager::sharedPushItemManager()->load();
    if (FtuManager* ftu = FtuManager::getActiveManager()) ftu->loadText();

    BCloudConnector* cloud = BCloudConnector::sharedConnector();
    // Stays null without a cloud connector; the code below either tests it or hands it on as it
    // is.
    kz::KZCloudUserDataDocument* userDocument = cloud ? cloud->getUserDataDocument() : nullptr;
    // A reference into the document's own tree, so the assignments below change the save data
    // directly, ahead of game->save().
    Json::Value& userData = document->getDocument()[kz::KZCloudUserDataDocument::kUserDataKey];
    // Both fields are emptied first, so a closed session leaves no name or id from an earlier
    // login. With an open session but no user document, only the id is filled in.
    userData["leaderboardName"] = "";
    userData["leaderboardFbID"] = "";
    if (facebookOpen) {
        if (userDocument) userData["leaderboardName"] = userDocument->getUserName();
        userData["leaderboardFbID"] = facebook->getFacebookId();
    }

    GameCenterManager* achievements = GameCenterManager::sharedGameCenterManager();
    achievements->setCloudUserDocument(userDocument);
    achievements->fetchGameSaveDocument();
    achievements->login();

    kz::KZVungleManager::shareManager()->startWithPubAppID(VUNGLE_APP_ID);
    kz::KZVungleManager::shareManager()->addListener(ListenerManager::sharedListenerManager());
    kz::KZTapJoyManager::sharedManager()->addListener(ListenerManager::sharedListenerManager());

    game->save();
    UsersManager::sharedManager()->refreshWorld(false);

    sendConnectionInsightEvent();
    // Cleared after the event above, so returning to the foreground during loading does not send
    // connection events of its own.
    m_isLaunching = false;
}

void GameApplication::showFirstScene()
{
    // The trailer comes up at each launch until the save document records it as seen; this method
    // does not set that mark.
    if (BGameSaveDocument::sharedDocument()->getHasSeenTrailer()) {
        pf::Director::shared()->replaceScene(GameLayer::scene());
    } else {
        pf::Director::shared()->replaceScene(TrailerScene::scene());
    }
}

void GameApplication::gameEnd(pf::Ref*)
{
    pf::Director::shared()->replaceScene(ResultsScene::create());
}

// Sends up to three events: the connection, the social link by auid, and the Facebook link only
// when there is an id. Without an analytics connector it logs and sends none.
void GameApplication::sendConnectionInsightEvent()
{
    kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector();
    if (!insights) {
        kz::log("GameApplication: no analytics connector for the connection events");
        return;
    }
    const pf::Size frame = pf::GLView::shared()->getFrameSize();
    // Two 32-bit numbers, the "x" and the terminator need at most 24 characters; a 1920 by 1080
    // frame gives "1920x1080".
    char screen[32];
    std::snprintf(screen, sizeof screen, "%dx%d", static_cast<int>(frame.width), static_cast<int>(frame.height));
    insights->addEvent(kz::KZInsightsEventFactory::createConnectionEvent(
        "app", "android", "android", screen, kz::KZNetworkManager::getIsConnectedToNetworkViaWIFI() ? "wifi" : "other",
        "", kz::KZDevice::getAppVersion()));

    BCloudConnector* cloud = BCloudConnector::sharedConnector();
    kz::KZCloudUserDataDocument* userDocument = cloud ? cloud->getUserDataDocument() : nullptr;
    const std::string auid = userDocument ? userDocument->getAUID() : std::string();
    insights->addEvent(kz::KZInsightsEventFactory::createSocialConnectionEvent(
        auid, kz::KZInsightEventFactorySocialConnectionTypeVantelo));
    const std::string& facebookId = kz::KZFacebookConnector::sharedConnector()->getFacebookId();
    if (!facebookId.empty())
        insights->addEvent(kz::KZInsightsEventFactory::createSocialConnectionEvent(
            facebookId, kz::KZInsightEventFactorySocialConnectionTypeFacebook));
}

void GameApplication::applicationDidEnterBackground()
{
    pf::Director* director = pf::Director::shared();
    director->stopAnimation();
    director->pause();
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    sound->pauseBackgroundMusic();
    sound->pauseEffects();

    BGameManager* game = BGameManager::sharedBManager();
    // Only a running game that is not yet paused gets the menu, so going to the background from
    // the pause menu does not stack a second one. The return to the foreground does not undo this
    // pause, so the player comes back to the menu.
    if (game->getGameRunning() && game->getEngine() && !game->getEngine()->getPause()) {
        game->pauseHandler(false);
        if (pf::Scene* scene = director->getRunningScene()) {
            if (PauseMenu* menu = PauseMenu::createPauseMenu(scene)) scene->addChild(menu);
        }
    }
    // The phone may end the app from here: a save whose write failed gets
    // one more try (the tree in memory still holds it).
    kz::KZCloudConnector* cloud = kz::KZCloudConnector::getActiveConnector();
    kz::KZCloudUserDataDocument* document = cloud ? cloud->getUserDataDocument() : nullptr;
    // Falls back to the game's own save document when the connector or its document is absent;
    // this too may be null, hence the test below.
    if (!document) document = BGameSaveDocument::madeDocument();
    // save() is reached only when a write is pending, so an ordinary switch to the background
    // writes nothing here.
    if (document && document->getIsWritePending() && !document->save())
        kz::log("GameApplication: the progress is still not written; the next save tries again");
}

void GameApplication::applicationWillEnterForeground()
{
    pf::Director* director = pf::Director::shared();
    director->resume();
    director->startAnimation();
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    sound->resumeBackgroundMusic();
    sound->resumeEffects();
    if (BimRate::getInstance()->getIsLoading()) BimRate::getInstance()->incUsesCount();
    kz::KZBillingManager::sharedManager()->getProductsInformations();
    if (!m_isLaunching) sendConnectionInsightEvent();
}
