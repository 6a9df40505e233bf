/*
 * Drives a single run of the game from its options to the printed summary, or hands over to
 * HostSampleRun when a sample scene is named. start() brings the library up, loads the content and
 * builds the run; frame() then plays one frame per call; finish() prints the totals and takes the
 * run apart. They must be called in that order, since frame() and finish() use the layer,
 * autopilot and status line that start() makes. m_frame is the run's clock: the press on play, the
 * time limit, the pacing and the status line are reckoned from it.
 */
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
#include "HostSampleRun.h"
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

// The steady clock never goes back, so a change of the system time does not upset the result.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void renderFrame()
{
    Java_org_bimhophop_engine_EngineRenderer_nativeRender(nullptr, nullptr);
}

// The countdown comes first, then the wait for the go; only after that does the special state
// decide. A null game counts as on foot, and a special state without a case of its own reads as
// "vehicle".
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
    // Added to whichever state was chosen, as in "car, super".
    if (player && player->isUber()) text += ", super";
    return text;
}

} // namespace

// Options and streams are kept by reference, so they must outlive this object.
HostRun::HostRun(const HostOptions& options, std::ostream& out, std::ostream& err, bool outIsTerminal)
    : m_options(options), m_out(out), m_err(err), m_terminal(outIsTerminal)
{
}

// Defined here because the header only declares HostAutopilot, and unique_ptr needs the full type
// to delete it.
HostRun::~HostRun() = default;

int HostRun::run()
{
    // A sample session has an application and a frame loop of its own, so start() is skipped and
    // getLayer() stays null.
    if (!m_options.scene.empty()) return HostSampleRun(m_options, m_out, m_err).run();
    if (!start()) return m_exitStatus;
    while (frame()) {
    }
    return finish();
}

bool HostRun::start()
{
    // Without a given seed the time in seconds serves, so two runs started within the same second
    // share one.
    m_seed = m_options.seedGiven ? m_options.seed : static_cast<long>(pf::sys::time(nullptr));
    HostContent content(m_options);
    std::string error;
    // Checked before the library is touched, so a failure here leaves nothing to take down.
    if (!content.check(error)) {
        m_err << "bimhost: " << error << std::endl;
        m_exitStatus = kExitContent;
        return false;
    }
    m_status = std::make_unique<HostStatusLine>(m_out, m_terminal && !m_options.quiet, m_options.quiet);

    // Start the library as the phone app does: library load, then the first surface.
    const std::vector<std::string> searchPaths = {content.getAssetsDir(), content.getContentDir(),
                                                  std::string(BIM_BINARY_DIR) + "/content"};
    // Filled in by the factory when the library asks for its application; if it is still null
    // after nativeInit, the start failed.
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
        m_exitStatus = kExitContent;
        return false;
    }

    // Loading: the worker fills the managers while frames go on.
    const auto loadStart = Clock::now();
    HostLoader loader(content.expectedLoadUnits());
    loader.start();
    // Frames are rendered on this thread while the loader works; the short sleep keeps the loop
    // from spinning at full speed.
    while (!loader.isDone()) {
        renderFrame();
        m_status->loading(loader.getFraction(), loader.getProgress(), loader.getExpectedUnits());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_status->loadingDone(loader.getProgress(), secondsSince(loadStart));
    // The checked reader stays installed: dropped, a later read would go to
    // storage by name and could find another data_01 than the one given.

    // The game scene: the layer builds the run once it is on screen.
    pf::Scene* scene = pf::Scene::create();
    m_layer = HostGameLayer::create();
    scene->addChild(m_layer);
    pf::Director::shared()->replaceScene(scene);
    // One frame between the swap and buildRun(), so that the scene is running by then.
    renderFrame();
    if (!m_layer->buildRun(m_seed)) {
        m_err << "bimhost: the run could not be built" << std::endl;
        m_exitStatus = kExitContent;
        return false;
    }

    m_autopilot = std::make_unique<HostAutopilot>(static_cast<float>(m_options.windowWidth),
                                                  static_cast<float>(m_options.windowHeight));
    // The observer captures this, so finish() has to take it off before this object goes.
    m_layer->getWorld()->setTickObserver([this] { m_monitor.poll(); });
    m_interval = pf::Director::shared()->getAnimationInterval();
    // Rounded up, so a part of a frame still gets a whole one: 1.1 s at an interval of 0.25 s is
    // 4.4, which gives 5 frames.
    m_frameLimit = static_cast<long>(std::ceil(m_options.seconds / m_interval));
    m_runStart = Clock::now();
    m_frame = 0;
    m_status->begin(m_layer->getWorld()->getTicks());
    return true;
}

void HostRun::takeSnapshot()
{
    HostGameManager* game = HostGameManager::shared();
    vantelo_mzk::Player* player = m_layer->getWorld() ? m_layer->getWorld()->getPlayer() : nullptr;
    m_snapshot.distance = game->getDistance();
    m_snapshot.coins = game->getCurrentCoinCount();
    m_snapshot.bones = game->getBoneCount();
    m_snapshot.sausages = game->getCurrentSausageCount();
    m_snapshot.environment = m_monitor.getCurrentEnvironment();
    m_snapshot.state = stateText(game, player, m_layer->getHud());
    m_snapshot.ticks = m_layer->getWorld() ? m_layer->getWorld()->getTicks() : 0;
    m_snapshot.simulatedSeconds = static_cast<double>(m_frame) * m_interval;
}

bool HostRun::frame()
{
    if (m_frame >= m_frameLimit || m_layer->hasEnded()) return false;
    // m_frame counts from 0, so with 30 frames before play the press comes just ahead of the 31st,
    // which already carries it.
    if (m_frame == kFramesBeforePlay) m_layer->getHud()->pressPlay();
    m_autopilot->step();
    renderFrame();
    // The deadline is reckoned from the start of the run, not from the last frame, so small delays
    // do not add up. After a late frame the deadline may have passed already, and the sleep
    // returns at once until the run has caught up.
    if (m_options.realtime) {
        std::this_thread::sleep_until(m_runStart + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>((m_frame + 1) * m_interval)));
    }
    // The snapshot is gathered only when the line is due, and m_frame still has the number of the
    // frame just rendered.
    if (m_status->due(static_cast<double>(m_frame) * m_interval)) {
        takeSnapshot();
        m_status->update(m_snapshot);
    }
    ++m_frame;
    return true;
}

int HostRun::finish()
{
    m_autopilot->releaseAll();
    // Read before the summary is put together, so that printing it does not count as playing time.
    const double realSeconds = secondsSince(m_runStart);
    takeSnapshot();

    HostGameManager* game = HostGameManager::shared();
    HostStatusLine::Summary summary;
    summary.last = m_snapshot;
    summary.endReason = m_layer->hasEnded() ? m_layer->getEndReason() : "time limit";
    summary.coinsPicked = game->getCoinsPicked();
    summary.bonesPicked = game->getBonesPicked();
    summary.sausagesPicked = game->getSausagesPicked();
    summary.starsPicked = game->getStarsPicked();
    summary.boxesPicked = game->getBoxesPicked();
    summary.itemsPicked = game->getItemsPicked();
    summary.jumps = m_autopilot->getJumps();
    summary.slides = m_autopilot->getSlides();
    summary.swipes = m_autopilot->getSwipes();
    summary.realSeconds = realSeconds;
    summary.seed = m_seed;
    m_status->summary(summary, m_monitor);

    // Copied out for getDistance() and getTicks(), which give 0 until here.
    m_distance = m_snapshot.distance;
    m_ticks = m_snapshot.ticks;
    // Taken off before endRun(), so the monitor is not polled while the run is taken down.
    m_layer->getWorld()->setTickObserver(nullptr);
    m_layer->endRun();
    // What the last touches and posts left for the next frame's drain.
    pf::AutoreleasePool::shared().drain();
    return kExitOk;
}
