#include "RunStage.h"

#include "GameStage.h"

#include "HostAutopilot.h"

#include "Run/BEnvironmentManager.h"
#include "App/BGameManager.h"
#include "Run/BWorld.h"
#include "HUD/HUDDefault.h"
#include "KZPopup.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "core/GameManager.h"
#include "network/KZHTTPClient.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/ModelsLoader.h"

#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace benchgame {

namespace {
// 2026-06-01 12:00 UTC: in the past, so nothing the stage dated expires.
constexpr std::time_t kRunStart = 1780315200;
} // namespace

void waitForTransfers()
{
    kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0);
}

void loadRunnerData()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    // BIM_BENCH_LOG=1 echoes the game's log lines, to see why a run stalls.
    if (std::getenv("BIM_BENCH_LOG")) pf::LogCapture::setEcho(true);
    stage();
    BGameManager::sharedBManager()->setScale(1.0f);
    BEnvironmentManager::initManager();
    vantelo_mzk::ModelsLoader::loadAll();
}

void show(pf::Scene* scene)
{
    // The stage keeps a plain pointer to its scene: it must outlive the swap.
    static bool held = false;
    if (!held) {
        held = true;
        stage().scene()->retain();
    }
    pf::Director::shared()->replaceScene(scene);
    frame();
}

void backToStage()
{
    show(stage().scene());
}

GameLayer* showGameScene(long seed, bool tutorialDone)
{
    loadRunnerData();
    BGameManager::sharedBManager()->setFtuIsCompleted(tutorialDone);
    // The world seeds its draws from the clock as it is made, with the
    // session seed mixed in: both pinned, every run of a seed is the same
    // whatever hour the benchmark runs. The clock runs free again after.
    pf::test::Clock::set(kRunStart);
    pf::test::Rng::setSessionSeed(seed);
    // The last run's world goes first, and no longer the game's: torn down
    // while still the game's, a hero in the plane reaches into his own freed
    // particle list.
    BGameManager* game = BGameManager::sharedBManager();
    if (vantelo_mzk::World* previous = game->getWorld()) {
        previous->retain();
        game->setWorld(nullptr);
        previous->release();
    }
    pf::Scene* scene = GameLayer::scene();
    pf::test::Clock::reset();
    show(scene);
    for (pf::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    return nullptr;
}

HomeLayer* homeOverlay()
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!scene) return nullptr;
    for (pf::Node* child : scene->getChildren())
        if (auto* home = dynamic_cast<HomeLayer*>(child)) return home;
    return nullptr;
}

void closeArrivalPopups()
{
    // Each arrival shows at most one popup; closing it may bring none other.
    for (int i = 0; i < 8; ++i) {
        HomeLayer* home = homeOverlay();
        kz::KZPopup* popup = home ? home->getArrivalPopup() : nullptr;
        if (!popup) return;
        popup->closePopup();
        for (int f = 0; f < 60 && home->getArrivalPopup() == popup; ++f)
            frame();
    }
}

bool playUntilGo(GameLayer* layer)
{
    closeArrivalPopups();
    PF_JNI_RENDERER(nativeTouchesBegin)(nullptr, nullptr, 9, 240.0f, 160.0f);
    PF_JNI_RENDERER(nativeTouchesEnd)(nullptr, nullptr, 9, 240.0f, 160.0f);
    HUDDefault* hud = layer->getDefaultHud();
    for (int i = 0; i < 600; ++i) {
        if (hud && hud->hasSaidGo()) return true;
        frame();
    }
    return false;
}

bool runningOnFoot(GameLayer* layer)
{
    BWorld* world = layer->getWorld();
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    return BGameManager::sharedBManager()->getGameRunning() && player &&
           player->getSpecialState() == vantelo_mzk::GameManager::kSpecialStateOnFoot;
}

namespace {
void collectLabels(pf::Node* node, std::vector<std::string>& texts)
{
    if (auto* label = dynamic_cast<pf::LabelBMFont*>(node)) texts.push_back(label->getString());
    if (auto* label = dynamic_cast<pf::LabelTTF*>(node)) texts.push_back(label->getString());
    for (pf::Node* child : node->getChildren())
        collectLabels(child, texts);
}
} // namespace

std::vector<std::string> labelTexts(pf::Node* root)
{
    std::vector<std::string> texts;
    if (root) collectLabels(root, texts);
    return texts;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Moment momentOf(BWorld* world)
{
    Moment moment;
    if (!world) return moment;
    if (vantelo_mzk::Player* player = world->getPlayer()) moment.hero = player->getPosition();
    pf::Array* bricks = world->getBricks();
    moment.bricks = bricks ? bricks->count() : 0;
    if (moment.bricks) {
        auto* last = static_cast<vantelo_mzk::Brick*>(bricks->objectAtIndex(moment.bricks - 1));
        moment.lastModel = last->getBrickModel();
        moment.lastX = last->getPositionX();
    }
    return moment;
}

std::size_t sameStretch(const std::vector<Moment>& a, const std::vector<Moment>& b)
{
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n].hero.x == b[n].hero.x && a[n].hero.y == b[n].hero.y &&
           a[n].bricks == b[n].bricks && a[n].lastModel == b[n].lastModel && a[n].lastX == b[n].lastX)
        ++n;
    return n;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

double fastest(const std::vector<double>& medians)
{
    return medians.empty() ? 0 : *std::min_element(medians.begin(), medians.end());
}

void settle(int frames, HostAutopilot* player)
{
    for (int i = 0; i < frames; ++i) {
        if (i == frames - 10) waitForTransfers();
        if (player) player->step();
        frame();
    }
}

} // namespace benchgame
