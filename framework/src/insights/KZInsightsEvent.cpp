/*
 * Carries one analytics record between its maker, the queue and its JSON text. Constructors and
 * setters store copies of what they are given, and two small helpers turn null pointers into
 * absent optional fields and back again. getJsonObject writes the same members that the JSON
 * constructor reads, so a record saved by the queue comes back with its fields; the batch mark
 * lives in memory alone.
 */
#include "insights/KZInsightsEvent.h"

#include "KZConsistency.h"
#include "KZSecureJSONDocument.h"

#include <json/value.h>

#include <utility>

namespace kz {

namespace {

template <class T> void copyOptional(std::optional<T>& field, const T* value)
{
    if (!value) {
        // Null erases what was stored, so a setter can also take a field away.
        field.reset();
    } else if (!field || &*field != value) {
        // Skipped when the caller hands back the pointer its getter gave, since that already is
        // the stored value.
        field = *value;
    }
}

// The pointer leads into the event itself: it holds only while the event lives and the field stays
// present.
template <class T> const T* pointerTo(const std::optional<T>& field)
{
    return field ? &*field : nullptr;
}

} // namespace

KZInsightsEvent::KZInsightsEvent() = default;

KZInsightsEvent::KZInsightsEvent(const Json::Value& json)
{
    KZ_CONSISTENCY_CHECK(json.isObject(), "Json value must be an object");
    // The library's conversions decide what a member may hold (a number is
    // read as text, a text is no number); the first one it refuses ends the
    // reading, and what was read so far stays.
    try {
        // A missing uid or did reads as empty and a missing aid or eid as 0, without ending the
        // reading. The order matters: with "aid":"x" the conversion throws, so aid and eid stay 0
        // and ev, ts and the rest stay absent.
        m_uid = json["uid"].asString();
        m_did = json["did"].asString();
        m_aid = json["aid"].asInt();
        m_eid = json["eid"].asInt();
        if (json.isMember("ev")) m_ev = json["ev"];
        // isMember keeps absent apart from zero: no "ts" leaves the field empty, while a "ts" of 0
        // makes it present.
        if (json.isMember("ts")) m_ts = json["ts"].asUInt();
        if (json.isMember("ip")) m_ip = json["ip"].asString();
        if (json.isMember("v")) m_v = json["v"].asString();
        if (json.isMember("sid")) m_sid = json["sid"].asInt();
    } catch (const Json::Exception&) {
    }
}

KZInsightsEvent::KZInsightsEvent(const std::string& uid, const std::string& did, int aid, int eid,
                                 const Json::Value& value, const std::uint32_t* ts, const std::string* ip,
                                 const std::string* v, const int* sid)
    : m_uid(uid), m_did(did), m_aid(aid), m_eid(eid), m_ev(value)
{
    copyOptional(m_ts, ts);
    copyOptional(m_ip, ip);
    copyOptional(m_v, v);
    copyOptional(m_sid, sid);
}

// The batch mark is copied too, which is why the queue's addEvent clears it on its own copy.
KZInsightsEvent::KZInsightsEvent(const KZInsightsEvent& other) = default;

KZInsightsEvent& KZInsightsEvent::operator=(const KZInsightsEvent& other) = default;

// Being noexcept lets std::vector move events when it grows; otherwise it would copy them. The
// mark moves along, so a batch in flight stays recognisable.
KZInsightsEvent::KZInsightsEvent(KZInsightsEvent&& other) noexcept
    : m_uid(std::move(other.m_uid)), m_did(std::move(other.m_did)), m_aid(other.m_aid), m_eid(other.m_eid),
      m_ts(other.m_ts), m_ip(std::move(other.m_ip)), m_v(std::move(other.m_v)), m_sid(other.m_sid),
      m_isBatched(other.m_isBatched)
{
    // The value's move is a swap that cannot throw, though not declared so.
    m_ev.swap(other.m_ev);
}

KZInsightsEvent& KZInsightsEvent::operator=(KZInsightsEvent&& other) noexcept
{
    m_uid = std::move(other.m_uid);
    m_did = std::move(other.m_did);
    m_aid = other.m_aid;
    m_eid = other.m_eid;
    // The old value goes to the other event and is freed with it.
    m_ev.swap(other.m_ev);
    m_ts = other.m_ts;
    m_ip = std::move(other.m_ip);
    m_v = std::move(other.m_v);
    m_sid = other.m_sid;
    m_isBatched = other.m_isBatched;
    return *this;
}

KZInsightsEvent::~KZInsightsEvent() = default;

const std::string& KZInsightsEvent::getUID() const
{
    return m_uid;
}

void KZInsightsEvent::setUID(const std::string& uid)
{
    m_uid = uid;
}

const std::string& KZInsightsEvent::getDID() const
{
    return m_did;
}

void KZInsightsEvent::setDID(const std::string& did)
{
    m_did = did;
}

int KZInsightsEvent::getAID() const
{
    return m_aid;
}

void KZInsightsEvent::setAID(int aid)
{
    m_aid = aid;
}

int KZInsightsEvent::getEID() const
{
    return m_eid;
}

void KZInsightsEvent::setEID(int eid)
{
    m_eid = eid;
}

const Json::Value& KZInsightsEvent::getEV() const
{
    return m_ev;
}

void KZInsightsEvent::setEV(const Json::Value& value)
{
    m_ev = value;
}

const std::uint32_t* KZInsightsEvent::getTS() const
{
    return pointerTo(m_ts);
}

void KZInsightsEvent::setTS(const std::uint32_t* ts)
{
    copyOptional(m_ts, ts);
}

const std::string* KZInsightsEvent::getIP() const
{
    return pointerTo(m_ip);
}

void KZInsightsEvent::setIP(const std::string* ip)
{
    copyOptional(m_ip, ip);
}

const std::string* KZInsightsEvent::getV() const
{
    return pointerTo(m_v);
}

void KZInsightsEvent::setV(const std::string* v)
{
    copyOptional(m_v, v);
}

const int* KZInsightsEvent::getSID() const
{
    return pointerTo(m_sid);
}

void KZInsightsEvent::setSID(const int* sid)
{
    copyOptional(m_sid, sid);
}

bool KZInsightsEvent::getIsBatched() const
{
    return m_isBatched;
}

// An event read back from the file starts unmarked, so a batch not yet cleared at a restart is
// batched again.
void KZInsightsEvent::setIsBatched(bool batched)
{
    m_isBatched = batched;
}

void KZInsightsEvent::getJsonObject(Json::Value& json) const
{
    KZ_CONSISTENCY_CHECK(json.isObject(), "Json value must be an object");
    // These four are written even when empty or 0: the queue's keepForm searches the text for the
    // eid and uid members and cuts the batch form there.
    json["uid"] = m_uid;
    json["did"] = m_did;
    json["aid"] = m_aid;
    json["eid"] = m_eid;
    if (!m_ev.isNull()) json["ev"] = m_ev;
    if (m_ts) json["ts"] = Json::UInt(*m_ts);
    if (m_ip) json["ip"] = *m_ip;
    if (m_v) json["v"] = *m_v;
    // A new member whose name sorts after "uid" would upset keepForm, which expects only "v" to
    // follow it.
    if (m_sid) json["sid"] = *m_sid;
}

void KZInsightsEvent::getJsonString(std::string& text) const
{
    // Starts as an object because getJsonObject demands one, and a default Json::Value is null.
    Json::Value json(Json::objectValue);
    getJsonObject(json);
    KZSecureJSONDocument::getValueAsString(json, text, false);
}

} // namespace kz
