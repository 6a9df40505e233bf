#include "insights/KZInsightsEventQueue.h"

#include "KZFormat.h"
#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsConnector.h"
#include "pf/platform/FileUtils.h"

#include <cstddef>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

namespace kz {

namespace {

constexpr const char* kQueueKey = "queue";
// Buffers of removed events kept for later ones: enough for the events of a
// few sends, not the whole of a queue that grew long offline.
constexpr std::size_t kMaxSpareForms = 128;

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
    keepForm(m_events.back(), m_events.size() - 1);
    return save();
}

std::size_t KZInsightsEventQueue::getSize() const
{
    return m_events.size();
}

void KZInsightsEventQueue::keepForm(const KZInsightsEvent& event, std::size_t index)
{
    if (index == m_forms.size()) m_forms.emplace_back();
    KeptForm& form = m_forms[index];
    Json::Value json(Json::objectValue);
    event.getJsonObject(json);
    std::string text;
    KZSecureJSONDocument::getValueAsString(json, text, false);
    // Without the writer's final newline; assigned, so the buffer is reused.
    form.text.assign(text, 0, text.size() - 1);
    // The writer orders members by name (aid, did, eid, ev, ip, sid, ts, uid,
    // v) and escapes every quote inside a text, so a bare quote only opens or
    // closes a name or a text: the first ',"eid":' is eid's own, and after
    // uid only v's text can follow.
    const std::string& t = form.text;
    form.eventBegin = t.find(",\"eid\":") + 1;
    form.uidBegin = t.rfind(",\"uid\":");
    form.uidEnd = event.getV() ? t.rfind(",\"v\":") : t.size() - 1;
}

std::size_t KZInsightsEventQueue::leadingRunLength() const
{
    if (m_events.empty()) return 0;
    const KZInsightsEvent& first = m_events.front();
    std::size_t run = 1;
    while (run < m_events.size() && sameIdentity(m_events[run], first))
        ++run;
    return run;
}

void KZInsightsEventQueue::makeBatch(Json::Value& json)
{
    const std::size_t run = leadingRunLength();
    if (run == 0) return;
    const KZInsightsEvent& first = m_events.front();
    json["uid"] = first.getUID();
    json["did"] = first.getDID();
    json["aid"] = first.getAID();
    Json::Value& events = json["events"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < run; ++i) {
        KZInsightsEvent& event = m_events[i];
        event.setIsBatched(true);
        Json::Value entry(Json::objectValue);
        event.getJsonObject(entry);
        entry.removeMember("uid");
        entry.removeMember("did");
        entry.removeMember("aid");
        events.append(entry);
    }
}

namespace {

void put(std::string& out, const std::string& text, std::size_t from, std::size_t count)
{
    out.append(text, from, count);
}

void put(std::vector<char>& out, const std::string& text, std::size_t from, std::size_t count)
{
    const std::size_t end = count == std::string::npos ? text.size() : from + count;
    out.insert(out.end(), text.data() + from, text.data() + end);
}

void put(std::string& out, const char* text)
{
    out += text;
}

void put(std::vector<char>& out, const char* text)
{
    out.insert(out.end(), text, text + std::char_traits<char>::length(text));
}

} // namespace

template <class Out> void KZInsightsEventQueue::writeBatch(Out& out)
{
    out.clear();
    const std::size_t run = leadingRunLength();
    if (run == 0) return;
    // The batch object's members in the writer's order: aid and did (the
    // first event's, as its form begins), events, uid.
    const KeptForm& first = m_forms.front();
    // Grown once to the batch's size, not step by step while it is written.
    std::size_t length = first.eventBegin + 10 + 1 + (first.uidEnd - first.uidBegin) + 2;
    for (std::size_t i = 0; i < run; ++i) {
        const KeptForm& form = m_forms[i];
        length += 2 + form.text.size() - form.eventBegin - (form.uidEnd - form.uidBegin);
    }
    out.reserve(length);
    put(out, first.text, 0, first.eventBegin);
    put(out, "\"events\":[");
    for (std::size_t i = 0; i < run; ++i) {
        m_events[i].setIsBatched(true);
        const KeptForm& form = m_forms[i];
        put(out, i > 0 ? ",{" : "{");
        put(out, form.text, form.eventBegin, form.uidBegin - form.eventBegin);
        put(out, form.text, form.uidEnd, std::string::npos);
    }
    put(out, "]");
    put(out, first.text, first.uidBegin, first.uidEnd - first.uidBegin);
    put(out, "}\n");
}

const std::string& KZInsightsEventQueue::makeBatchText()
{
    writeBatch(m_batchText);
    return m_batchText;
}

void KZInsightsEventQueue::makeBatchBody(std::vector<char>& body)
{
    writeBatch(body);
}

bool KZInsightsEventQueue::save()
{
    // The text the JSON writer gives for {"queue": [...]}, from the kept forms.
    std::size_t length = 10 + 3;
    for (std::size_t i = 0; i < m_events.size(); ++i)
        length += m_forms[i].text.size() + 1;
    m_fileText.reserve(length);
    m_fileText.assign("{\"queue\":[");
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (i > 0) m_fileText += ',';
        m_fileText += m_forms[i].text;
    }
    m_fileText += "]}\n";
    if (m_document->saveText(m_fileText)) return true;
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
    const std::size_t firstLoaded = m_events.size();
    m_events.insert(m_events.end(), std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
    for (std::size_t i = firstLoaded; i < m_events.size(); ++i)
        keepForm(m_events[i], i);
    // The events and their forms hold it all now; saves write from the forms.
    m_document->setDocument(Json::Value());
    return true;
}

unsigned int KZInsightsEventQueue::clearBatched()
{
    // In place, so the forms' buffers move with their events and those of
    // the removed ones end up past the kept ones, ready for reuse.
    const std::size_t before = m_events.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < before; ++i) {
        if (m_events[i].getIsBatched()) continue;
        if (kept != i) {
            m_events[kept] = std::move(m_events[i]);
            std::swap(m_forms[kept], m_forms[i]);
        }
        ++kept;
    }
    m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(kept), m_events.end());
    if (m_forms.size() > kept + kMaxSpareForms) m_forms.resize(kept + kMaxSpareForms);
    const unsigned int removed = static_cast<unsigned int>(before - kept);
    save();
    return removed;
}

} // namespace kz
