#pragma once
// The host's hero: the engine player with the game's collision sizes. Having
// no animations, it posts the ends of its frightened and rising-angel clips
// after their running time, which the run-start and death scripts wait for.

#include "player/Player.h"

class HostPlayer : public vantelo_mzk::Player {
public:
    static constexpr float kFearDuration = 1.0f;
    static constexpr float kAngelDuration = 1.5f;

    static HostPlayer* create();

    void buildPlayerAnim() override;
    void fear() override;
    void die() override;

private:
    void fearEnded(float dt);
    void angelRisen(float dt);
};
