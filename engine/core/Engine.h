#pragma once
// Drives the world at a fixed step from the frame loop: smooths the measured
// frame time, accumulates it and runs whole ticks, at most two per frame.

#include "pf/scene/Node.h"

#include <array>

namespace vantelo_mzk {

class Engine : public pf::Node {
public:
    static constexpr int kMaxTicksPerFrame = 2;

    static Engine* create();
    Engine();
    ~Engine() override;

    void initialize();
    void start();
    void stop();
    // Per-frame update with the measured frame duration in seconds.
    void update(float dt) override;

    virtual bool getPause() const { return m_paused; }
    virtual void setPause(bool paused) { m_paused = paused; }

    float getStep() const { return m_step; }
    float getAccumulator() const { return m_accumulator; }
    int getHistorySize() const { return m_historyCount; }

private:
    bool m_paused = false;
    // Ring of the most recent raw frame durations, oldest first from m_historyStart.
    std::array<float, 16> m_frameHistory{};
    int m_historyStart = 0;
    int m_historyCount = 0;
    int m_historyCapacity = 11;
    int m_historyTrim = 1;
    float m_accumulator = 0.0f;
    float m_step = 1.0f / 60.0f;
    float m_blend = 0.9f;
};

} // namespace vantelo_mzk
