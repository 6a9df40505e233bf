#pragma once
// Runs the engine's content load once, on a detached worker thread, as the
// game's loading scene does: the main thread polls the loader's progress
// counter and a done flag (both atomic) while it keeps stepping frames; the
// loader's completion listener only raises that flag.

#include "world/ModelsLoader.h"

#include <atomic>
#include <memory>

class HostLoader : public vantelo_mzk::ModelsLoader::Listener {
public:
    // expectedUnits: the progress count of a complete load of this container.
    explicit HostLoader(int expectedUnits);
    ~HostLoader() override;

    void start();
    bool isStarted() const { return m_started; }
    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    int getProgress() const;
    int getExpectedUnits() const { return m_expected; }
    // 0..1, held below 1 until the load is done.
    double getFraction() const;

    // On the loading thread.
    void ModelsLoader_loadCompleteCallback() override;

private:
    int m_expected;
    bool m_started = false;
    std::atomic<bool> m_done{false};
};
