/*
 * Builds the splash screen, starts the model loading on a detached thread and reports its end from
 * the main thread. The worker touches the layer only through the listener callback, which sets an
 * atomic flag. update polls that flag every frame along with the progress count, then removes the
 * listener and posts the notification once. A separate static counter tells others whether a
 * worker is still running, whatever has become of the layer.
 */
#include "Scenes/LoadingScene/LaunchLoadScene.h"

#include "App/GameApplication.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "Scenes/LoadingScene/ProgressBar.h"
#include "device/KZDevice.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Application.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"

#include <cstdio>
#include <thread>

namespace {

const pf::Color3B kTextColour(102, 38, 9);

} // namespace

pf::Scene* LaunchLoadScene::scene()
{
    pf::Scene* scene = pf::Scene::create();
    // If the layer can't be built, the caller still gets a scene, only an empty one.
    if (LaunchLoadScene* layer = create()) scene->addChild(layer, 0);
    return scene;
}

LaunchLoadScene* LaunchLoadScene::create()
{
    LaunchLoadScene* layer = new LaunchLoadScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LaunchLoadScene::~LaunchLoadScene()
{
    // update may have removed the listener already, and the flag tells the two cases apart.
    if (m_isRegistered) vantelo_mzk::ModelsLoader::removeListener(this);
}

bool LaunchLoadScene::init()
{
    if (!pf::Layer::init()) return false;
    const float g = kz::KZDevice::getGLScale();
    const pf::Size win = pf::Director::shared()->getWinSize();

    pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("splash.plist");
    pf::Point backPosition(win.width / 2, win.height / 2);
    float k = 1.0f;
    if (pf::Sprite* back = pf::Sprite::createWithSpriteFrameName("splash-back.png")) {
        const float height = back->getContentSize().height;
        // The artwork is scaled to fill the window's height: a frame 320 high in a window of 640
        // gives 2. The title uses the same factor, which stays 1 without a background.
        if (height > 0.0f) k = win.height / height;
        back->setScale(k);
        back->setPosition(backPosition);
        addChild(back);
    } else {
        kz::log("LaunchLoadScene: no frame splash-back.png");
    }
    const std::string language = pf::Application::getCurrentLanguageCode();
    const char* titleName = language == "fr"   ? "splash-title-fr.png"
                            : language == "de" ? "splash-title-de.png"
                                               : "splash-title-en.png";
    if (pf::Sprite* title = pf::Sprite::createWithSpriteFrameName(titleName)) {
        title->setScale(k);
        title->setPosition(pf::Point(backPosition.x - 130 * g, backPosition.y + 70 * g));
        addChild(title);
    } else {
        kz::log("LaunchLoadScene: no frame %s", titleName);
    }

    m_progressBar = ProgressBar::create();
    m_progressBar->initWithSize(pf::Size(180 * g, 6 * g), 2 * g);
    m_progressBar->setPosition(pf::Point(win.width / 2, 32 * g));
    addChild(m_progressBar);

    m_percentLabel = pf::LabelTTF::create("0%", "Verdana", 13);
    m_percentLabel->setColor(kTextColour);
    m_percentLabel->setScale(g);
    m_percentLabel->setPosition(pf::Point(win.width / 2, m_progressBar->getPosition().y + 15 * g));
    addChild(m_percentLabel);

    pf::sys::srand48(static_cast<long>(pf::sys::time(nullptr)));
    // Starting at 4, beyond the 3 second limit, makes the first update show a text at once.
    m_funTimer = 4.0f;
    m_funTexts.clear();
    for (int i = 0; i < kFunTextCount; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "LOADING_TEXT%d", i);
        m_funTexts.push_back(std::string(" ") + kz::getTranslation(key)->text);
    }

    m_funLabel = pf::LabelTTF::create("", "data/fonts/KomikaAxisUniversal.ttf", 9);
    m_funLabel->setColor(kTextColour);
    m_funLabel->setScale(g);
    m_funLabel->setPosition(pf::Point(win.width / 2, m_progressBar->getPosition().y - 16 * g));
    addChild(m_funLabel);

    scheduleUpdate();
    m_isLoadComplete.store(false, std::memory_order_relaxed);
    vantelo_mzk::ModelsLoader::nbFileToLoad = kNbFileToLoad;
    vantelo_mzk::ModelsLoader::addListener(this);
    m_isRegistered = true;
    // Counted before the thread exists, so that no reader can see 0 between its creation and its
    // first instruction.
    s_loadsInFlight.fetch_add(1, std::memory_order_acq_rel);
    // The lambda captures nothing, so the detached thread holds no pointer to this layer of its
    // own.
    std::thread([] {
        vantelo_mzk::ModelsLoader::loadAll();
        s_loadsInFlight.fetch_sub(1, std::memory_order_acq_rel);
    }).detach();

    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendView("app/loading_start");
    return true;
}

std::atomic<int> LaunchLoadScene::s_loadsInFlight{0};

int LaunchLoadScene::getLoadsInFlight()
{
    return s_loadsInFlight.load(std::memory_order_acquire);
}

void LaunchLoadScene::ModelsLoader_loadCompleteCallback()
{
    // Only the flag is set here, with no node touched. The release store pairs with the acquire
    // load in update, which makes the loaded data visible there.
    m_isLoadComplete.store(true, std::memory_order_release);
}

void LaunchLoadScene::update(float dt)
{
    // With 525 files done of 1050 the fraction is 0.5 and the label reads 50%.
    const float fraction = static_cast<float>(vantelo_mzk::ModelsLoader::getProgress()) / kNbFileToLoad;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.f%%", fraction * 100);
    m_percentLabel->setString(percent);
    m_progressBar->setProgress(fraction);
    updateFunLabel(dt);
    // m_isPosted keeps later frames from posting again while the scene is still up.
    if (m_isPosted || !m_isLoadComplete.load(std::memory_order_acquire)) return;
    // Seen complete: the worker is past its last use of the listener list.
    m_isPosted = true;
    vantelo_mzk::ModelsLoader::removeListener(this);
    m_isRegistered = false;
    pf::NotificationCenter::shared()->postNotification(GameApplication::kOnGameLoadedNotification);
}

void LaunchLoadScene::updateFunLabel(float dt)
{
    m_funTimer += dt;
    if (m_funTimer < kFunTextSeconds) return;
    m_funTimer = 0.0f;
    if (m_funTexts.empty()) return;
    const std::size_t index = static_cast<std::size_t>(pf::sys::lrand48()) % m_funTexts.size();
    m_funLabel->setString(m_funTexts[index]);
    // A text is removed once shown, so none comes back. When the list is empty the last one stays
    // on the label.
    m_funTexts.erase(m_funTexts.begin() + static_cast<std::ptrdiff_t>(index));
}
