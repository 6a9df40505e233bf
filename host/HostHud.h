#pragma once
// The host's stand-in for the run's HUDs and the home overlay's play button:
// the posts the engine's scripts wait for. The on-foot countdown (3-2-1-GO)
// starts the truck and the touches and ends the run start; the submarine's
// water line is brought in and out after its animation time.

#include "pf/scene/Node.h"

#include <functional>
#include <vector>

class HostHud : public pf::Node {
public:
    static constexpr float kCountdownSeconds = 3.0f;
    static constexpr float kCountdownTail = 1.0f;
    static constexpr float kWaterLineSeconds = 0.5f;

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

    struct Pending {
        float left;
        std::function<void()> task;
    };
    std::vector<Pending> m_pending;
    float m_countdownLeft = 0.0f;
    bool m_saidGo = false;
};
