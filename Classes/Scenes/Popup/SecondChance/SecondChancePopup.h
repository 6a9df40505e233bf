#pragma once
// The revive offer after the truck's catch or a death. For now the offer
// only runs out: after its countdown the run ends as if it was declined.

#include "pf/scene/Layer.h"

class SecondChancePopup : public pf::Layer {
public:
    static constexpr float kOfferSeconds = 5.0f;

    // kind: what ended the run (the truck's catch or a death).
    static SecondChancePopup* create(int kind);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    int getKind() const { return m_kind; }
    float getSecondsLeft() const { return m_secondsLeft; }

private:
    int m_kind = 0;
    float m_secondsLeft = kOfferSeconds;
    bool m_ended = false;
};
