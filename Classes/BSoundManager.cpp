/*
 * Passes sound requests on to the shared audio engine. The volumes are read from the engine on
 * each call and not stored here, so there is no second copy to keep in step.
 */
#include "BSoundManager.h"

#include "pf/audio/AudioEngine.h"
#include "pf/test/Harness.h"

namespace {

BSoundManager* s_sharedSoundManager = nullptr;

} // namespace

BSoundManager* BSoundManager::sharedSoundManager()
{
    if (!s_sharedSoundManager) {
        s_sharedSoundManager = new BSoundManager();
        pf::SingletonRegistry::add(&s_sharedSoundManager, pf::SingletonRegistry::kServices, [] {
            // The pointer is cleared after the release, so a later call would create and register
            // a new manager.
            s_sharedSoundManager->release();
            s_sharedSoundManager = nullptr;
        });
    }
    return s_sharedSoundManager;
}

float BSoundManager::getBackgroundMusicVolume() const
{
    return pf::AudioEngine::shared()->getBackgroundMusicVolume();
}

float BSoundManager::getEffectsVolume() const
{
    return pf::AudioEngine::shared()->getEffectsVolume();
}

void BSoundManager::pauseBackgroundMusic()
{
    pf::AudioEngine::shared()->pauseBackgroundMusic();
}

void BSoundManager::pauseEffects()
{
    pf::AudioEngine::shared()->pauseAllEffects();
}

void BSoundManager::resumeBackgroundMusic()
{
    pf::AudioEngine::shared()->resumeBackgroundMusic();
}

void BSoundManager::resumeEffects()
{
    pf::AudioEngine::shared()->resumeAllEffects();
}

void BSoundManager::onClick()
{
    // Only a volume of exactly 0 counts as muted; at 0.1 the click is still played.
    if (getEffectsVolume() != 0.0f) pf::AudioEngine::shared()->playEffect("button-click.wav");
}
