#pragma once
// One analytics event as the maker's analytics service receives it: who
// (device), which application, which event id, an optional value and time
// stamp, with its JSON form. A plain value, copied into the queue.

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kz {

class KZInsightsEvent {
public:
    // Empty uid and did, aid and eid 0, no value, no optional field.
    KZInsightsEvent();
    // Reads an entry of the queue file; a member of the wrong kind ends the
    // reading there, with what was read so far kept.
    explicit KZInsightsEvent(const Json::Value& json);
    // Null pointers leave the optional fields absent.
    KZInsightsEvent(const std::string& uid, const std::string& did, int aid, int eid, const Json::Value& value,
                    const std::uint32_t* ts, const std::string* ip, const std::string* v, const int* sid);
    KZInsightsEvent(const KZInsightsEvent& other);
    KZInsightsEvent& operator=(const KZInsightsEvent& other);
    // The queue moves its events when it grows or drops a batch: no copies.
    KZInsightsEvent(KZInsightsEvent&& other) noexcept;
    KZInsightsEvent& operator=(KZInsightsEvent&& other) noexcept;
    virtual ~KZInsightsEvent();

    virtual const std::string& getUID() const;
    virtual void setUID(const std::string& uid);
    virtual const std::string& getDID() const;
    virtual void setDID(const std::string& did);
    virtual int getAID() const;
    virtual void setAID(int aid);
    virtual int getEID() const;
    virtual void setEID(int eid);
    // Null means no value.
    virtual const Json::Value& getEV() const;
    virtual void setEV(const Json::Value& value);
    // The optional fields: a setter stores a copy, null makes the field
    // absent; a getter returns null when the field is absent.
    virtual const std::uint32_t* getTS() const;
    virtual void setTS(const std::uint32_t* ts);
    virtual const std::string* getIP() const;
    virtual void setIP(const std::string* ip);
    virtual const std::string* getV() const;
    virtual void setV(const std::string* v);
    virtual const int* getSID() const;
    virtual void setSID(const int* sid);
    // Set while the event travels in a batch; never written to JSON.
    virtual bool getIsBatched() const;
    virtual void setIsBatched(bool batched);

    // Adds the event's members to the object; its other members stay.
    void getJsonObject(Json::Value& json) const;
    // The compact JSON text of the event (ends with a newline).
    void getJsonString(std::string& text) const;

private:
    std::string m_uid;
    std::string m_did;
    int m_aid = 0;
    int m_eid = 0;
    Json::Value m_ev;
    std::optional<std::uint32_t> m_ts;
    std::optional<std::string> m_ip;
    std::optional<std::string> m_v;
    std::optional<int> m_sid;
    bool m_isBatched = false;
};

} // namespace kz
