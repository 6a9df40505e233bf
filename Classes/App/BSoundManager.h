#pragma once
// The game's one place for sound: the music and effects volumes, the four
// music themes, the run's effects (played on the run's notifications while
// the effects volume is not 0) and the looped sounds the game classes start
// and stop, over the engine's audio engine.

#include "pf/base/Ref.h"

#include <cstddef>
#include <string>

namespace pf {
class AudioEngine;
}

class BSoundManager : public pf::Ref {
public:
    static const char* const kMusicMainTheme;
    static const char* const kMusicMenuTheme;
    static const char* const kMusicUberTheme;
    static const char* const kMusicVehiclesTheme;

    static const char* const kFXMilstoneIngame;
    static const char* const kFXMilstoneEndgame;
    static const char* const kFXButtonClick;
    static const char* const kFXCollideBlock;
    static const char* const kFXCollideCoins;
    static const char* const kFXCollideWoodbox;
    static const char* const kFXCollideBumperSunflower;
    static const char* const kFXCollideBumperSky;
    static const char* const kFXAlertTruckEnnemy;
    static const char* const kFXAlertTruckVeryNear;
    static const char* const kFXBimDoubleJump; // "%d": 1 to 3
    static const char* const kFXBimSingleJump;
    static const char* const kFXBimSlide;
    static const char* const kFXCarJump;
    static const char* const kFXPlaneFlying;
    static const char* const kFXPlaneTakingOff;
    static const char* const kFXPlaneGazing;
    static const char* const kFXSpecialStateEnd;
    static const char* const kFXSStateEndVehicle;
    static const char* const kFXCarRolling1;
    static const char* const kFXCarRolling2;
    static const char* const kFXCarRolling3;
    static const char* const kFXCarRolling4;
    static const char* const kFXCarRolling5;
    static const char* const kFXCarRolling6;
    static const char* const kFXHitNpc;
    static const char* const kFXHedgehogBall;
    static const char* const kFXTouchBlock;
    static const char* const kFXBimFall;
    static const char* const kFXExpEnv;
    static const char* const kFXCatchedPlayer;
    static const char* const kFXAbandonPlayer;
    static const char* const kFXDeadPlayer;
    static const char* const kFXMissionSuccess;
    static const char* const kFXLevelUp;
    static const char* const kFXSubmarine;
    static const char* const kFXMushroom1;
    static const char* const kFXMushroom2;
    static const char* const kFXMushroom3;
    static const char* const kFXGetSausage;
    static const char* const kFXGetX2;
    static const char* const kFXGetMagnet;
    static const char* const kFXGetSoap;
    static const char* const kFXWater;     // never played
    static const char* const kFXTouchBird; // never played
    static const char* const kFXTruckWaiting;
    static const char* const kFXTruckNear;
    static const char* const kFXReward1000;
    static const char* const kFXBimCatching;
    static const char* const kFXTruckGo;
    static const char* const kFXBimRelease;
    static const char* const kFXEndSoap;
    static const char* const kFXCoinsInc;
    static const char* const kFXTruckBreak;
    static const char* const kFXStartSubmarine;
    static const char* const kFXTouchPickWithoutSoap;
    static const char* const kFXTouchPickWithSoap;
    static const char* const kFXSuperBimBegin;
    static const char* const kFXSuperBimEnd;
    static const char* const kFXAlarmEndVehicle;
    static const char* const kFXStarGained;
    static const char* const kFXstarGainedEnd;
    static const char* const kFXSuccessMissionInGame;
    static const char* const kFXBeatNewFriend;
    static const char* const kFXBeatOldFriend;
    static const char* const kFXloseSausage;
    static const char* const kFXlastSoundAlarm;
    // The formatted effects: "hit-duck-%d.wav" (1, 2) and "duck-%d.wav" (1 to 3).
    static const char* const kFXHitBird;
    static const char* const kFXBirdAppear;

    // One observed notification and its handler.
    struct Observed {
        const char* const* name;
        void (BSoundManager::*handler)(pf::Ref*);
    };
    // The run notifications observed while the effects volume is not 0, in
    // subscription order.
    static const Observed* observedNotifications(std::size_t& count);

    // Created on first use (without init) and kept.
    static BSoundManager* sharedSoundManager();
    ~BSoundManager() override;

    // Once, when the game has loaded: preloads the common effects and takes
    // the volumes of the save document.
    void init();

    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const;
    // Subscribes the run's effects when not 0, removes them at 0.
    void setEffectsVolume(float volume);
    // 0 when it was not 0, else 1; then the save document is saved.
    void switchBackgroundMusicVolume();
    void switchEffectsVolume();

    // 0, with nothing played, while the effects volume is 0.
    unsigned int playEffect(const char* name);
    unsigned int playEffect(const char* name, bool loop);
    void stopEffect(unsigned int& id);
    void pauseEffects();
    void resumeEffects();
    void pauseBackgroundMusic(pf::Ref* object = nullptr);
    void resumeBackgroundMusic();
    void startMusicGame();
    void playMenuTheme();

    void onClick();
    void onMilstoneEndgame();
    void onFxReward();
    void startCoinsInc();
    void stopCoinsInc();
    void onSlide(bool start);
    void onPlaneFlying(bool start);
    void onPlaneGazing(bool start);
    void onCarRolling(bool start, int level);
    void eatMushroom(int type);
    void stopMushroom();
    void truckWaiting();
    void truckNear();
    void stopTruckNear();

    bool getIsUberMusicPlaying() const { return m_isUberMusicPlaying; }

    // Handlers of the run's notifications.
    void onMilstoneIngame(pf::Ref* object);
    void levelUpDailyAndMileReward(pf::Ref* object);
    void lastSoundAlarm(pf::Ref* object);
    void loseSausage(pf::Ref* object);
    void beatNewFriend(pf::Ref* object);
    void beatOldFriend(pf::Ref* object);
    void MissionStarAnnimationBegin(pf::Ref* object);
    void MissionStarAnnimationEnd(pf::Ref* object);
    void SuccessMissionInGame(pf::Ref* object);
    void AlarmVehicleBonusEnd(pf::Ref* object);
    void touchPickWithSoap(pf::Ref* object);
    void touchPickWithoutSoap(pf::Ref* object);
    void bimRunning(pf::Ref* object);
    void onCoinsCollected(pf::Ref* object);
    void onBlockCollide(pf::Ref* object);
    void onWoodboxCollide(pf::Ref* object);
    void onBumperCollide(pf::Ref* object);
    void onSkyBumperCollide(pf::Ref* object);
    void onPlaneTakingOff(pf::Ref* object);
    void endOnPlaneTakingOff(pf::Ref* object);
    void hitBird(pf::Ref* object);
    void hitNPC(pf::Ref* object);
    void onHedgeHogBalling(pf::Ref* object);
    void onTouchBlock(pf::Ref* object);
    void onBimFall(pf::Ref* object);
    void onExpEnvironment(pf::Ref* object);
    void onEndSpecialState(pf::Ref* object);
    void playerCatched(pf::Ref* object);
    void starUber(pf::Ref* object);
    void endUber(pf::Ref* object);
    void startSpecialState(pf::Ref* object);
    void releasePlayer(pf::Ref* object);
    void abandonPlayer(pf::Ref* object);
    void playerDead(pf::Ref* object);
    void resurrectPlayer(pf::Ref* object);
    void getSausage(pf::Ref* object);
    void getX2(pf::Ref* object);
    void getMagnet(pf::Ref* object);
    void getSoap(pf::Ref* object);
    void endSoap(pf::Ref* object);
    void birdAppear(pf::Ref* object);
    void playerIsDying(pf::Ref* object);
    void floorJump(pf::Ref* object);
    void airJump(pf::Ref* object);
    void bimIsCatching(pf::Ref* object);

private:
    BSoundManager() = default;
    void enableEffects();
    void disableEffects();
    void playTheme(const char* name);
    // The formatted effect with a draw of 1 to `choices`.
    void playNumbered(const char* format, int choices);

    bool m_isUberMusicPlaying = false;
    pf::AudioEngine* m_audioEngine = nullptr;
    unsigned int m_slideSoundId = 0;
    unsigned int m_planeFlyingSoundId = 0;
    unsigned int m_carRollingSoundId = 0;
    unsigned int m_planeTakingOffSoundId = 0;
    unsigned int m_planeGazingSoundId = 0;
    unsigned int m_catchedSoundId = 0;
    unsigned int m_deadSoundId = 0;
    unsigned int m_submarineSoundId = 0;
    unsigned int m_mushroomSoundId = 0;
    unsigned int m_truckWaitingSoundId = 0;
    unsigned int m_truckNearSoundId = 0;
    unsigned int m_coinsIncSoundId = 0;
    // The name handed to the engine, in one buffer from effect to effect.
    std::string m_effectName;
};
