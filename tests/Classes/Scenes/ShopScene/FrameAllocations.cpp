#include "Classes/Scenes/ShopScene/FrameAllocations.h"

#include "Services/BCloudConnector.h"
#include "cloud/KZCloudConnector.h"
#include "insights/KZInsightsConnector.h"
#include "install/KZInstallTracker.h"
#include "network/KZHTTPClient.h"
#include "pf/lists/TableView.h"
#include "pf/lists/TableViewCell.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Frame.h"

#include <algorithm>

namespace shoptest {

namespace {
constexpr int kChainLimit = 20;
constexpr double kTransferWait = 5.0; // real seconds
} // namespace

ServicesHeld::ServicesHeld()
{
    // Answers to transfers already out land on their own schedule, and each
    // may send the next queued call: that chain runs out before the hold.
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    for (int i = 0; i < kChainLimit && client.getPendingCount() > 0; ++i) {
        client.waitUntilNoTransferInFlight(kTransferWait);
        pf::test::step(1.0f / 60.0f);
    }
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
