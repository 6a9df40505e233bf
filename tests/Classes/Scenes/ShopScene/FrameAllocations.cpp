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

namespace shoptest {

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
