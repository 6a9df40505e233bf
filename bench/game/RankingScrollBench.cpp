// Scrolling the ranking popup through 100 friends whose pictures are all
// cached on disk: the time per row filled, next to the bare decode of the
// same JPEG files by pf::Image in the same run. Targets: at most 1.25x the
// bare decode per row, and no heap allocation in scroll frames that fill no
// row. BIM_BENCH_TRACE_ALLOCS=1 prints the stacks of the allocations made in
// such frames.

#include "AllocationCounter.h"
#include "FriendsStage.h"
#include "GameStage.h"

#include "Social/FriendPicture.h"
#include "Scenes/RankingView/RankingView.h"

#include "pf/lists/TableView.h"
#include "pf/platform/Image.h"
#include "pf/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using benchgame::frame;
using benchgame::shownRows;
using benchgame::stage;

constexpr int kFriends = 100;

constexpr int kFirstFriendId = 5000;

std::string friendId(int i)
{
    return std::to_string(kFirstFriendId + i);
}

// The session open, 100 friends who play, each picture already in the cache.
void prepareFriends()
{
    static bool done = false;
    if (done) return;
    done = true;
    benchgame::openSessionWithFriends(kFriends, kFirstFriendId);
}

double bareDecodePerFile()
{
    std::vector<std::string> paths;
    for (int i = 0; i < kFriends; ++i)
        paths.push_back(stage().folder() + FriendPicture::fileName(friendId(i)));
    const auto t0 = Clock::now();
    for (const std::string& path : paths) {
        auto* image = new pf::Image();
        benchmark::DoNotOptimize(image->initWithImageFile(path));
        image->release();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / kFriends;
}

void BM_RankingScrollPerRowVsBareDecode_TargetAtMost1_25x(benchmark::State& state)
{
    stage();
    prepareFriends();
    double scrollTime = 0, bareTime = 0, quietTime = 0;
    long rowsFilled = 0, quietFrames = 0, quietAllocations = 0;
    const bool trace = std::getenv("BIM_BENCH_TRACE_ALLOCS") != nullptr;
    for (auto _ : state) {
        RankingView* popup = dynamic_cast<RankingView*>(RankingView::createRankingView());
        if (!popup) {
            state.SkipWithError("no ranking popup");
            return;
        }
        popup->retain();
        popup->appearInView(stage().scene());
        frame();
        pf::TableView* table = popup->getTableView();
        const float bottom = table->minContainerOffset().y;
        float y = table->getContentOffset().y;
        // From the top of the list to its end, a few points a frame.
        while (y < table->maxContainerOffset().y - 0.5f) {
            y += 8.0f;
            const std::set<benchgame::Row> before = shownRows(table);
            if (trace) benchgame::traceAllocations(true);
            const long allocationsBefore = benchgame::allocations();
            const auto t0 = Clock::now();
            table->setContentOffset(pf::Point(0, y));
            frame();
            const double spent = std::chrono::duration<double>(Clock::now() - t0).count();
            scrollTime += spent;
            const long made = benchgame::allocations() - allocationsBefore;
            if (trace) benchgame::traceAllocations(false);
            const std::set<benchgame::Row> after = shownRows(table);
            long filled = 0;
            for (const benchgame::Row& row : after)
                filled += before.count(row) ? 0 : 1;
            rowsFilled += filled;
            if (filled == 0) {
                ++quietFrames;
                quietAllocations += made;
                quietTime += spent;
            }
            if (trace) benchgame::printAllocationTrace(filled == 0 && made ? "quiet scroll frame" : nullptr);
        }
        benchmark::DoNotOptimize(bottom);
        popup->removeFromParentAndCleanup(true);
        popup->release();
        frame();
        bareTime += bareDecodePerFile();
    }
    const double perRow = rowsFilled ? scrollTime / static_cast<double>(rowsFilled) : 0;
    const double bare = bareTime / static_cast<double>(state.iterations());
    const double ratio = bare > 0 ? perRow / bare : 0;
    state.counters["rows_filled"] = static_cast<double>(rowsFilled);
    state.counters["per_row_us"] = perRow * 1e6;
    state.counters["bare_decode_us"] = bare * 1e6;
    state.counters["ratio"] = ratio;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    // Where the time per row goes: the frames that fill none share in it too.
    state.counters["quiet_frame_us"] = quietFrames ? quietTime / static_cast<double>(quietFrames) * 1e6 : 0.0;
    state.counters["allocs_quiet"] = static_cast<double>(quietAllocations);
    const bool met = ratio <= 1.25 && quietAllocations == 0;
    state.SetLabel(met ? "targets <= 1.25x, 0 quiet allocations: met"
                       : "targets <= 1.25x, 0 quiet allocations: MISSED");
}
BENCHMARK(BM_RankingScrollPerRowVsBareDecode_TargetAtMost1_25x)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
