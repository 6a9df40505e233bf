#pragma once
// Named count-downs run on the world's fixed tick. The tag is compared by
// address, so callers pass a string with a stable address.

#include "core/FunctionWait.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace vantelo_mzk {

class TimeoutManager {
public:
    static TimeoutManager* sharedManager();
    // Called from inside a pass (a callback tearing the run down), the
    // manager drops its time-outs at once and is freed when the pass ends.
    static void deleteManager();
    static TimeoutManager* s_timeoutManager;

    virtual ~TimeoutManager() = default;

    // A tag already present keeps its time-out; the new one is dropped. A tag
    // removed earlier in the same pass takes the new one once the pass ends.
    void addTimeout(
        const char* tag, float seconds, std::function<void()> onFinish,
        std::function<void(float)> onTick = [](float) {});
    void removeTimeout(const char* tag);
    void clear();
    // Called from inside a pass (a callback stepping the time-outs again),
    // the step runs once the current pass has ended.
    void update(float dt);

    bool hasTimeout(const char* tag) const;
    std::size_t count() const;

private:
    // Nested steps folded into follow-up passes, at most this many per step.
    static constexpr int kMaxFollowUpPasses = 8;

    TimeoutManager() = default;
    bool isReadded(const char* tag) const;
    void runPass(float dt);
    // Grows the pass lists when an entry is added, so a later pass allocates nothing.
    void makeRoomForPasses();

    struct Entry {
        FunctionWait wait;
        // Set when removed during a pass; the entry is erased once the pass ends.
        bool removed = false;
    };

    std::map<const char*, Entry> m_timeouts;
    // Added during a pass under a tag removed in that pass. The removed entry's
    // callable may still be running, so these replace it after the pass.
    std::vector<std::pair<const char*, FunctionWait>> m_readded;
    std::vector<const char*> m_passTags;
    std::vector<const char*> m_finished;
    bool m_inPass = false;
    bool m_deleteWhenPassEnds = false;
    bool m_followUpRequested = false;
    float m_followUpDt = 0.0f;
};

} // namespace vantelo_mzk
