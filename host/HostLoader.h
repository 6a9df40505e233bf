#pragma once
// Runs the content load once, on a detached worker thread, as the game's
// loading scene does; the main thread polls the progress counter and the
// done flag (both atomic) while it keeps stepping frames.

#include <atomic>
#include <memory>

class HostLoader {
public:
    // expectedUnits: the progress count of a complete load of this container.
    explicit HostLoader(int expectedUnits);
    ~HostLoader();

    void start();
    bool isStarted() const { return m_started; }
    bool isDone() const;
    int getProgress() const;
    int getExpectedUnits() const { return m_expected; }
    // 0..1, held below 1 until the load is done.
    double getFraction() const;

private:
    struct Shared {
        std::atomic<bool> done{false};
    };

    int m_expected;
    bool m_started = false;
    std::shared_ptr<Shared> m_shared;
};
