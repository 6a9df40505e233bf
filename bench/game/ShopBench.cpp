// Opening the items shop on the sample catalogue (create, enter, the first
// frame with its visible rows) against the bare work on the same files: the
// platform's reader reading "ItemsShopLayer.ccbi" and one "ItemsCell.ccbi"
// per visible row with plain loaders, and the frame cache loading
// "items_shop.plist". Target: at most 1.5x the bare time. Also the table
// reload after a purchase (the save excluded, target 0.5 ms; beside it the
// bare platform table reloading as many plain rows) and the heap
// allocations per frame of the success popup's spin and of a costume
// carousel move: zero in frames that change no label text, bring no new
// row into view and in which the analytics connector does nothing; the
// frames in which it queues, sends or takes an answer are counted apart
// (its timer's phase fixed as each measure starts, so the send comes at the same
// frame in every run), a sending frame allocating at most what building its
// request does.

#include "AllocationCounter.h"
#include "AnalyticsFrames.h"
#include "GameStage.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"
#include "TableViewWithOffset.h"

#include "pf/base/Array.h"
#include "pf/designer/LayerLoader.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/lists/TableView.h"
#include "pf/lists/TableViewCell.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using benchgame::frame;
using benchgame::shownRows;
using benchgame::stage;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The shop's visible rows once it stands; the bare read reads as many.
unsigned int visibleRows()
{
    ItemsShopLayer* shop = ItemsShopLayer::createItemsShopLayer();
    shop->appearInView(stage().scene());
    frame();
    const unsigned int rows = static_cast<unsigned int>(shownRows(shop->getTableView()).size());
    shop->removeFromParentAndCleanup(true);
    frame();
    return rows;
}

void openShop()
{
    ItemsShopLayer* shop = ItemsShopLayer::createItemsShopLayer();
    shop->appearInView(stage().scene());
    frame();
    benchmark::DoNotOptimize(shownRows(shop->getTableView()).size());
    shop->removeFromParentAndCleanup(true);
}

void bareRead(unsigned int rows)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(ItemsShopLayer::kDesignerClass, pf::LayerLoader::loader());
    library->registerNodeLoader("InAppButton", pf::NodeLoader::loader());
    library->registerNodeLoader(ItemsCell::kDesignerClass, pf::NodeLoader::loader());
    library->retain();
    pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(ItemsShopLayer::kSheet);
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(ItemsShopLayer::kDesignerFile);
    reader->release();
    benchmark::DoNotOptimize(root);
    for (unsigned int i = 0; i < rows; ++i) {
        auto* rowReader = new pf::LayoutReader(library);
        benchmark::DoNotOptimize(
            rowReader->readNodeGraphFromFile(ItemsCell::kDesignerFile, nullptr, pf::Size(334, 60)));
        rowReader->release();
    }
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(ItemsShopLayer::kSheet);
    library->release();
}

void BM_ItemsShopOpenVsBareRead_TargetAtMost1_5x(benchmark::State& state)
{
    stage();
    const unsigned int rows = visibleRows();
    double open = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        openShop();
        const auto t1 = Clock::now();
        bareRead(rows);
        const auto t2 = Clock::now();
        open += seconds(t0, t1);
        bare += seconds(t1, t2);
        state.PauseTiming();
        frame(); // the autorelease pool lets go of both
        state.ResumeTiming();
    }
    const double ratio = bare > 0 ? open / bare : 0;
    state.counters["rows"] = rows;
    state.counters["open_ms"] = open * 1e3 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ratio;
    state.SetLabel(ratio <= 1.5 ? "target <= 1.5x: met" : "target <= 1.5x: MISSED");
}
BENCHMARK(BM_ItemsShopOpenVsBareRead_TargetAtMost1_5x)->Unit(benchmark::kMillisecond);

struct FrameAllocations {
    long quiet = 0;       // allocations in frames that changed nothing visible
    long quietFrames = 0; // how many such frames
    long busy = 0;
    long busyFrames = 0;
    // The frames in which the analytics connector worked, whatever else
    // changed in them.
    benchgame::AnalyticsWatch analytics;
    benchgame::AnalyticsTally analyticsFrames;
    // With BIM_BENCH_SHOW_QUIET_ALLOCS set, each quiet frame that allocates
    // is named on stderr; with BIM_BENCH_TRACE_ALLOCS, the stacks of its
    // allocations follow (measure() keeps them).
    long frameIndex = 0;
    const bool trace = std::getenv("BIM_BENCH_TRACE_ALLOCS") != nullptr;
    // One frame, its allocations counted (and traced when asked).
    long measure()
    {
        analytics.before();
        if (trace) benchgame::traceAllocations(true);
        const long before = benchgame::allocations();
        frame();
        const long made = benchgame::allocations() - before;
        if (trace) benchgame::traceAllocations(false);
        analytics.after();
        return made;
    }
    void add(long count, bool changed)
    {
        ++frameIndex;
        analyticsFrames.add(analytics, count);
        if (analytics.active()) {
            if (trace) benchgame::printAllocationTrace(nullptr);
            return;
        }
        if (!changed && count && (trace || std::getenv("BIM_BENCH_SHOW_QUIET_ALLOCS")))
            std::fprintf(stderr, "quiet frame %ld: %ld allocations\n", frameIndex, count);
        if (trace) benchgame::printAllocationTrace(!changed && count ? "quiet frame" : nullptr);
        (changed ? busy : quiet) += count;
        (changed ? busyFrames : quietFrames) += 1;
    }
    void report(benchmark::State& state) const
    {
        state.counters["quiet_frames"] = static_cast<double>(quietFrames);
        state.counters["allocs_quiet"] = static_cast<double>(quiet);
        state.counters["busy_frames"] = static_cast<double>(busyFrames);
        state.counters["allocs_per_busy_frame"] =
            busyFrames ? static_cast<double>(busy) / static_cast<double>(busyFrames) : 0.0;
        analyticsFrames.report(state);
        const bool met = quiet == 0 && analyticsFrames.sendMet();
        state.SetLabel(met ? "targets 0 allocations in quiet frames, a send <= a request's build: met"
                           : "targets 0 allocations in quiet frames, a send <= a request's build: MISSED");
    }
};

void BM_SuccessPopupSpinAllocations_TargetZeroInQuietFrames(benchmark::State& state)
{
    stage();
    InAppData* pack = nullptr;
    pf::Ref* object = nullptr;
    InAppManager::sharedManager()->init();
    PF_ARRAY_FOREACH(InAppManager::sharedManager()->getInAppList(), object)
    if (!pack) pack = static_cast<InAppData*>(object);
    FrameAllocations counts;
    for (auto _ : state) {
        InAppSuccessPopup* popup = pack ? InAppSuccessPopup::createPopup(pack) : nullptr;
        if (!popup) {
            state.SkipWithError("no success popup");
            return;
        }
        popup->retain();
        // The send 2 s into the spin.
        benchgame::fixAnalyticsPhase(2.0f);
        popup->appearInView(stage().scene());
        frame();
        // The store credits the pack after the popup has started, as a
        // purchase does; the count-up then runs to the new total.
        BGameManager* rules = BGameManager::sharedBManager();
        if (pack->getType() == kCreditsShopTypeBones)
            rules->addBones(static_cast<int>(pack->getValue()));
        else
            rules->addCoins(static_cast<int>(pack->getValue()));
        // The popup closes itself at 5 s; its frames before that are the spin,
        // the bounce and the count-up.
        for (int i = 0; i < 280 && popup->getParent(); ++i) {
            const int shown = popup->getShownValue();
            const std::string text = popup->getDescriptionLabel() ? popup->getDescriptionLabel()->getString() : "";
            const long made = counts.measure();
            const bool changed = shown != popup->getShownValue() ||
                                 (popup->getDescriptionLabel() && popup->getDescriptionLabel()->getString() != text) ||
                                 !popup->getParent();
            counts.add(made, changed);
        }
        if (popup->getParent()) popup->removeFromParentAndCleanup(true);
        popup->release();
        frame();
    }
    counts.report(state);
}
BENCHMARK(BM_SuccessPopupSpinAllocations_TargetZeroInQuietFrames)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CostumeCarouselMoveAllocations_TargetZeroInQuietFrames(benchmark::State& state)
{
    stage();
    FrameAllocations counts;
    long standing = 0;
    for (auto _ : state) {
        SuitShopLayer* shop = SuitShopLayer::createSuitShopLayer();
        if (!shop) {
            state.SkipWithError("no costume shop");
            return;
        }
        shop->appearInView(stage().scene());
        for (int i = 0; i < 30; ++i)
            frame();
        // The send 3 s on: some 120 frames into the moves.
        benchgame::fixAnalyticsPhase(3.0f);
        // Standing: only the preview runs.
        const long standingBefore = benchgame::allocations();
        for (int i = 0; i < 60; ++i)
            frame();
        standing += benchgame::allocations() - standingBefore;
        const int last = static_cast<int>(shop->getSuits().size()) - 1;
        // Right to the end and back, one arrow move at a time.
        for (int step = 0; step < 2 * last; ++step) {
            if (step < last)
                shop->onScrollRight(nullptr, pf::kControlEventTouchUpInside);
            else
                shop->onScrollLeft(nullptr, pf::kControlEventTouchUpInside);
            while (shop->getIsMoving()) {
                const std::set<benchgame::Row> rows = shownRows(shop->getTableView());
                const long made = counts.measure();
                counts.add(made, shownRows(shop->getTableView()) != rows);
            }
        }
        shop->removeFromParentAndCleanup(true);
        frame();
    }
    counts.report(state);
    state.counters["allocs_per_standing_frame"] =
        static_cast<double>(standing) / (60.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CostumeCarouselMoveAllocations_TargetZeroInQuietFrames)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// What a frame of the bare stage allocates: the floor of the counts above.
void BM_EmptyStageFrameAllocations(benchmark::State& state)
{
    stage();
    long made = 0;
    for (auto _ : state) {
        const long before = benchgame::allocations();
        frame();
        made += benchgame::allocations() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyStageFrameAllocations)->Iterations(200);
} // namespace

namespace {
// Last: its thousand purchases leave work queued that later frames would count.
// The first catalogue item the shop sells for coins, bought again and again.
ItemData* coinItem()
{
    return ItemsManager::sharedItemsManager()->getByName("mushroom1");
}

// The bare platform table in the same run: as many rows of the shop's size
// as plain cells, recycled, so the shop's figure shows its rows' own share.
class PlainRows : public pf::TableViewDataSource {
public:
    PlainRows(unsigned int rows, const pf::Size& size) : m_rows(rows), m_size(size) {}
    pf::Size cellSizeForTable(pf::TableView*) override { return m_size; }
    unsigned int numberOfCellsInTableView(pf::TableView*) override { return m_rows; }
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int) override
    {
        pf::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : pf::TableViewCell::create();
    }

private:
    unsigned int m_rows;
    pf::Size m_size;
};

void BM_ItemsShopReloadAfterPurchase_TargetAtMost0_5ms(benchmark::State& state)
{
    stage();
    ItemsShopLayer* shop = ItemsShopLayer::createItemsShopLayer();
    shop->appearInView(stage().scene());
    frame();
    pf::TableView* rows = shop->getTableView();
    PlainRows plain(shop->getRowCount(), shop->cellSizeForTable(rows));
    pf::TableView* bare = pf::TableView::create(&plain, rows->getViewSize());
    bare->setDirection(pf::kScrollViewDirectionVertical);
    bare->setVerticalFillOrder(pf::kTableViewFillTopDown);
    stage().scene()->addChild(bare);
    bare->reloadData();
    ItemData* item = coinItem();
    BGameManager* rules = BGameManager::sharedBManager();
    double reload = 0, bareReload = 0;
    bool bareFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        rules->addCoins(100000);
        if (item) ItemsManager::sharedItemsManager()->buyItem(item, kCreditsShopTypeCoins, nullptr);
        state.ResumeTiming();
        // Taking turns at coming first after the purchase's heap work.
        const auto t0 = Clock::now();
        if (bareFirst) bare->reloadData();
        const auto t1 = Clock::now();
        shop->reloaddatatable();
        const auto t2 = Clock::now();
        if (!bareFirst) bare->reloadData();
        const auto t3 = Clock::now();
        reload += seconds(t1, t2);
        bareReload += seconds(t0, t1) + seconds(t2, t3);
        bareFirst = !bareFirst;
    }
    // What could pile up over the purchases: rows kept in the table and
    // observers of the purchase notification.
    state.counters["rows_held"] = static_cast<double>(rows->getContainer()->getChildren().size());
    state.counters["purchase_observers"] = static_cast<double>(
        pf::NotificationCenter::shared()->observerCount(InAppManager::kProductPurchaseSucceededNotification));
    bare->removeFromParentAndCleanup(true);
    shop->removeFromParentAndCleanup(true);
    frame();
    const double ms = reload * 1e3 / static_cast<double>(state.iterations());
    state.counters["reload_ms"] = ms;
    state.counters["bare_table_reload_ms"] = bareReload * 1e3 / static_cast<double>(state.iterations());
    state.SetLabel(ms <= 0.5 ? "target <= 0.5 ms: met" : "target <= 0.5 ms: MISSED");
}
BENCHMARK(BM_ItemsShopReloadAfterPurchase_TargetAtMost0_5ms)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
