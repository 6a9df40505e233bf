#pragma once
// The game's one place for sound. For now: the music and effects volumes and
// pausing and resuming everything, the button click, over the engine's
// audio engine.

#include "pf/base/Ref.h"

class BSoundManager : public pf::Ref {
public:
    // Created on first use and kept.
    static BSoundManager* sharedSoundManager();

    // 0.0 to 1.0.
    float getBackgroundMusicVolume() const;
    float getEffectsVolume() const;
    void pauseBackgroundMusic();
    void pauseEffects();
    void resumeBackgroundMusic();
    void resumeEffects();
    // The button-click effect, unless effects are muted.
    void onClick();

private:
    BSoundManager() = default;
};
