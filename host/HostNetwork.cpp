/*
 * Brings up an in-process server and redirects the game's service addresses to it. The routes are
 * added first, then the server listens, and only then is its base address read and handed to the
 * settings, so start has to succeed before a service call can reach it.
 */
#include "HostNetwork.h"

#include "HostSocialVisit.h"

#include "Services/BCloudConnector.h"
#include "Social/FacebookManager.h"
#include "Social/FriendPicture.h"

#include "adserver/KZAdServerSlot.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "insights/KZInsightsConnector.h"

HostNetwork::HostNetwork() : m_cloud(kSigningConstant, BCloudConnector::apiKeyFor(BCloudConnector::kPlatformProduction))
{
}

HostNetwork::~HostNetwork()
{
    // The two services are declared after the server and so destroyed before it; stopping here
    // keeps it from serving routes whose services are gone.
    m_server.stop();
}

bool HostNetwork::start(std::string& error)
{
    m_cloud.addRoutes(m_server);
    m_insights.addRoutes(m_server);
    HostSocialVisit::addSamplePlayers(m_server, m_cloud);
    if (!m_server.start()) {
        error = "the scripted server could not listen on 127.0.0.1";
        return false;
    }
    const std::string base = m_server.baseUrl();
    // All three get the same base, so the client reaches this server whichever one it selects.
    for (int arch : {kz::KZCloudConnector::kArchDevelopment, kz::KZCloudConnector::kArchPreProduction,
                     kz::KZCloudConnector::kArchProduction})
        kz::KZCloudConnectorSettings::setBaseAddress(arch, base);
    kz::KZCloudConnectorSettings::setSigningConstant(kSigningConstant);
    kz::KZAdServerSlot::setDevelopmentBaseAddress(base);
    kz::KZAdServerSlot::setProductionBaseAddress(base);
    kz::KZInsightsConnector::setEndpoint(base);
    FacebookManager::setDataHost(base);
    FriendPicture::setPictureHost(base);
    return true;
}
