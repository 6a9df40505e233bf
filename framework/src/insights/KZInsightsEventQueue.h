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
    // The same batch as the compact text of that object, put together from
    // the events' kept forms in a buffer the queue reuses (valid until the
    // next call); empty, with nothing marked, on an empty queue.
    const std::string& makeBatchText();
    // The same text written into body (emptied first), as a request's own
    // buffer: a send then copies it no further, and allocates once for it.
    void makeBatchBody(std::vector<char>& body);
    // Writes the whole queue; false when the file was not written.
    bool save();
    // Appends the file's events in order. False, with nothing appended, when
    // there is no file or it holds no readable queue (logged); entries that
    // are not objects are skipped with a log line.
    bool load();
    // Removes the batched events, saves, and returns how many went.
    unsigned int clearBatched();

private:
    // An event's compact JSON form, made once when it is queued: the file
    // and the batches are put together from these. Within the form, the
    // batch part runs from "eid" to just before ",\"uid\"", then from the
    // end of uid's value to the end.
    struct KeptForm {
        std::string text;
        std::size_t eventBegin = 0;
        std::size_t uidBegin = 0;
        std::size_t uidEnd = 0;
    };
    void keepForm(const KZInsightsEvent& event, std::size_t index);
    // How many leading events share the first one's identity.
    std::size_t leadingRunLength() const;
    // The batch text into a string or a byte vector; marks the run batched.
    template <class Out> void writeBatch(Out& out);

    std::vector<KZInsightsEvent> m_events;
    // One per event, in step with m_events; the entries past its size are
    // the buffers of removed events, kept for the next ones.
    std::vector<KeptForm> m_forms;
    std::string m_fileText;
    std::string m_batchText;
    std::unique_ptr<KZSecureJSONDocument> m_document;
};

} // namespace kz
