#include "insights/KZInsightsEventQueue.h"

#include "KZFormat.h"
#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsConnector.h"
#include "pf/platform/FileUtils.h"

#include <algorithm>
#include <exception>

namespace kz {

namespace {

constexpr const char* kQueueKey = "queue";

bool sameIdentity(const KZInsightsEvent& a, const KZInsightsEvent& b)
{
    return a.getUID() == b.getUID() && a.getDID() == b.getDID() && a.getAID() == b.getAID();
}

} // namespace

KZInsightsEventQueue::KZInsightsEventQueue(const std::string& fileName, const std::string& key)
    : m_document(std::make_unique<KZSecureJSONDocument>(fileName, pf::FileUtils::shared()->getWritablePath(), key))
{
}

KZInsightsEventQueue::~KZInsightsEventQueue() = default;

bool KZInsightsEventQueue::getIsPaused() const
{
    return false;
}

bool KZInsightsEventQueue::addEvent(const KZInsightsEvent& event)
{
    m_events.push_back(event);
    // Only a batch in flight may carry the mark; a new event is never part of it.
    m_events.back().setIsBatched(false);
    return save();
}

std::size_t KZInsightsEventQueue::getSize() const
{
    return m_events.size();
}

void KZInsightsEventQueue::makeBatch(Json::Value& json)
{
    if (m_events.empty()) return;
    const KZInsightsEvent& first = m_events.front();
    json["uid"] = first.getUID();
    json["did"] = first.getDID();
    json["aid"] = first.getAID();
    Json::Value& events = json["events"] = Json::Value(Json::arrayValue);
    for (KZInsightsEvent& event : m_events) {
        if (!sameIdentity(event, first)) break;
        event.setIsBatched(true);
        Json::Value entry(Json::objectValue);
        event.getJsonObject(entry);
        entry.removeMember("uid");
        entry.removeMember("did");
        entry.removeMember("aid");
        events.append(entry);
    }
}

bool KZInsightsEventQueue::save()
{
    Json::Value queue(Json::arrayValue);
    for (const KZInsightsEvent& event : m_events) {
        Json::Value entry(Json::objectValue);
        event.getJsonObject(entry);
        queue.append(entry);
    }
    Json::Value root(Json::objectValue);
    root[kQueueKey] = queue;
    m_document->setDocument(root);
    if (m_document->save()) return true;
    log("KZInsightsEventQueue: %s could not be written; %zu events stay in memory", m_document->getFilePath().c_str(),
        m_events.size());
    return false;
}

bool KZInsightsEventQueue::load()
{
    if (!m_document->doesSaveFileExist()) return false;
    bool read = false;
    try {
        read = m_document->load();
    } catch (const std::exception&) {
        // The JSON reader throws on nesting past its depth limit.
        read = false;
    }
    const Json::Value& root = m_document->getDocument();
    const Json::Value* queue = nullptr;
    if (read && root.isObject() && root.isMember(kQueueKey) && root[kQueueKey].isArray()) queue = &root[kQueueKey];
    if (!queue) {
        log("KZInsightsEventQueue: %s holds no readable queue; starting empty", m_document->getFilePath().c_str());
        return false;
    }

    const bool logging = KZInsightsConnector::getIsLogEnabled();
    std::vector<KZInsightsEvent> loaded;
    loaded.reserve(queue->size());
    for (Json::ArrayIndex i = 0; i < queue->size(); ++i) {
        const Json::Value& entry = (*queue)[i];
        if (!entry.isObject()) {
            log("KZInsightsEventQueue: entry %u of %s is not an event; skipped", i + 1,
                m_document->getFilePath().c_str());
            continue;
        }
        if (logging) log("Event #%i", static_cast<int>(i + 1));
        loaded.emplace_back(entry);
    }
    m_events.insert(m_events.end(), loaded.begin(), loaded.end());
    return true;
}

unsigned int KZInsightsEventQueue::clearBatched()
{
    const std::size_t before = m_events.size();
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                  [](const KZInsightsEvent& event) { return event.getIsBatched(); }),
                   m_events.end());
    const unsigned int removed = static_cast<unsigned int>(before - m_events.size());
    save();
    return removed;
}

} // namespace kz
