/*
 * Checks the state that the shared audio engine keeps while running headless: effect ids, playing
 * loops, music state, volumes and a log of calls. Tests drive the engine through its play, pause
 * and stop methods and then read the state or the log back. Because it is one shared object,
 * expected ids and log sizes hold only for a freshly reset engine, which pf::test::resetAll
 * provides.
 */
#include "pf/audio/AudioEngine.h"

#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Music = pf::AudioEngine::MusicState;

// Flattens the log to "op name" strings in call order. Ids and loop flags are lost, so the tests
// read those from the calls themselves.
std::vector<std::string> ops(const pf::AudioEngine& audio)
{
    std::vector<std::string> result;
    for (const auto& call : audio.calls())
        result.push_back(call.op + " " + call.name);
    return result;
}

} // namespace

TEST(AudioEngine, EffectIdsStartAtOneAndLoopsStayUntilStopped)
{
    pf::AudioEngine* audio = pf::AudioEngine::shared();
    audio->preloadEffect("coin.wav");
    unsigned int coin = audio->playEffect("coin.wav");
    unsigned int rolling = audio->playEffect("car-rolling-6.wav", true);
    EXPECT_EQ(coin, 1u);
    EXPECT_EQ(rolling, 2u);

    ASSERT_EQ(audio->playingEffects().size(), 1u) << "a one-shot has no length headless";
    const pf::AudioEngine::Effect* effect = audio->effect(rolling);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name, "car-rolling-6.wav");
    EXPECT_TRUE(effect->loop);

    audio->pauseAllEffects();
    EXPECT_TRUE(audio->effect(rolling)->paused);
    audio->resumeAllEffects();
    EXPECT_FALSE(audio->effect(rolling)->paused);

    // Ids start at 1, so 0 stands for no effect; it is ignored and not logged.
    audio->stopEffect(0);
    audio->stopEffect(rolling);
    EXPECT_TRUE(audio->playingEffects().empty());

    // The six entries are one preload, two plays, pause, resume and the stop of the loop, which
    // puts the looping play at index 2.
    const std::vector<pf::AudioEngine::Call> calls = audio->calls();
    ASSERT_EQ(calls.size(), 6u) << "stopping id 0 is not a call";
    EXPECT_EQ(calls[2].op, "playEffect");
    EXPECT_EQ(calls[2].id, rolling);
    EXPECT_TRUE(calls[2].loop);
    EXPECT_EQ(ops(*audio).back(), "stopEffect car-rolling-6.wav");
    // Playing an effect that was not preloaded doesn't add it to this list.
    EXPECT_EQ(audio->preloadedEffects(), std::vector<std::string>{"coin.wav"});
}

TEST(AudioEngine, MusicStateFollowsPlayPauseResumeStop)
{
    pf::AudioEngine* audio = pf::AudioEngine::shared();
    audio->resumeBackgroundMusic();
    EXPECT_EQ(audio->musicState(), Music::Stopped) << "resume does not start stopped music";
    audio->playBackgroundMusic("main-theme.mp3", true);
    EXPECT_EQ(audio->musicState(), Music::Playing);
    EXPECT_TRUE(audio->musicLoops());
    audio->pauseBackgroundMusic();
    EXPECT_EQ(audio->musicState(), Music::Paused);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_EQ(audio->musicState(), Music::Playing);
    // Starting a track while another plays replaces it without a stop in between.
    audio->playBackgroundMusic("menu-theme.mp3", false);
    EXPECT_EQ(audio->musicName(), "menu-theme.mp3");
    audio->stopBackgroundMusic(true);
    EXPECT_EQ(audio->musicState(), Music::Stopped);
    // Stopping forgets the track name too.
    EXPECT_EQ(audio->musicName(), "");
}

TEST(AudioEngine, VolumesAreClamped)
{
    pf::AudioEngine* audio = pf::AudioEngine::shared();
    // Values outside 0 to 1 move to the nearer end. NaN compares false with everything, so a clamp
    // needs care to turn it into 0.
    struct Case {
        float in, out;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        audio->setEffectsVolume(c.in);
        audio->setBackgroundMusicVolume(c.in);
        EXPECT_EQ(audio->getEffectsVolume(), c.out);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.out);
    }
}

TEST(AudioEngine, ResetStartsAFreshLog)
{
    pf::AudioEngine::shared()->playEffect("a.wav");
    // The engine is fetched anew after the reset instead of being kept in a variable, so the test
    // doesn't assume that the same object survives. Numbering starts at 1 again.
    pf::test::resetAll();
    EXPECT_TRUE(pf::AudioEngine::shared()->calls().empty());
    EXPECT_EQ(pf::AudioEngine::shared()->playEffect("a.wav"), 1u);
}
