/*
 * Counts player events in memory, mirrors them to and from the save document, and turns them into
 * a JSON report for the cloud connector. init() loads the saved counters, the add methods raise
 * them one at a time, and save() copies them back into the document. sendCRM() builds and queues a
 * report, then calls resetDeltas(). A skipped report leaves the counters alone, so they carry over
 * to the next attempt.
 */
#include "Economy/CrmManager.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "device/KZDevice.h"
#include "facebook/KZFacebookConnector.h"
#include "initializer/KZInitializer.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/writer.h>
#pragma GCC diagnostic pop

#include <climits>

namespace {

const char* const kWhere = "CrmManager";
const char* const kCrmKey = "CRMData";
constexpr int kRunsPerReport = 5;

CrmManager* s_sharedCrmManager = nullptr;

// Counters never wrap into negatives, however long a report waits.
void addOne(int& counter)
{
    if (counter < INT_MAX) ++counter;
}

} // namespace

CrmManager* CrmManager::getInstance()
{
    if (!s_sharedCrmManager) {
        s_sharedCrmManager = new CrmManager();
        // The teardown callback clears the pointer before it releases the object, so code run by
        // the destructor cannot fetch the dying instance through getInstance().
        pf::SingletonRegistry::add(&s_sharedCrmManager, pf::SingletonRegistry::kServices, [] {
            CrmManager* manager = s_sharedCrmManager;
            s_sharedCrmManager = nullptr;
            if (manager) manager->release();
        });
    }
    return s_sharedCrmManager;
}

void CrmManager::init()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const Json::Value& data = JsonFields::member(document->getDocument(), kCrmKey);
    // An absent entry returns silently; one that is present but not an object is logged.
    if (data.isNull()) return;
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    const char* const where = whereText.c_str();
    if (!data.isObject()) {
        kz::log("%s: the saved \"%s\" is not an object, the counters stay", where, kCrmKey);
        return;
    }
    JsonFields::readInt(data, "nbScore", m_scores, where);
    JsonFields::readInt(data, "items", m_items, where);
    JsonFields::readInt(data, "achievements", m_achievements, where);
    JsonFields::readInt(data, "actions", m_actions, where);
    JsonFields::readInt(data, "payments", m_payments, where);
}

void CrmManager::save()
{
    // This is a reference into the document itself, so the assignments below change the document
    // directly.
    Json::Value& data = JsonFields::objectMember(BGameSaveDocument::sharedDocument()->getDocument(), kCrmKey, kWhere);
    data["nbScore"] = m_scores;
    data["items"] = m_items;
    data["achievements"] = m_achievements;
    data["actions"] = m_actions;
    data["payments"] = m_payments;
}

void CrmManager::addItemsDelta()
{
    addOne(m_items);
}

void CrmManager::addActionsDelta()
{
    addOne(m_actions);
}

void CrmManager::addAchievementsDelta()
{
    addOne(m_achievements);
}

void CrmManager::addScoresDelta()
{
    addOne(m_scores);
}

void CrmManager::addPaymentsDelta()
{
    addOne(m_payments);
}

void CrmManager::sendCRM()
{
    BGameManager* game = BGameManager::sharedBManager();
    // Runs 5, 10 and 15 pass, while run 7 leaves a remainder of 2 and returns. A count of 0 passes
    // too.
    if (game->getNbPlays() % kRunsPerReport != 0) return;

    Json::Value report(Json::objectValue);
    report["bestscore"] = game->getMaxDistance();
    report["scoreAvg"] = game->getAVGDistance();
    report["nbScore"] = m_scores;
    report["items"] = m_items;
    report["achievements"] = m_achievements;
    report["actions"] = m_actions;
    report["payments"] = m_payments;
    report["locale"] = kz::KZDevice::getLocale();

    // Nothing has been reset at this point, so returning here or at the connector check keeps the
    // counts for a later report.
    if (!kz::KZInitializer::getIsFrameworkInitialized()) {
        kz::log("%s: no report before the framework started", kWhere);
        return;
    }
    std::string token;
    kz::KZFacebookConnector* facebook = kz::KZFacebookConnector::sharedConnector();
    const bool loggedIn = facebook->getIsSessionOpen();
    if (loggedIn) token = facebook->getAccessToken();

    BCloudConnector* connector = BCloudConnector::sharedConnector();
    if (!connector) {
        kz::log("%s: no cloud connector, the report waits for the next one", kWhere);
        return;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The service reads the indented form.
    Json::StyledWriter writer;
    const std::string text = writer.write(report);
#pragma GCC diagnostic pop
    // Without an open Facebook session the token argument is null rather than an empty string.
    const kz::KZCloudCall call = connector->setCRM(text, loggedIn ? token.c_str() : nullptr);
    connector->addRequestBack(connector->createRequest(call, false), true);
    // The counters restart once the request is queued, without waiting for its outcome. Only the
    // members change; the document holds the earlier numbers until save() runs.
    resetDeltas();
}

void CrmManager::resetDeltas()
{
    m_items = 0;
    m_actions = 0;
    m_achievements = 0;
    m_scores = 0;
    m_payments = 0;
}
