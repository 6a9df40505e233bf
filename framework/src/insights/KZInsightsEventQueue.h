#pragma once
// The analytics events not yet acknowledged by the service, in arrival order,
// kept in a signed document in the writable folder and rewritten after every
// change, so nothing is lost offline or across a restart.

#include "insights/KZInsightsEvent.h"

#include <json/value.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kz {

class KZSecureJSONDocument;

class KZInsightsEventQueue {
public:
    // Opens the document in the writable folder; nothing is read yet.
    KZInsightsEventQueue(const std::string& fileName, const std::string& key);
    // Closes the document without saving.
    virtual ~KZInsightsEventQueue();

    KZInsightsEventQueue(const KZInsightsEventQueue&) = delete;
    KZInsightsEventQueue& operator=(const KZInsightsEventQueue&) = delete;

    // Always false.
    virtual bool getIsPaused() const;

    // Appends a copy (not batched) and saves; false when the file was not
    // written (the event stays queued and the next save writes it).
    bool addEvent(const KZInsightsEvent& event);
    std::size_t getSize() const;
    const std::vector<KZInsightsEvent>& getEvents() const { return m_events; }

    // The leading run of events of one identity (uid, did, aid) as one batch
    // object; those events are marked batched. Nothing on an empty queue.
    void makeBatch(Json::Value& json);
    // Writes the whole queue; false when the file was not written.
    bool save();
    // Appends the file's events in order. False, with nothing appended, when
    // there is no file or it holds no readable queue (logged); entries that
    // are not objects are skipped with a log line.
    bool load();
    // Removes the batched events, saves, and returns how many went.
    unsigned int clearBatched();

private:
    std::vector<KZInsightsEvent> m_events;
    std::unique_ptr<KZSecureJSONDocument> m_document;
};

} // namespace kz
