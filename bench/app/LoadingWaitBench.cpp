// The wait a player sees on the loading scene: from the scene's start to its
// game-loaded post, a frame every millisecond while the worker loads the
// sample container, next to a bare ModelsLoader::loadAll of the same
// container measured in the same iteration. Target: the wait is at most
// 1.2 times the bare load (the ratio counter and label).

#include "App/GameApplication.h"
#include "Scenes/LoadingScene/LaunchLoadScene.h"
#include "TivGettext.h"

#include "FileDecrypt.h"
#include "world/ModelsLoader.h"

#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

std::vector<unsigned char> containerBytes()
{
    std::ifstream in(std::string(BIM_BINARY_DIR) + "/content/data_01", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fresh managers, the app's files and the container in memory, as at start-up.
void prepare(const std::vector<unsigned char>& bytes, const std::string& writable)
{
    pf::test::resetAll();
    pf::FileUtils* files = pf::FileUtils::shared();
    files->setWritablePath(writable);
    files->setResourceRoot(std::string(BIM_BINARY_DIR) + "/app");
    files->setSearchPaths(GameApplication::searchPathsForTier(1));
    TivGettext* gettext = TivGettext::instance();
    gettext->setLocale("en_EN");
    gettext->setCatalogueName("bimhophop");
    gettext->setCatalogueLocation("trads");
    vantelo_mzk::FileDecrypt::setInstanceData(vantelo_mzk::ModelsLoader::kContainerName, bytes);
}

void waitForWorker()
{
    while (LaunchLoadScene::getLoadsInFlight() > 0)
        std::this_thread::yield();
}

void BM_LoadingSceneWaitVsBareLoad_TargetAtMost1_2x(benchmark::State& state)
{
    const std::vector<unsigned char> bytes = containerBytes();
    if (bytes.empty()) {
        state.SkipWithError("the sample container is not built");
        return;
    }
    const std::string writable =
        (std::filesystem::temp_directory_path() / ("bench-loading-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(writable);
    double wait = 0, bare = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(bytes, writable);
        bool posted = false;
        pf::NotificationCenter::shared()->setPostSpy([&posted](const std::string& name, pf::Ref*) {
            if (name == GameApplication::kOnGameLoadedNotification) posted = true;
        });
        state.ResumeTiming();

        const auto t0 = Clock::now();
        pf::Director::shared()->runWithScene(LaunchLoadScene::scene());
        while (!posted) {
            pf::test::step(kFrame);
            ++frames;
            // A frame a millisecond: finer than any display, without the
            // main thread hammering the allocator the worker shares.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto t1 = Clock::now();

        state.PauseTiming();
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        waitForWorker();
        prepare(bytes, writable);
        state.ResumeTiming();

        const auto t2 = Clock::now();
        vantelo_mzk::ModelsLoader::loadAll();
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(vantelo_mzk::ModelsLoader::getProgress());
        wait += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t3 - t2).count();
    }
    pf::test::resetAll();
    std::filesystem::remove_all(writable);
    const double n = static_cast<double>(state.iterations());
    const double ratio = bare > 0 ? wait / bare : 0;
    state.counters["wait_ms"] = n > 0 ? 1000.0 * wait / n : 0;
    state.counters["bare_load_ms"] = n > 0 ? 1000.0 * bare / n : 0;
    state.counters["frames"] = n > 0 ? static_cast<double>(frames) / n : 0;
    state.counters["ratio"] = ratio;
    state.SetLabel(ratio <= 1.2 ? "target <= 1.2x: met" : "target <= 1.2x: MISSED");
}
BENCHMARK(BM_LoadingSceneWaitVsBareLoad_TargetAtMost1_2x)->Unit(benchmark::kMillisecond);

} // namespace
