#include "Classes/Scenes/ShopScene/FrameAllocations.h"

#include "BCloudConnector.h"
#include "cloud/KZCloudConnector.h"
#include "insights/KZInsightsConnector.h"
#include "install/KZInstallTracker.h"
#include "pf/lists/TableView.h"
#include "pf/lists/TableViewCell.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

thread_local bool t_armed = false;
thread_local long t_allocations = 0;
// With SHOPTEST_TRACE_ALLOCS set, the stacks of the first allocations of
// each counted stretch go to stderr.
const bool g_trace = std::getenv("SHOPTEST_TRACE_ALLOCS") != nullptr;

} // namespace

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

void onAllocation(const volatile void*, std::size_t)
{
    if (!t_armed) return;
    ++t_allocations;
    if (g_trace && t_allocations <= 2 && __sanitizer_print_stack_trace) {
        t_armed = false;
        __sanitizer_print_stack_trace();
        t_armed = true;
    }
}
void onFree(const volatile void*) {}

} // namespace

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace shoptest {

bool countsAllocations()
{
    // The hooks cannot be removed again, so they are installed once.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_install_malloc_and_free_hooks(&onAllocation, &onFree) != 0;
    return installed;
}

void armAllocations()
{
    t_allocations = 0;
    t_armed = true;
}

long disarmAllocations()
{
    t_armed = false;
    return t_allocations;
}

ServicesHeld::ServicesHeld()
{
    pf::Scheduler* scheduler = pf::Director::shared()->getScheduler();
    pf::Ref* services[] = {BCloudConnector::sharedConnector(), kz::KZCloudConnector::getActiveConnector(),
                           kz::KZInsightsConnector::getActiveConnector(), kz::KZInstallTracker::sharedInstallTracker()};
    // Their per-frame updates come out rather than being paused: the cloud
    // connector resumes itself whenever a call is queued.
    for (pf::Ref* service : services)
        if (service && scheduler->isUpdateScheduled(service) &&
            std::find(m_held.begin(), m_held.end(), service) == m_held.end()) {
            scheduler->unscheduleUpdateForTarget(service);
            m_held.push_back(service);
        }
}

ServicesHeld::~ServicesHeld()
{
    if (pf::Director* director = pf::Director::existing())
        for (pf::Ref* service : m_held)
            director->getScheduler()->scheduleUpdateForTarget(service, 0, false);
}

std::set<std::pair<unsigned int, const void*>> shownRows(pf::TableView* table)
{
    std::set<std::pair<unsigned int, const void*>> rows;
    if (!table) return rows;
    for (pf::Node* child : table->getContainer()->getChildren())
        if (auto* cell = dynamic_cast<pf::TableViewCell*>(child)) rows.insert({cell->getIdx(), cell});
    return rows;
}

} // namespace shoptest
