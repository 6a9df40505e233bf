#pragma once
// The shared audio engine. Plays nothing: it keeps an ordered call log and
// the state a player would have (looping effects, music, volumes) for tests.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace pf {

class AudioEngine {
public:
    enum class MusicState { Stopped, Playing, Paused };

    struct Call {
        std::string op;
        std::string name;
        unsigned int id = 0;
        bool loop = false;
    };

    struct Effect {
        unsigned int id = 0;
        std::string name;
        bool loop = false;
        bool paused = false;
    };

    // Calls kept; older ones are dropped so long runs stay bounded.
    static constexpr std::size_t kMaxCalls = 20000;

    static AudioEngine* shared();

    void preloadEffect(const std::string& name);
    void unloadEffect(const std::string& name);
    // Ids are non-zero and increase from 1.
    unsigned int playEffect(const std::string& name, bool loop = false);
    // Id 0 means "no effect" and is ignored.
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return m_musicState == MusicState::Playing; }

    // Clamped to 0..1.
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

    // Stops everything; the engine stays usable.
    void end();

    // --- Readback ---
    std::vector<Call> calls() const { return {m_calls.begin(), m_calls.end()}; }
    // The log in place, for a reader on every frame.
    std::size_t callCount() const { return m_calls.size(); }
    const Call& callAt(std::size_t index) const { return m_calls[index]; }
    void clearCalls() { m_calls.clear(); }
    // Looping effects until stopped; a one-shot has no length headless, so it
    // only shows in the call log.
    const std::vector<Effect>& playingEffects() const { return m_effects; }
    const Effect* effect(unsigned int id) const;
    const std::vector<std::string>& preloadedEffects() const { return m_preloaded; }
    const std::string& musicName() const { return m_musicName; }
    bool musicLoops() const { return m_musicLoop; }
    MusicState musicState() const { return m_musicState; }

private:
    AudioEngine() = default;
    void record(const char* op, const std::string& name = std::string(), unsigned int id = 0, bool loop = false);
    Effect* findEffect(unsigned int id);

    std::deque<Call> m_calls;
    std::vector<Effect> m_effects;
    std::vector<std::string> m_preloaded;
    unsigned int m_nextId = 1;
    std::string m_musicName;
    bool m_musicLoop = false;
    MusicState m_musicState = MusicState::Stopped;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

} // namespace pf
