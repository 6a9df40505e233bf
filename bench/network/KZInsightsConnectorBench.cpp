// The analytics connector's two costs, each against a baseline of the same
// run. Ten events queued in one frame on a queue of 50: each addEvent (which
// rewrites the whole queue file) at most 2 times one bare signed-document
// write of the queue it saves, the tree already built. A batch of 100 events
// built and handed to the HTTP client (the loopback service answers 503, so
// the events stay for the next one) at most 2 times serialising those 100
// events once. Medians: for each of the ten adds, of its wall time over the
// bare write's next to it (the writes include their fsync; their CPU time is
// printed beside it); for the batch, of this thread's CPU time (its wall
// time beside it).

#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEvent.h"
#include "network/KZHTTPClient.h"

#include "support/server/ScriptedServer.h"

#include "pf/platform/FileUtils.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;
using kz::KZInsightsConnector;
using kz::KZInsightsEvent;

constexpr int kPending = 50;
constexpr int kAdded = 10;
constexpr int kBatch = 100;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// This thread's CPU time: the writes' own work, without the wait for the disk.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// Events as the game makes them: a device id, the game's id, a time stamp,
// a value on every other one.
KZInsightsEvent gameEvent(int i)
{
    const std::uint32_t ts = 1780315200u + static_cast<std::uint32_t>(i);
    const Json::Value value = i % 2 ? Json::Value(std::to_string(250 * i)) : Json::Value();
    return KZInsightsEvent("3f2b9c4e-8d1a-4b6f-9e2d-7c5a1b0e4f68", "2", 140, 45000 + i % 1000, value, &ts, nullptr,
                           nullptr, nullptr);
}

// A fresh writable folder for the benchmark's length, with the harness reset
// around it.
class Stage {
public:
    Stage()
    {
        pf::test::resetAll();
        std::string pattern = (std::filesystem::temp_directory_path() / "kzinsights-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_folder = pattern + "/";
        pf::FileUtils::shared()->setWritablePath(m_folder);
    }
    ~Stage()
    {
        kz::KZHTTPClient::destroyInstance();
        pf::test::resetAll();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    bool ok() const { return !m_folder.empty(); }
    const std::string& folder() const { return m_folder; }

    // The queue file holding these events, as the queue writes it.
    void writeQueue(const std::vector<KZInsightsEvent>& events) const
    {
        kz::KZSecureJSONDocument document(KZInsightsConnector::kQueueFileName, m_folder,
                                          KZInsightsConnector::getQueueKey());
        document.setDocument(treeOf(events));
        document.save();
    }

    static Json::Value treeOf(const std::vector<KZInsightsEvent>& events)
    {
        Json::Value root(Json::objectValue);
        Json::Value& queue = root["queue"] = Json::Value(Json::arrayValue);
        for (const KZInsightsEvent& e : events) {
            Json::Value entry(Json::objectValue);
            e.getJsonObject(entry);
            queue.append(entry);
        }
        return root;
    }

private:
    std::string m_folder;
};

void BM_InsightsAddEventVsBareSignedWrite_TargetAtMost2x(benchmark::State& state)
{
    Stage stage;
    if (!stage.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<KZInsightsEvent> events;
    for (int i = 0; i < kPending + kAdded; ++i)
        events.push_back(gameEvent(i));
    const std::vector<KZInsightsEvent> pending(events.begin(), events.begin() + kPending);
    // The bare writes: documents already holding the queue after each add.
    std::vector<std::unique_ptr<kz::KZSecureJSONDocument>> bare;
    for (int i = 0; i < kAdded; ++i) {
        bare.push_back(std::make_unique<kz::KZSecureJSONDocument>("bare.data", stage.folder(),
                                                                  KZInsightsConnector::getQueueKey()));
        bare.back()->setDocument(
            Stage::treeOf(std::vector<KZInsightsEvent>(events.begin(), events.begin() + kPending + i + 1)));
    }
    // Per add: its time over the bare write's beside it, so that a slow
    // moment of the shared disk, which slows both, cancels out.
    std::vector<std::vector<double>> ratios(kAdded);
    std::vector<double> adds, writes, addCpu, writeCpu;
    bool written = true;
    bool bareFirst = false;
    for (auto _ : state) {
        stage.writeQueue(pending);
        KZInsightsConnector* connector = KZInsightsConnector::create(140);
        connector->retain();
        double frameSeconds = 0;
        for (int i = 0; i < kAdded; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            double add = 0, write = 0, cpuAdd = 0, cpuWrite = 0;
            // Taking turns at coming first: a write may pay for the last one's sync.
            for (int turn = 0; turn < 2; ++turn) {
                const bool adding = (turn == 0) != bareFirst;
                const double c0 = cpuSeconds();
                const auto t0 = Clock::now();
                if (adding)
                    written = connector->addEvent(events[static_cast<std::size_t>(kPending) + at]) && written;
                else
                    written = bare[at]->save() && written;
                const double wall = seconds(t0, Clock::now());
                const double cpu = cpuSeconds() - c0;
                (adding ? add : write) = wall;
                (adding ? cpuAdd : cpuWrite) = cpu;
            }
            bareFirst = !bareFirst;
            ratios[at].push_back(write > 0 ? add / write : 0);
            adds.push_back(add);
            writes.push_back(write);
            addCpu.push_back(cpuAdd);
            writeCpu.push_back(cpuWrite);
            frameSeconds += add;
        }
        state.SetIterationTime(frameSeconds);
        connector->release();
    }
    if (!written) {
        state.SkipWithError("a write failed");
        return;
    }
    double worst = 0;
    for (const std::vector<double>& ofOneAdd : ratios)
        worst = std::max(worst, median(ofOneAdd));
    state.counters["queued_before"] = kPending;
    state.counters["add_event_us"] = median(adds) * 1e6;
    state.counters["bare_write_us"] = median(writes) * 1e6;
    state.counters["worst_ratio"] = worst;
    state.counters["add_event_cpu_us"] = median(addCpu) * 1e6;
    state.counters["bare_write_cpu_us"] = median(writeCpu) * 1e6;
    char label[96];
    std::snprintf(label, sizeof label, "worst add/bare write %.2fx (target <= 2x each): %s", worst,
                  worst <= 2.0 ? "met" : "MISSED");
    state.SetLabel(label);
}
BENCHMARK(BM_InsightsAddEventVsBareSignedWrite_TargetAtMost2x)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_InsightsBatchOf100VsSerialisingThem_TargetAtMost2x(benchmark::State& state)
{
    Stage stage;
    bimtest::ScriptedServer server;
    server.route("POST", KZInsightsConnector::kPath,
                 [](const bimtest::ServerRequest&) { return bimtest::ServerReply::withStatus(503); });
    if (!stage.ok() || !server.start()) {
        state.SkipWithError("no folder or no loopback server");
        return;
    }
    KZInsightsConnector::setEndpoint(server.baseUrl());
    std::vector<KZInsightsEvent> events;
    for (int i = 0; i < kBatch; ++i)
        events.push_back(gameEvent(i));
    stage.writeQueue(events);
    KZInsightsConnector* connector = KZInsightsConnector::create(140);
    connector->retain();
    // Only this benchmark sends: the connector's own timer is put far off.
    connector->setDispatchDelay(1e6f);
    connector->dispatchDone(nullptr, nullptr);
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    // The answer handed back before the next send, outside the measure.
    auto takeAnswer = [&] {
        client.waitUntilNoTransferInFlight(5.0);
        for (int i = 0; i < 120 && client.getPendingCount() > 0; ++i)
            pf::test::step(1.0f / 60.0f);
    };
    // The client's worker starts with the first send.
    connector->dispatch();
    takeAnswer();

    // This thread's CPU time: waking the client's worker may hand the core
    // to it, and on a loaded machine the wall clock then counts the wait.
    std::vector<double> sends, serialised, sendsWall;
    std::string text;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = cpuSeconds();
        connector->dispatch();
        const double c1 = cpuSeconds();
        const auto t1 = Clock::now();
        for (const KZInsightsEvent& e : events) {
            e.getJsonString(text);
            benchmark::DoNotOptimize(text.data());
        }
        const double c2 = cpuSeconds();
        sends.push_back(c1 - c0);
        serialised.push_back(c2 - c1);
        sendsWall.push_back(seconds(t0, t1));
        state.SetIterationTime(c1 - c0);
        takeAnswer();
    }
    const std::size_t sent = server.requestCount();
    connector->release();
    const double send = median(sends);
    const double serialise = median(serialised);
    const double ratio = serialise > 0 ? send / serialise : 0;
    state.counters["batch_events"] = kBatch;
    state.counters["requests"] = static_cast<double>(sent);
    state.counters["build_and_send_us"] = send * 1e6;
    state.counters["build_and_send_wall_us"] = median(sendsWall) * 1e6;
    state.counters["serialise_100_us"] = serialise * 1e6;
    state.counters["ratio"] = ratio;
    char label[96];
    std::snprintf(label, sizeof label, "batch/serialising %.2fx (target <= 2x): %s", ratio,
                  ratio <= 2.0 && sent > 0 ? "met" : "MISSED");
    state.SetLabel(label);
}
BENCHMARK(BM_InsightsBatchOf100VsSerialisingThem_TargetAtMost2x)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
