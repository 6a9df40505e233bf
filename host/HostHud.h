#pragma once
// The host's stand-in for the run's HUDs and the home overlay's play button:
// the posts the engine's scripts wait for. The on-foot countdown (3-2-1-GO)
// starts the truck and the touches and ends the run start; the submarine's
// water line rises and sinks, and the submarine may not rise above it.

#include "pf/scene/Node.h"

#include <functional>
#include <vector>

class HostHud : public pf::Node {
public:
    static constexpr float kCountdownSeconds = 3.0f;
    static constexpr float kCountdownTail = 1.0f;
    // The submarine's water line moves for this long, in and out.
    static constexpr float kWaterLineSeconds = 1.0f;

    static HostHud* create();
    ~HostHud() override;
    bool init() override;

    // The play button's post.
    void pressPlay();
    void update(float dt) override;

    bool isCountingDown() const { return m_countdownLeft > 0.0f; }
    // 3, 2, 1 while counting, then 0.
    int getCountdownNumber() const;
    bool hasSaidGo() const { return m_saidGo; }

private:
    void runStartBegins(pf::Ref* object);
    void submarineEnters(pf::Ref* object);
    void submarineLeaves(pf::Ref* object);
    void go();
    void later(float seconds, std::function<void()> task);
    void moveWaterLine(float from, float to, const char* finished);
    void updateWaterLine(float dt);

    struct Pending {
        float left;
        std::function<void()> task;
    };
    std::vector<Pending> m_pending;
    float m_countdownLeft = 0.0f;
    bool m_waterMoving = false;
    float m_waterFrom = 0.0f;
    float m_waterTo = 0.0f;
    float m_waterElapsed = 0.0f;
    const char* m_waterFinished = nullptr;
    bool m_saidGo = false;
};
