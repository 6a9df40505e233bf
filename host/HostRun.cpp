#include "HostRun.h"

#include "HostApplication.h"
#include "HostAutopilot.h"
#include "HostContent.h"
#include "HostGameLayer.h"
#include "HostGameManager.h"
#include "HostHud.h"
#include "HostLoader.h"
#include "HostOptions.h"
#include "HostRunMonitor.h"
#include "HostStatusLine.h"
#include "HostWorld.h"

#include "core/GameManager.h"
#include "player/Player.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/jni/JniHelper.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <thread>

using vantelo_mzk::GameManager;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void renderFrame()
{
    Java_org_bimhophop_engine_EngineRenderer_nativeRender(nullptr, nullptr);
}

std::string stateText(GameManager* game, vantelo_mzk::Player* player, HostHud* hud)
{
    if (hud && hud->isCountingDown()) return "countdown " + std::to_string(hud->getCountdownNumber());
    if (game && !game->getGameRunning() && !hud->hasSaidGo()) return "waiting";
    std::string text;
    switch (game ? game->getSpecialState() : GameManager::kSpecialStateOnFoot) {
    case GameManager::kSpecialStateOnFoot:
        text = "on foot";
        break;
    case GameManager::kSpecialStateCar:
        text = "car";
        break;
    case GameManager::kSpecialStatePlane:
        text = "plane";
        break;
    case GameManager::kSpecialStateSubmarine:
        text = "submarine";
        break;
    case GameManager::kSpecialStateCatched:
        text = "caught";
        break;
    case GameManager::kSpecialStateEnded:
        text = "dead";
        break;
    case GameManager::kSpecialStateMushroom:
        text = "mushroom";
        break;
    default:
        text = "vehicle";
        break;
    }
    if (player && player->isUber()) text += ", super";
    return text;
}

} // namespace

HostRun::HostRun(const HostOptions& options, std::ostream& out, std::ostream& err, bool outIsTerminal)
    : m_options(options), m_out(out), m_err(err), m_terminal(outIsTerminal)
{
}

int HostRun::run()
{
    m_seed = m_options.seedGiven ? m_options.seed : static_cast<long>(pf::sys::time(nullptr));
    HostContent content(m_options);
    std::string error;
    if (!content.check(error)) {
        m_err << "bimhost: " << error << std::endl;
        return kExitContent;
    }
    HostStatusLine status(m_out, m_terminal && !m_options.quiet, m_options.quiet);

    // Start the library as the phone app does: library load, then the first surface.
    const std::vector<std::string> searchPaths = {content.getAssetsDir(), content.getContentDir(),
                                                  std::string(BIM_BINARY_DIR) + "/content"};
    HostApplication* application = nullptr;
    pf::JniHelper::setApplicationFactory([&application, searchPaths] {
        application = new HostApplication(searchPaths);
        return application;
    });
    JNI_OnLoad(nullptr, nullptr);
    Java_org_bimhophop_engine_EngineRenderer_nativeInit(nullptr, nullptr, m_options.windowWidth,
                                                        m_options.windowHeight);
    if (!application || !application->hasLaunched() || !HostGameManager::shared()) {
        m_err << "bimhost: the application did not start" << std::endl;
        return kExitContent;
    }

    // Loading: the worker fills the managers while frames go on.
    const auto loadStart = Clock::now();
    HostLoader loader(content.expectedLoadUnits());
    loader.start();
    while (!loader.isDone()) {
        renderFrame();
        status.loading(loader.getFraction(), loader.getProgress(), loader.getExpectedUnits());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    status.loadingDone(loader.getProgress(), secondsSince(loadStart));
    // The checked reader stays installed: dropped, a later read would go to
    // storage by name and could find another data_01 than the one given.

    // The game scene: the layer builds the run once it is on screen.
    pf::Scene* scene = pf::Scene::create();
    HostGameLayer* layer = HostGameLayer::create();
    scene->addChild(layer);
    pf::Director::shared()->replaceScene(scene);
    renderFrame();
    if (!layer->buildRun(m_seed)) {
        m_err << "bimhost: the run could not be built" << std::endl;
        return kExitContent;
    }

    HostAutopilot autopilot(static_cast<float>(m_options.windowWidth), static_cast<float>(m_options.windowHeight));
    HostRunMonitor monitor;
    layer->getWorld()->setTickObserver([&monitor] { monitor.poll(); });
    HostGameManager* game = HostGameManager::shared();
    const double interval = pf::Director::shared()->getAnimationInterval();
    const long frameLimit = static_cast<long>(std::ceil(m_options.seconds / interval));
    const auto runStart = Clock::now();
    long frame = 0;
    HostStatusLine::Snapshot snapshot;
    auto takeSnapshot = [&] {
        vantelo_mzk::Player* player = layer->getWorld() ? layer->getWorld()->getPlayer() : nullptr;
        snapshot.distance = game->getDistance();
        snapshot.coins = game->getCurrentCoinCount();
        snapshot.bones = game->getBoneCount();
        snapshot.sausages = game->getCurrentSausageCount();
        snapshot.environment = monitor.getCurrentEnvironment();
        snapshot.state = stateText(game, player, layer->getHud());
        snapshot.ticks = layer->getWorld() ? layer->getWorld()->getTicks() : 0;
        snapshot.simulatedSeconds = static_cast<double>(frame) * interval;
    };

    for (; frame < frameLimit && !layer->hasEnded(); ++frame) {
        if (frame == kFramesBeforePlay) layer->getHud()->pressPlay();
        autopilot.step();
        renderFrame();
        if (m_options.realtime) {
            std::this_thread::sleep_until(runStart + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>((frame + 1) * interval)));
        }
        takeSnapshot();
        status.update(snapshot);
    }
    autopilot.releaseAll();
    const double realSeconds = secondsSince(runStart);
    takeSnapshot();

    HostStatusLine::Summary summary;
    summary.last = snapshot;
    summary.endReason = layer->hasEnded() ? layer->getEndReason() : "time limit";
    summary.coinsPicked = game->getCoinsPicked();
    summary.bonesPicked = game->getBonesPicked();
    summary.sausagesPicked = game->getSausagesPicked();
    summary.starsPicked = game->getStarsPicked();
    summary.boxesPicked = game->getBoxesPicked();
    summary.itemsPicked = game->getItemsPicked();
    summary.jumps = autopilot.getJumps();
    summary.slides = autopilot.getSlides();
    summary.swipes = autopilot.getSwipes();
    summary.realSeconds = realSeconds;
    summary.seed = m_seed;
    status.summary(summary, monitor);

    m_distance = snapshot.distance;
    m_ticks = snapshot.ticks;
    layer->getWorld()->setTickObserver(nullptr);
    layer->endRun();
    // What the last touches and posts left for the next frame's drain.
    pf::AutoreleasePool::shared().drain();
    return kExitOk;
}
