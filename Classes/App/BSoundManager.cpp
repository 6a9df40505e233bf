/*
 * Plays the game's music and effects through the shared audio engine and decides which sound
 * answers which game event. A table pairs notification names with handler methods;
 * setEffectsVolume() registers the whole table for any volume but zero and removes it for zero.
 * Handlers start effects through playEffect() and music through playTheme(), and a sound that must
 * be cut later leaves its id in a member, where 0 stands for none. init() takes both volumes from
 * the save document, and that document's save() asks this class for the current ones.
 */
#include "App/BSoundManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "KZFormat.h"
#include "core/GameManager.h"
#include "player/Player.h"
#include "pf/audio/AudioEngine.h"
#include "pf/events/NotificationCenter.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"
#include "world/EnvironmentTransitionEnd.h"
#include "world/EnvironmentTransitionToPlane.h"

#include <cstdio>

const char* const BSoundManager::kMusicMainTheme = "main-theme.mp3";
const char* const BSoundManager::kMusicMenuTheme = "menu-theme.mp3";
const char* const BSoundManager::kMusicUberTheme = "uber-theme.mp3";
const char* const BSoundManager::kMusicVehiclesTheme = "vehicles-theme.mp3";

const char* const BSoundManager::kFXMilstoneIngame = "Milestones_Ingame.wav";
const char* const BSoundManager::kFXMilstoneEndgame = "Milestone_Endgame.wav";
const char* const BSoundManager::kFXButtonClick = "button-click.wav";
const char* const BSoundManager::kFXCollideBlock = "collide-block.wav";
const char* const BSoundManager::kFXCollideCoins = "collide-coins.wav";
const char* const BSoundManager::kFXCollideWoodbox = "collide-woodbox.wav";
const char* const BSoundManager::kFXCollideBumperSunflower = "collide-bumper-sunflower.wav";
const char* const BSoundManager::kFXCollideBumperSky = "collide-bumper-sky.wav";
const char* const BSoundManager::kFXAlertTruckEnnemy = "alert-truck-ennemy.wav";
const char* const BSoundManager::kFXAlertTruckVeryNear = "alert-truck-very-near.wav";
// A format for playNumbered(), not a file name: the %d is replaced by a number from 1 up to the
// caller's count, so each numbered file has to exist.
const char* const BSoundManager::kFXBimDoubleJump = "bim-double-jump-%d.wav";
const char* const BSoundManager::kFXBimSingleJump = "bim-single-jump.wav";
const char* const BSoundManager::kFXBimSlide = "bim-slide.wav";
const char* const BSoundManager::kFXCarJump = "car-jump.wav";
const char* const BSoundManager::kFXPlaneFlying = "plane-flying.wav";
// The same file as kFXPlaneFlying, but the two loops keep their ids in separate members, so ending
// the take-off does not silence the flight.
const char* const BSoundManager::kFXPlaneTakingOff = "plane-flying.wav";
const char* const BSoundManager::kFXPlaneGazing = "plane-gazing.wav";
const char* const BSoundManager::kFXSpecialStateEnd = "end-bonus-state.wav";
const char* const BSoundManager::kFXSStateEndVehicle = "end_Vehicle.wav";
const char* const BSoundManager::kFXCarRolling1 = "car-rolling-1.wav";
const char* const BSoundManager::kFXCarRolling2 = "car-rolling-2.wav";
const char* const BSoundManager::kFXCarRolling3 = "car-rolling-3.wav";
const char* const BSoundManager::kFXCarRolling4 = "car-rolling-4.wav";
const char* const BSoundManager::kFXCarRolling5 = "car-rolling-5.wav";
const char* const BSoundManager::kFXCarRolling6 = "car-rolling-6.wav";
const char* const BSoundManager::kFXHitNpc = "hit-duck-1.wav";
const char* const BSoundManager::kFXHedgehogBall = "hedgehog-ball.wav";
const char* const BSoundManager::kFXTouchBlock = "touch-block.wav";
const char* const BSoundManager::kFXBimFall = "bim-fall.wav";
const char* const BSoundManager::kFXExpEnv = "exp-env.wav";
const char* const BSoundManager::kFXCatchedPlayer = "player-catched.wav";
const char* const BSoundManager::kFXAbandonPlayer = "abandon-player.wav";
const char* const BSoundManager::kFXDeadPlayer = "player-dead.wav";
const char* const BSoundManager::kFXMissionSuccess = "mission-success.wav";
const char* const BSoundManager::kFXLevelUp = "level-up.wav";
const char* const BSoundManager::kFXSubmarine = "submarine.wav";
const char* const BSoundManager::kFXMushroom1 = "mushroom-1-2.wav";
// Mushroom types 1 and 2 share one file; eatMushroom() plays both through kFXMushroom1.
const char* const BSoundManager::kFXMushroom2 = "mushroom-1-2.wav";
const char* const BSoundManager::kFXMushroom3 = "mushroom-3.wav";
const char* const BSoundManager::kFXGetSausage = "sausage.wav";
const char* const BSoundManager::kFXGetX2 = "x2.wav";
const char* const BSoundManager::kFXGetMagnet = "magnet.wav";
const char* const BSoundManager::kFXGetSoap = "soap.wav";
const char* const BSoundManager::kFXWater = "";
const char* const BSoundManager::kFXTouchBird = "";
const char* const BSoundManager::kFXTruckWaiting = "truck-waiting.wav";
const char* const BSoundManager::kFXTruckNear = "truck-near.wav";
const char* const BSoundManager::kFXReward1000 = "reward-1000m.wav";
const char* const BSoundManager::kFXBimCatching = "bim-catching.wav";
const char* const BSoundManager::kFXTruckGo = "truck-go.wav";
const char* const BSoundManager::kFXBimRelease = "bim-release.wav";
const char* const BSoundManager::kFXEndSoap = "end-soap.wav";
const char* const BSoundManager::kFXCoinsInc = "coins-inc.wav";
const char* const BSoundManager::kFXTruckBreak = "truck-brake.wav";
const char* const BSoundManager::kFXStartSubmarine = "start-submarine.wav";
const char* const BSoundManager::kFXTouchPickWithoutSoap = "HitPike.wav";
const char* const BSoundManager::kFXTouchPickWithSoap = "HitPikeBubble.wav";
const char* const BSoundManager::kFXSuperBimBegin = "SuperbimStart.wav";
const char* const BSoundManager::kFXSuperBimEnd = "SuperbimEnd.wav";
const char* const BSoundManager::kFXAlarmEndVehicle = "Timers.wav";
const char* const BSoundManager::kFXStarGained = "StarAppear.wav";
const char* const BSoundManager::kFXstarGainedEnd = "star-gained.wav";
const char* const BSoundManager::kFXSuccessMissionInGame = "MissionIngame.wav";
const char* const BSoundManager::kFXBeatNewFriend = "BeatFriend.wav";
const char* const BSoundManager::kFXBeatOldFriend = "BeatFriend2.wav";
const char* const BSoundManager::kFXloseSausage = "LooseSausage.wav";
const char* const BSoundManager::kFXlastSoundAlarm = "TimersEnd.wav";
// Number 1 of this series is also the fixed sound of kFXHitNpc, so replacing that file changes
// both hits.
const char* const BSoundManager::kFXHitBird = "hit-duck-%d.wav";
const char* const BSoundManager::kFXBirdAppear = "duck-%d.wav";

namespace {

using GM = vantelo_mzk::GameManager;
// Filled by the first sharedSoundManager() call and cleared again at shutdown before the manager
// is released.
BSoundManager* s_sharedSoundManager = nullptr;

// Each row holds the address of a name constant, not the name. The table therefore does not depend
// on whether another source file's constants are set up yet; the name is read only when observers
// are added or removed. A new event needs one row here and a handler that takes a pf::Ref*.
const BSoundManager::Observed kObserved[] = {
    {&BGameManager::kpassMilestoneInGameNotification, &BSoundManager::onMilstoneIngame},
    {&BGameManager::kLevelDailyAndMileRewardNotification, &BSoundManager::levelUpDailyAndMileReward},
    {&GM::kLastSoundAlarmNotification, &BSoundManager::lastSoundAlarm},
    {&BGameManager::kCantEatMoreSausageNotification, &BSoundManager::loseSausage},
    {&GM::kBeatNewFriendNotification, &BSoundManager::beatNewFriend},
    {&GM::kBeatOldFriendNotification, &BSoundManager::beatOldFriend},
    {&GM::kStarAnnimationBeginNotification, &BSoundManager::MissionStarAnnimationBegin},
    {&GM::kStarAnnimationEndNotification, &BSoundManager::MissionStarAnnimationEnd},
    {&GM::kSuccessMissionInGameNotification, &BSoundManager::SuccessMissionInGame},
    {&GM::kAlarmEndVehicleBonusNotification, &BSoundManager::AlarmVehicleBonusEnd},
    {&GM::kPickerNotificationWithSoapNotification, &BSoundManager::touchPickWithSoap},
    {&GM::kPickerNotification, &BSoundManager::touchPickWithoutSoap},
    {&GM::kGameStartNotification, &BSoundManager::bimRunning},
    {&GM::kGetCoinNotification, &BSoundManager::onCoinsCollected},
    {&GM::kHitBlockNotification, &BSoundManager::onBlockCollide},
    {&GM::kGetBoxNotification, &BSoundManager::onWoodboxCollide},
    {&GM::kBumperNotification, &BSoundManager::onBumperCollide},
    {&GM::kSkyBumperBehaviorNotification, &BSoundManager::onSkyBumperCollide},
    {&vantelo_mzk::EnvironmentTransitionToPlane::kEnvironmentTransitionToPlaneStartNotification,
     &BSoundManager::onPlaneTakingOff},
    {&vantelo_mzk::EnvironmentTransitionToPlane::kEnvironmentTransitionToPlaneEndNotification,
     &BSoundManager::endOnPlaneTakingOff},
    {&GM::kHitBirdNotification, &BSoundManager::hitBird},
    {&GM::kHitHedgeHogNotification, &BSoundManager::hitNPC},
    {&GM::kHedgeHogBallNotification, &BSoundManager::onHedgeHogBalling},
    {&GM::kTouchBlockNotification, &BSoundManager::onTouchBlock},
    {&GM::kBimBigFallNotification, &BSoundManager::onBimFall},
    {&GM::kExpEnvNotification, &BSoundManager::onExpEnvironment},
    {&GM::kSpecialStateEndNotification, &BSoundManager::onEndSpecialState},
    {&GM::kPlayerCatchedNotification, &BSoundManager::playerCatched},
    {&GM::kPickerGameEndNotification, &BSoundManager::pauseBackgroundMusic},
    {&GM::kUbberStartNotification, &BSoundManager::starUber},
    {&GM::kUbberEndNotification, &BSoundManager::endUber},
    {&GM::kSpecialStateStartNotification, &BSoundManager::startSpecialState},
    {&GM::kPlayerReleaseNotification, &BSoundManager::releasePlayer},
    {&GM::kGameEndedNotification, &BSoundManager::abandonPlayer},
    {&GM::kPlayerDeadNotification, &BSoundManager::playerDead},
    {&GM::kPlayerResurectNotification, &BSoundManager::resurrectPlayer},
    {&GM::kGetSausageNotification, &BSoundManager::getSausage},
    {&GM::kGetX2Notification, &BSoundManager::getX2},
    {&GM::kGetMagnetNotification, &BSoundManager::getMagnet},
    {&GM::kGetSoapNotification, &BSoundManager::getSoap},
    {&GM::kLostBubbleNotification, &BSoundManager::endSoap},
    {&GM::kBirdAppearNotification, &BSoundManager::birdAppear},
    {&GM::kPlayerIsDyingNotification, &BSoundManager::playerIsDying},
    {&vantelo_mzk::Player::kPlayerFloorJumpNotification, &BSoundManager::floorJump},
    {&vantelo_mzk::Player::kPlayerAirJumpNotification, &BSoundManager::airJump},
    {&vantelo_mzk::EnvironmentTransitionEnd::kEnvironmentTransitionEndPlayerCatchNotification,
     &BSoundManager::bimIsCatching},
};

// Loaded by init() ahead of their first use. The names repeat the text of the kFX constants, so a
// renamed file has to be changed in both places.
const char* const kPreloaded[] = {"collide-coins.wav", "bim-single-jump.wav", "bim-slide.wav", "truck-near.wav",
                                  "touch-block.wav",   "collide-block.wav",   "coins-inc.wav"};

// Asks for the shared engine at each call, so the volume and play methods do not depend on
// m_audioEngine, which init() sets.
pf::AudioEngine* audio()
{
    return pf::AudioEngine::shared();
}

} // namespace

const BSoundManager::Observed* BSoundManager::observedNotifications(std::size_t& count)
{
    // Passes out the static table itself; the pointer stays valid for the whole run and must not
    // be freed. The count comes from the array, so it follows added rows.
    count = std::size(kObserved);
    return kObserved;
}

BSoundManager* BSoundManager::sharedSoundManager()
{
    // Creates the manager only. The volumes, the preloading and the observers come with init(),
    // which is not called here.
    if (!s_sharedSoundManager) {
        s_sharedSoundManager = new BSoundManager();
        // Before the audio engine it holds and stops on the way out.
        pf::SingletonRegistry::add(&s_sharedSoundManager, pf::SingletonRegistry::kServices - 1, [] {
            // The slot is emptied before the release, so it never points at a manager that is
            // being destroyed.
            BSoundManager* manager = s_sharedSoundManager;
            s_sharedSoundManager = nullptr;
            if (manager) manager->release();
        });
    }
    return s_sharedSoundManager;
}

BSoundManager::~BSoundManager()
{
    // Observers go first, so no notification can reach an object whose members are being torn
    // down. The engine is ended only if m_audioEngine was set, that is, after init().
    pf::NotificationCenter::shared()->removeAllObservers(this);
    if (m_audioEngine) m_audioEngine->end();
    m_audioEngine = nullptr;
}

void BSoundManager::init()
{
    // Kept as a member so that the destructor knows there is an engine to end.
    m_audioEngine = audio();
    for (const char* name : kPreloaded)
        m_audioEngine->preloadEffect(name);
    // The document must have been loaded by now; otherwise its members still hold their starting
    // value of 1.0 and a saved mute would be lost.
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    setBackgroundMusicVolume(document->getBackgroundMusic());
    // This call also registers the notification handlers, unless the stored effects volume is
    // zero.
    setEffectsVolume(document->getEffectMusic());
}

float BSoundManager::getBackgroundMusicVolume() const
{
    // Read from the engine, with no copy kept here. The save document calls this while saving, so
    // the file gets the volume in force at that moment.
    return audio()->getBackgroundMusicVolume();
}

void BSoundManager::setBackgroundMusicVolume(float volume)
{
    audio()->setBackgroundMusicVolume(volume);
}

float BSoundManager::getEffectsVolume() const
{
    return audio()->getEffectsVolume();
}

void BSoundManager::setEffectsVolume(float volume)
{
    audio()->setEffectsVolume(volume);
    // The test is for exactly zero: 0.01 still keeps the handlers registered. With zero the
    // manager leaves the notification center altogether, so muted events cost no handler call.
    if (volume != 0.0f) {
        enableEffects();
    } else {
        disableEffects();
    }
}

void BSoundManager::switchBackgroundMusicVolume()
{
    // A plain on and off switch: a volume of 0.4 goes to 0.0, and the next call sets 1.0, not 0.4
    // again.
    setBackgroundMusicVolume(getBackgroundMusicVolume() != 0.0f ? 0.0f : 1.0f);
    // save() reads the volume back from the engine, so the switch has to come first. If the file
    // cannot be written, the new volume still holds for this run and only a log line tells of it.
    if (!BGameSaveDocument::sharedDocument()->save()) kz::log("BSoundManager: the music switch was not saved");
}

void BSoundManager::switchEffectsVolume()
{
    // Going through setEffectsVolume() and not straight to the engine keeps the observers in step
    // with the switch.
    setEffectsVolume(getEffectsVolume() != 0.0f ? 0.0f : 1.0f);
    if (!BGameSaveDocument::sharedDocument()->save()) kz::log("BSoundManager: the effects switch was not saved");
}

void BSoundManager::enableEffects()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // The cast turns a BSoundManager method pointer into the center's general handler type. It
    // holds because the observer passed along with it is this same BSoundManager.
    for (const Observed& row : kObserved)
        center->addObserver(this, static_cast<pf::SEL_Notification>(row.handler), *row.name);
}

void BSoundManager::disableEffects()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // Walks the same table as enableEffects(), so a row added there is removed here without
    // further change.
    for (const Observed& row : kObserved)
        center->removeObserver(this, *row.name);
}

unsigned int BSoundManager::playEffect(const char* name)
{
    // The short form plays a sound once, without looping.
    return playEffect(name, false);
}

unsigned int BSoundManager::playEffect(const char* name, bool loop)
{
    // Also mutes the methods that are called directly, such as onClick(), which removing the
    // observers does not reach. The 0 returned is the id for "nothing playing", so callers can
    // store it like any other.
    if (getEffectsVolume() == 0.0f) return 0;
    // Assigned into a kept buffer: a jump's sound allocates no name.
    m_effectName.assign(name ? name : "");
    return audio()->playEffect(m_effectName, loop);
}

void BSoundManager::stopEffect(unsigned int& id)
{
    // The id comes in by reference so that the caller's member is cleared as well. A stale id left
    // there could later stop a different sound if the engine gave out the number again.
    audio()->stopEffect(id);
    id = 0;
}

void BSoundManager::pauseEffects()
{
    // The stored ids are left alone, so a loop paused here can still be stopped by its own stop
    // method afterwards.
    audio()->pauseAllEffects();
}

void BSoundManager::resumeEffects()
{
    audio()->resumeAllEffects();
}

void BSoundManager::pauseBackgroundMusic(pf::Ref*)
{
    // Serves both as a handler for the end of the picker game and as a direct call from
    // playerCatched() and playerIsDying(); the argument is not used.
    audio()->pauseBackgroundMusic();
}

void BSoundManager::resumeBackgroundMusic()
{
    audio()->resumeBackgroundMusic();
}

void BSoundManager::playTheme(const char* name)
{
    // The running track is stopped before the next one starts, so two themes never overlap. Asking
    // for the theme that is already playing starts it over.
    audio()->stopBackgroundMusic(true);
    audio()->playBackgroundMusic(name, true);
}

void BSoundManager::startMusicGame()
{
    playTheme(kMusicMainTheme);
}

void BSoundManager::playMenuTheme()
{
    playTheme(kMusicMenuTheme);
}

void BSoundManager::playNumbered(const char* format, int choices)
{
    char name[48];
    // With 3 choices and a random 7, 7 % 3 is 1 and the added 1 gives number 2, so
    // "bim-double-jump-%d.wav" becomes "bim-double-jump-2.wav". choices must be above zero,
    // because of the division, and the format must hold exactly one %d. A name past 47 characters
    // would be cut off; the longest one used here has 21.
    std::snprintf(name, sizeof name, format, static_cast<int>(pf::sys::lrand48() % choices) + 1);
    playEffect(name);
}

// ---- called directly ----

void BSoundManager::onClick()
{
    // The methods in this part are not in the notification table; other code calls them, and
    // playEffect() applies the mute.
    playEffect(kFXButtonClick);
}

void BSoundManager::onMilstoneEndgame()
{
    playEffect(kFXMilstoneEndgame);
}

void BSoundManager::onFxReward()
{
    playEffect(kFXReward1000);
}

void BSoundManager::startCoinsInc()
{
    // Not a loop, but the id is kept so that stopCoinsInc() can cut the sound short when the
    // counting ends early.
    m_coinsIncSoundId = playEffect(kFXCoinsInc);
}

void BSoundManager::stopCoinsInc()
{
    stopEffect(m_coinsIncSoundId);
}

void BSoundManager::onSlide(bool start)
{
    // The caller has to send both the start and the end, since the loop does not end by itself.
    // playerIsDying() stops it too, for a slide that death interrupts.
    if (start) {
        m_slideSoundId = playEffect(kFXBimSlide, true);
    } else {
        stopEffect(m_slideSoundId);
    }
}

void BSoundManager::onPlaneFlying(bool start)
{
    if (start) {
        // Flying, gazing and taking off each have their own id, so these loops can overlap and end
        // independently.
        m_planeFlyingSoundId = playEffect(kFXPlaneFlying, true);
    } else {
        stopEffect(m_planeFlyingSoundId);
    }
}

void BSoundManager::onPlaneGazing(bool start)
{
    if (start) {
        m_planeGazingSoundId = playEffect(kFXPlaneGazing, true);
    } else {
        stopEffect(m_planeGazingSoundId);
    }
}

void BSoundManager::onCarRolling(bool start, int level)
{
    // The level plays no part in stopping, because one member holds whichever rolling loop was
    // started.
    if (!start) {
        stopEffect(m_carRollingSoundId);
        return;
    }
    // The approaching truck's loop gives way to the car's own sound.
    stopTruckNear();
    static const char* const kByLevel[] = {kFXCarRolling2, kFXCarRolling3, kFXCarRolling4, kFXCarRolling5,
                                           kFXCarRolling6};
    // Level 2 takes index 0, "car-rolling-2.wav", and level 6 takes index 4, "car-rolling-6.wav".
    // Level 1 and anything outside 2 to 6, such as 0 or 7, fall back to "car-rolling-1.wav", so
    // the array is never read out of range.
    const char* name = level >= 2 && level <= 6 ? kByLevel[level - 2] : kFXCarRolling1;
    m_carRollingSoundId = playEffect(name, true);
}

void BSoundManager::eatMushroom(int type)
{
    // Any other type plays nothing and leaves the stored id as it is. One member serves all types,
    // so stopMushroom() need not know which was eaten.
    if (type == 1 || type == 2) {
        m_mushroomSoundId = playEffect(kFXMushroom1, true);
    } else if (type == 3) {
        m_mushroomSoundId = playEffect(kFXMushroom3, true);
    }
}

void BSoundManager::stopMushroom()
{
    stopEffect(m_mushroomSoundId);
}

void BSoundManager::truckWaiting()
{
    // Loops until the run starts: bimRunning() stops it.
    m_truckWaitingSoundId = playEffect(kFXTruckWaiting, true);
}

void BSoundManager::truckNear()
{
    // Loops until stopTruckNear(), which the handlers for take-off, special states, dying and
    // catching call, as does onCarRolling() on its start.
    m_truckNearSoundId = playEffect(kFXTruckNear, true);
}

void BSoundManager::stopTruckNear()
{
    stopEffect(m_truckNearSoundId);
}

// ---- the run's notifications ----

void BSoundManager::onMilstoneIngame(pf::Ref*)
{
    // The handlers from here on leave the notification's object unread; where one needs more than
    // the event itself, it asks the GameManager.
    playEffect(kFXMilstoneIngame);
}

void BSoundManager::levelUpDailyAndMileReward(pf::Ref*)
{
    playEffect(kFXLevelUp);
}

void BSoundManager::lastSoundAlarm(pf::Ref*)
{
    playEffect(kFXlastSoundAlarm);
}

void BSoundManager::loseSausage(pf::Ref*)
{
    playEffect(kFXloseSausage);
}

void BSoundManager::beatNewFriend(pf::Ref*)
{
    playEffect(kFXBeatNewFriend);
}

void BSoundManager::beatOldFriend(pf::Ref*)
{
    playEffect(kFXBeatOldFriend);
}

void BSoundManager::MissionStarAnnimationBegin(pf::Ref*)
{
    playEffect(kFXStarGained);
}

void BSoundManager::MissionStarAnnimationEnd(pf::Ref*)
{
    playEffect(kFXstarGainedEnd);
}

void BSoundManager::SuccessMissionInGame(pf::Ref*)
{
    playEffect(kFXSuccessMissionInGame);
}

void BSoundManager::AlarmVehicleBonusEnd(pf::Ref*)
{
    playEffect(kFXAlarmEndVehicle);
}

void BSoundManager::touchPickWithSoap(pf::Ref*)
{
    playEffect(kFXTouchPickWithSoap);
}

void BSoundManager::touchPickWithoutSoap(pf::Ref*)
{
    playEffect(kFXTouchPickWithoutSoap);
}

void BSoundManager::bimRunning(pf::Ref*)
{
    // Takes over from whatever theme was playing, and the truck's waiting loop ends along with it.
    // If that loop never started, its id is simply 0.
    startMusicGame();
    stopEffect(m_truckWaitingSoundId);
}

void BSoundManager::onCoinsCollected(pf::Ref*)
{
    playEffect(kFXCollideCoins);
}

void BSoundManager::onBlockCollide(pf::Ref*)
{
    playEffect(kFXCollideBlock);
}

void BSoundManager::onWoodboxCollide(pf::Ref*)
{
    playEffect(kFXCollideWoodbox);
}

void BSoundManager::onBumperCollide(pf::Ref*)
{
    playEffect(kFXCollideBumperSunflower);
}

void BSoundManager::onSkyBumperCollide(pf::Ref*)
{
    playEffect(kFXCollideBumperSky);
}

void BSoundManager::onPlaneTakingOff(pf::Ref*)
{
    // The truck's loop would otherwise run on under the flight, as nothing else in the take-off
    // stops it.
    stopTruckNear();
    // Looped because the length of the transition is not known here; the transition's end
    // notification reaches endOnPlaneTakingOff(), which stops it.
    m_planeTakingOffSoundId = playEffect(kFXPlaneTakingOff, true);
}

void BSoundManager::endOnPlaneTakingOff(pf::Ref*)
{
    stopEffect(m_planeTakingOffSoundId);
}

void BSoundManager::hitBird(pf::Ref*)
{
    // Picks "hit-duck-1.wav" or "hit-duck-2.wav" at random, unlike hitNPC(), which has one fixed
    // sound.
    playNumbered(kFXHitBird, 2);
}

void BSoundManager::hitNPC(pf::Ref*)
{
    playEffect(kFXHitNpc);
}

void BSoundManager::onHedgeHogBalling(pf::Ref*)
{
    playEffect(kFXHedgehogBall);
}

void BSoundManager::onTouchBlock(pf::Ref*)
{
    playEffect(kFXTouchBlock);
}

void BSoundManager::onBimFall(pf::Ref*)
{
    playEffect(kFXBimFall);
}

void BSoundManager::onExpEnvironment(pf::Ref*)
{
    playEffect(kFXExpEnv);
}

void BSoundManager::onEndSpecialState(pf::Ref*)
{
    // Only the submarine state starts this loop, so the id is 0 after any other special state and
    // there is nothing to stop.
    if (m_submarineSoundId != 0) stopEffect(m_submarineSoundId);
    GM* game = GM::sharedManager();
    // The vehicle's ending sound is used only when a GameManager exists and reports its vehicle
    // end time; otherwise the general one plays.
    playEffect(game && game->getendTimeVehicle() ? kFXSStateEndVehicle : kFXSpecialStateEnd);
    // Puts the main theme back in place of the vehicles theme that startSpecialState() began.
    startMusicGame();
}

void BSoundManager::playerCatched(pf::Ref*)
{
    pauseBackgroundMusic();
    // The id is kept because the sound may have to be cut: releasePlayer() and abandonPlayer()
    // both stop it.
    m_catchedSoundId = playEffect(kFXCatchedPlayer);
}

void BSoundManager::starUber(pf::Ref*)
{
    // A second start notification while the uber theme runs is ignored; without this the opening
    // sound would repeat and the theme would jump back to its beginning.
    if (m_isUberMusicPlaying) return;
    playEffect(kFXSuperBimBegin);
    m_isUberMusicPlaying = true;
    playTheme(kMusicUberTheme);
}

void BSoundManager::endUber(pf::Ref*)
{
    playEffect(kFXSuperBimEnd);
    // Cleared so that the next uber start is accepted again. The main theme then starts from its
    // beginning.
    m_isUberMusicPlaying = false;
    startMusicGame();
}

void BSoundManager::startSpecialState(pf::Ref*)
{
    stopTruckNear();
    GM* game = GM::sharedManager();
    // The extra loop belongs to the submarine alone, while the vehicles theme below plays for
    // every special state. Without a GameManager only the theme changes.
    if (game && game->getSpecialState() == GM::kSpecialStateSubmarine)
        m_submarineSoundId = playEffect(kFXSubmarine, true);
    playTheme(kMusicVehiclesTheme);
}

void BSoundManager::releasePlayer(pf::Ref*)
{
    stopEffect(m_catchedSoundId);
    playEffect(kFXBimRelease);
    // playerCatched() paused the music; it is started anew here and not resumed, so the main theme
    // returns even if another theme was paused.
    startMusicGame();
}

void BSoundManager::abandonPlayer(pf::Ref*)
{
    // A run can end after a death or after a catch, so both sounds are stopped; the id of the one
    // that did not happen is 0. No music is started here.
    stopEffect(m_deadSoundId);
    stopEffect(m_catchedSoundId);
    playEffect(kFXAbandonPlayer);
}

void BSoundManager::playerDead(pf::Ref*)
{
    // Kept so that a resurrection or the end of the run can cut the sound before it has finished.
    m_deadSoundId = playEffect(kFXDeadPlayer);
}

void BSoundManager::resurrectPlayer(pf::Ref*)
{
    // The music was paused by playerIsDying(), so the main theme is started again once the death
    // sound is gone.
    stopEffect(m_deadSoundId);
    startMusicGame();
}

void BSoundManager::getSausage(pf::Ref*)
{
    playEffect(kFXGetSausage);
}

void BSoundManager::getX2(pf::Ref*)
{
    playEffect(kFXGetX2);
}

void BSoundManager::getMagnet(pf::Ref*)
{
    playEffect(kFXGetMagnet);
}

void BSoundManager::getSoap(pf::Ref*)
{
    playEffect(kFXGetSoap);
}

void BSoundManager::endSoap(pf::Ref*)
{
    playEffect(kFXEndSoap);
}

void BSoundManager::birdAppear(pf::Ref*)
{
    // Three variants, "duck-1.wav" to "duck-3.wav"; the count has to match the numbered files.
    playNumbered(kFXBirdAppear, 3);
}

void BSoundManager::playerIsDying(pf::Ref*)
{
    // Slide and truck are loops that would otherwise go on after the player has stopped moving.
    // The music is only paused; resurrectPlayer() or a new run starts the main theme.
    stopEffect(m_slideSoundId);
    stopTruckNear();
    pauseBackgroundMusic();
}

void BSoundManager::floorJump(pf::Ref*)
{
    playEffect(kFXBimSingleJump);
}

void BSoundManager::airJump(pf::Ref*)
{
    // One of three random variants, so repeated air jumps sound less alike than floorJump() with
    // its single file.
    playNumbered(kFXBimDoubleJump, 3);
}

void BSoundManager::bimIsCatching(pf::Ref*)
{
    // The truck has reached the player, so its approach loop ends before the catching sound
    // starts.
    stopTruckNear();
    playEffect(kFXBimCatching);
}
