/*
 * Keeps a bounded log of audio requests together with the state they lead to. Requests log
 * themselves through record() and update the looping effects, the preload list, the volumes or the
 * music state. Stop, pause and resume find an effect by the id playEffect returned. Requests that
 * change nothing, such as stopping an unknown non-zero id, are still logged.
 */
#include "pf/audio/AudioEngine.h"

#include "pf/test/Harness.h"

#include <algorithm>

namespace pf {

namespace {

AudioEngine* s_shared = nullptr;

float clampVolume(float volume)
{
    if (!(volume >= 0.0f)) return 0.0f; // also catches NaN
    return std::min(volume, 1.0f);
}

} // namespace

AudioEngine* AudioEngine::shared()
{
    if (!s_shared) {
        s_shared = new AudioEngine();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kServices);
    }
    return s_shared;
}

void AudioEngine::record(const char* op, const std::string& name, unsigned int id, bool loop)
{
    // Once the log is full each new call pushes out the oldest, so callAt() indexes shift by one.
    if (m_calls.size() >= kMaxCalls) m_calls.pop_front();
    m_calls.push_back(Call{op, name, id, loop});
}

AudioEngine::Effect* AudioEngine::findEffect(unsigned int id)
{
    auto it = std::find_if(m_effects.begin(), m_effects.end(), [id](const Effect& e) { return e.id == id; });
    return it == m_effects.end() ? nullptr : &*it;
}

// The cast lets the const reader share findEffect(), which changes nothing. The pointer may go
// stale when an effect is later added or removed.
const AudioEngine::Effect* AudioEngine::effect(unsigned int id) const
{
    return const_cast<AudioEngine*>(this)->findEffect(id);
}

void AudioEngine::preloadEffect(const std::string& name)
{
    record("preloadEffect", name);
    // A repeated preload is logged again but listed once.
    if (std::find(m_preloaded.begin(), m_preloaded.end(), name) == m_preloaded.end()) m_preloaded.push_back(name);
}

void AudioEngine::unloadEffect(const std::string& name)
{
    record("unloadEffect", name);
    m_preloaded.erase(std::remove(m_preloaded.begin(), m_preloaded.end(), name), m_preloaded.end());
}

unsigned int AudioEngine::playEffect(const std::string& name, bool loop)
{
    unsigned int id = m_nextId++;
    // After the largest unsigned value the counter wraps to 0, which means no effect, so it goes
    // back to 1.
    if (m_nextId == 0) m_nextId = 1;
    record("playEffect", name, id, loop);
    if (loop) m_effects.push_back(Effect{id, name, loop, false});
    return id;
}

void AudioEngine::stopEffect(unsigned int id)
{
    if (id == 0) return;
    Effect* effect = findEffect(id);
    record("stopEffect", effect ? effect->name : std::string(), id);
    // The pointer's offset into the vector gives the iterator to erase. The name is logged first,
    // while the entry still exists.
    if (effect) m_effects.erase(m_effects.begin() + (effect - m_effects.data()));
}

void AudioEngine::pauseEffect(unsigned int id)
{
    if (id == 0) return;
    Effect* effect = findEffect(id);
    record("pauseEffect", effect ? effect->name : std::string(), id);
    if (effect) effect->paused = true;
}

void AudioEngine::resumeEffect(unsigned int id)
{
    if (id == 0) return;
    Effect* effect = findEffect(id);
    record("resumeEffect", effect ? effect->name : std::string(), id);
    if (effect) effect->paused = false;
}

void AudioEngine::stopAllEffects()
{
    record("stopAllEffects");
    m_effects.clear();
}

void AudioEngine::pauseAllEffects()
{
    record("pauseAllEffects");
    for (Effect& effect : m_effects)
        effect.paused = true;
}

void AudioEngine::resumeAllEffects()
{
    record("resumeAllEffects");
    for (Effect& effect : m_effects)
        effect.paused = false;
}

void AudioEngine::preloadBackgroundMusic(const std::string& name)
{
    record("preloadBackgroundMusic", name);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop)
{
    record("playBackgroundMusic", name, 0, loop);
    m_musicName = name;
    m_musicLoop = loop;
    m_musicState = MusicState::Playing;
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    // Logged before the name is cleared; releaseData travels in the entry's loop field.
    record("stopBackgroundMusic", m_musicName, 0, releaseData);
    m_musicState = MusicState::Stopped;
    if (releaseData) m_musicName.clear();
}

void AudioEngine::pauseBackgroundMusic()
{
    record("pauseBackgroundMusic", m_musicName);
    // Music that is stopped stays stopped, so a later resume cannot start it.
    if (m_musicState == MusicState::Playing) m_musicState = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic()
{
    record("resumeBackgroundMusic", m_musicName);
    if (m_musicState == MusicState::Paused) m_musicState = MusicState::Playing;
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    // A volume of 1.7 is kept as 1 and -0.2 as 0; the log entry carries no value.
    m_musicVolume = clampVolume(volume);
    record("setBackgroundMusicVolume");
}

void AudioEngine::setEffectsVolume(float volume)
{
    m_effectsVolume = clampVolume(volume);
    record("setEffectsVolume");
}

void AudioEngine::end()
{
    record("end");
    // The log, both volumes and the id counter outlast this, so new ids go on counting from the
    // old ones.
    m_effects.clear();
    m_preloaded.clear();
    m_musicState = MusicState::Stopped;
    m_musicName.clear();
}

} // namespace pf
