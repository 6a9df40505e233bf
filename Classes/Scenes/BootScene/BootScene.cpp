/*
 * Shows a full-height logo on white while the framework starts, then fades to the loading scene.
 * Entering the scene starts the framework and the per-frame update; the framework's notification
 * runs onFrameworkLoaded(), which sets up the game's services and raises m_isFrameworkLoaded.
 * update() polls that flag together with the elapsed time, so the scene changes only when the
 * setup is done and the logo has had its minimum time.
 */
#include "Scenes/BootScene/BootScene.h"

#include "Services/BCloudConflictPopup.h"
#include "Services/BCloudConnector.h"
#include "Services/BCrashlytics.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Social/GameCenterManager.h"
#include "Economy/InAppManager.h"
#include "Social/InviteFriendsManager.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "Scenes/LoadingScene/LaunchLoadScene.h"
#include "TivGettext.h"
#include "cloud/KZCloudConnector.h"
#include "facebook/KZFacebookConnector.h"
#include "gamecenter/KZGameCenterConnector.h"
#include "initializer/KZInitializer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Application.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/scene/TransitionFade.h"

pf::Scene* BootScene::scene()
{
    pf::Scene* scene = pf::Scene::create();
    if (BootScene* layer = create()) scene->addChild(layer, 0);
    return scene;
}

BootScene* BootScene::create()
{
    BootScene* layer = new BootScene();
    // A layer whose init() fails has not been autoreleased yet, so it is deleted directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BootScene::~BootScene()
{
    // The observer was registered with this layer's address, so it must be gone before the layer
    // is.
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

bool BootScene::init()
{
    if (!pf::Layer::init()) return false;
    m_elapsed = 0.0f;
    m_isFrameworkLoaded = false;
    const pf::Size win = pf::Director::shared()->getWinSize();
    pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("vantelo.plist");
    addChild(pf::LayerColor::create(pf::Color4B(255, 255, 255, 255), win.width, win.height));
    pf::Sprite* logo = pf::Sprite::createWithSpriteFrameName("logo.png");
    if (!logo) {
        kz::log("BootScene: no frame logo.png");
        // A missing logo is no failure: the boot goes on over the plain white layer.
        return true;
    }
    const float height = logo->getContentSize().height;
    // The logo is fitted to the window's height alone: 640 points high in a 320-point window, it
    // gets scale 0.5.
    if (height > 0.0f) logo->setScale(win.height / height);
    logo->setPosition(pf::Point(win.width / 2, win.height / 2));
    addChild(logo);
    return true;
}

void BootScene::onEnterTransitionDidFinish()
{
    pf::Layer::onEnterTransitionDidFinish();
    // Observing comes before initialize(), so a notification posted during that call is not
    // missed.
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(BootScene::onFrameworkLoaded),
                                                  kz::KZInitializer::kFrameworkInitializedNotification);
    kz::KZInitializer::initialize();
    scheduleUpdate();
}

void BootScene::update(float dt)
{
    m_elapsed += dt;
    if (m_isFrameworkLoaded && m_elapsed > kMinimumSeconds) {
        // Unscheduled first, or the next frames could ask for the same scene change again.
        unscheduleUpdate();
        pf::Director::shared()->replaceScene(pf::TransitionFade::create(1.0f, LaunchLoadScene::scene()));
    }
}

// The code must match exactly: "pt" gives "pt_PT", while "ja" or a longer code such as "fr-CA"
// falls back to "en_EN".
const char* BootScene::localeForLanguage(const std::string& code)
{
    static const struct {
        const char* language;
        const char* locale;
    } kLocales[] = {{"fr", "fr_FR"}, {"it", "it_IT"}, {"de", "de_DE"},
                    {"es", "es_ES"}, {"ru", "ru_RU"}, {"pt", "pt_PT"}};
    for (const auto& entry : kLocales)
        if (code == entry.language) return entry.locale;
    return "en_EN";
}

void BootScene::onFrameworkLoaded(pf::Ref*)
{
    // A repeated notification must not set up the services a second time.
    if (m_isFrameworkLoaded) return;
    BCloudConnector::setPlatform(CLOUD_CONNECTOR_PLATFORM);
    kz::KZCloudConnector::setIsLogEnabled(false);
    BCloudConnector* cloud = BCloudConnector::sharedConnector();
    cloud->setUserDataDocument(BGameSaveDocument::sharedDocument());
    cloud->setConflictPopup(BCloudConflictPopup::create());
    cloud->setDelegate(BGameManager::sharedBManager());
    cloud->addRequestBack(cloud->createRequest(cloud->getConfig(), false), true);

    kz::KZGameCenterConnector::setIsLogEnabled(false);
    GameCenterManager::sharedGameCenterManager()->setShowsPlatformCompletionBanner(true);

    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    // The document is loaded before its identifiers are read for the crash reports just below.
    document->load();
    BCrashlytics::setStringForKey(document->getAUID(), "AUID");
    BCrashlytics::setStringForKey(document->getNID(), "NID");
    BCrashlytics::setStringForKey(document->getDevice(), "Device");
    BCrashlytics::setStringForKey(document->getUserName(), "User Name");

    ItemsManager::sharedItemsManager()->init();
    BGameManager::sharedBManager()->load();
    InAppManager::sharedManager()->init();
    InviteFriendsManager::sharedManager()->init();

    TivGettext* gettext = TivGettext::instance();
    gettext->setLocale(localeForLanguage(pf::Application::getCurrentLanguageCode()));
    gettext->setCatalogueName("bimhophop");
    gettext->setCatalogueLocation("trads");

    kz::KZFacebookConnector::sharedConnector()->loginWithUI(false);
    // Raised last, because update() takes it as leave to replace the scene, and all the setup
    // above has to be done by then.
    m_isFrameworkLoaded = true;
}
