/*
 * Declares the state holder that other engine classes reach through sharedManager(). Coins exist
 * twice, as a counter for the run that reset() clears and as a total that it keeps, while bones
 * have only a total. Changes go out in two ways: as named notifications, and as direct calls to
 * registered listeners. Most plain setters just store a value, so code that needs observers
 * informed has to use the methods with a body in the source file.
 */
#pragma once
// The runner's game-state singleton: scale and block size, run counters and
// totals, the special state, tutorial and run flags. It turns touch and
// collision notifications into player controls and counter changes, counts
// the run distance each tick and starts the transitions of box pick-ups,
// vehicle ends and death. The game layer installs the instance.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <string>
#include <vector>

namespace vantelo_mzk {

// A forward declaration is enough, as the header only handles pointers to it.
class World;

// Reference counted through pf::Ref, and itself the holder of a reference to the world.
class GameManager : public pf::Ref {
public:
    // The numbers are part of the contract: isSpecialStateVehicle() compares against plain
    // integers, so renumbering an entry means changing that test too.
    enum SpecialState {
        kSpecialStateOnFoot = 0,
        kSpecialStateCar = 1,
        kSpecialStatePlane = 2,
        kSpecialStateSubmarine = 3,
        kSpecialStateCatched = 4,
        kSpecialStateEnded = 5,
        // Counts as a vehicle in isSpecialStateVehicle(), yet touch() has no control for it.
        kSpecialStateUnused = 6,
        // Not a vehicle, so entering it calls no vehicle listener, although touch() gives it
        // controls of its own.
        kSpecialStateMushroom = 7,
    };
    using FtuState = int;

    // Told of level, distance-freeze and vehicle changes; default bodies are empty.
    class Listener {
    public:
        // Called after the new level is stored. Listeners must not be added or removed inside
        // these calls, because the manager is walking the list itself at that moment.
        virtual void GameManager_onLevelChange(int /*level*/) {}
        virtual void GameManager_onDistanceFreezeChange(bool /*frozen*/) {}
        // Also called when one vehicle directly replaces another, right after the stop call.
        virtual void GameManager_onVehicleStart() {}
        virtual void GameManager_onVehicleStop() {}
    };

    // Game-event notification names.
    static const char* const kAlarmEndVehicleBonusNotification;
    static const char* const kBeatNewFriendNotification;
    static const char* const kBeatOldFriendNotification;
    // Sent by addBones() and subBones() without a payload; star pick-ups use
    // kUpdateBoneNotification instead.
    static const char* const kBoneCountUpdatedNotification;
    static const char* const kBumperNotification;
    // Carries the metres gained since the last report, while the next name carries the full
    // distance.
    static const char* const kDistanceUpdatedIncrementNotification;
    static const char* const kDistanceUpdatedNotification;
    static const char* const kDodgeBirdNotification;
    static const char* const kDodgeHedgeHogNotification;
    static const char* const kEndCloudNotification;
    static const char* const kExpEnvNotification;
    static const char* const kGameStartNotification;
    // Posted before the increment when the coin doubler is held.
    static const char* const kGetCoinsX2Notification;
    static const char* const kHedgeHogBallNotification;
    static const char* const kHitBirdNotification;
    static const char* const kHitBlockNotification;
    static const char* const kHitHedgeHogNotification;
    static const char* const kLastSoundAlarmNotification;
    static const char* const kBimBigFallNotification;
    static const char* const kPickerNotification;
    static const char* const kPickerNotificationWithSoapNotification;
    static const char* const kPlayerIsDyingNotification;
    static const char* const kRightSlideTouchNotification;
    static const char* const kSkyBumperBehaviorNotification;
    static const char* const kSpecialStateTransitionEndNotification;
    static const char* const kStarAnnimationBeginNotification;
    static const char* const kStarAnnimationEndNotification;
    static const char* const kStartCloudNotification;
    static const char* const kSuccessMissionInGameNotification;
    static const char* const kTouchBlockNotification;
    static const char* const kUbberHitBirdNotification;
    static const char* const kUbberHitBlockNotification;
    static const char* const kUbberHitHedgeHogNotification;

    // Concerns the lasting total; changes of the run's counter go out under
    // kUpdateCoinsNotification.
    static const char* const kCoinCountUpdatedNotification;
    static const char* const kGameEndedNotification;
    static const char* const kGetBoneNotification;
    static const char* const kGetBoxNotification;
    static const char* const kGetCoinDrawedNotification;
    // Carries the coins really added, after doubling.
    static const char* const kGetCoinIncrementNotification;
    // Input to the manager: the integer payload is the number of coins before doubling.
    static const char* const kGetCoinNotification;
    static const char* const kGetMagnetNotification;
    static const char* const kGetSausageNotification;
    static const char* const kGetSoapNotification;
    // Observed by updateBones(), so its payload is added to the bone total.
    static const char* const kGetStarNotification;
    static const char* const kGetX2Notification;
    // The payload tells press from release: above zero is a press.
    static const char* const kLeftTouchNotification;
    static const char* const kLostBubbleNotification;
    static const char* const kLostMagnetNotification;
    static const char* const kPickerGameEndNotification;
    static const char* const kPlayerCatchedNotification;
    static const char* const kPlayerDeadNotification;
    static const char* const kPlayerReleaseNotification;
    static const char* const kPlayerResurectNotification;
    static const char* const kRightTouchNotification;
    static const char* const kSpecialStateEndDestroyedNotification;
    static const char* const kSpecialStateEndNotification;
    static const char* const kSpecialStateStartNotification;
    static const char* const kUbberEndNotification;
    // Carries the distance in metres at the moment of the start.
    static const char* const kUbberStartNotification;

    static const char* const kBirdAppearNotification;
    static const char* const kFtuActionNotification;
    static const char* const kFtuIsCompleteNotification;
    static const char* const kFtuVehiclesActionNotification;
    static const char* const kLooseCoinNotification;
    static const char* const kShowFtuActionNotification;
    static const char* const kUseMushroomNotification;

    // Plain names of the same vocabulary.
    static const char* const kUpdateCoinsNotification;    // "update_coins"
    // Carries the new bone total, not the number gained.
    static const char* const kUpdateBoneNotification;     // "update_bone"
    // Carries an object with a point and the run's sausage count, not a plain integer.
    static const char* const kUpdateSausagesNotification; // "update_sausages"
    static const char* const kUpdateAnimNotification;     // "update_anim"
    static const char* const kSpecialStateNotification;   // "special_state"

    // Set by the game layer's subclass when it creates the one instance.
    static GameManager* m_sharedGameManager;
    // Null before an instance is installed and after it is destroyed, so callers have to check the
    // result.
    static GameManager* sharedManager() { return m_sharedGameManager; }

    // The caller keeps ownership and has to remove the listener before destroying it, since the
    // list stores the bare pointer.
    static void addListener(Listener* listener);
    static void removeListener(Listener* listener);
    // Refers to the live list, not a copy; adding or removing a listener invalidates iterators
    // into it.
    static const std::vector<Listener*>& getListeners() { return s_listeners; }

    // Takes an int, so a raw state number can be tested as well. State 3 gives true; 4 and 7 give
    // false.
    static bool isSpecialStateVehicle(int state) { return state == 1 || state == 2 || state == 3 || state == 6; }

    // Needs a working Director, from which it reads the window size.
    GameManager();
    ~GameManager() override;

    // Distance counting, once per world tick.
    void update(float dt) override;
    // Prepares a new run and keeps what outlasts it.
    virtual void reset();
    virtual World* getWorld() const { return m_world; }
    // The manager holds a reference to the world until it is replaced or the manager is destroyed.
    virtual void setWorld(World* world);
    virtual pf::Size getTilesSize() const { return m_tilesSize; }
    virtual void setTilesSize(const pf::Size& size) { m_tilesSize = size; }
    virtual float getScale() const { return m_scale; }
    // Must not be zero, because the distance conversion divides by it.
    virtual void setScale(float scale) { m_scale = scale; }
    virtual pf::Size getBaseResolution() const { return m_baseResolution; }
    virtual void setBaseResolution(const pf::Size& size) { m_baseResolution = size; }
    virtual pf::Point getScreenHalfSize() const { return m_screenHalfSize; }
    virtual int getCurrentCoinCount() const { return m_currentCoinCount; }
    // Stores only. Unlike updateCoins(), it posts nothing, so a display that follows the
    // notifications does not hear of it.
    virtual void setCurrentCoinCount(int count) { m_currentCoinCount = count; }
    virtual int getCoinCount() const { return m_coinCount; }
    virtual int getBoneCount() const { return m_boneCount; }
    virtual int getCurrentSausageCount() const { return m_currentSausageCount; }
    virtual void setCurrentSausageCount(int count) { m_currentSausageCount = count; }
    virtual bool getTouchSensitive() const { return m_touchSensitive; }
    // Switching this off blocks the slide gesture as well as both touch sides.
    virtual void setTouchSensitive(bool value) { m_touchSensitive = value; }
    virtual int getBlockSize() const { return m_blockSize; }
    // A metre is two blocks long, so this also sets the length of the distance unit: 32 unscaled
    // points at the default of 16.
    virtual void setBlockSize(int size) { m_blockSize = size; }
    virtual bool getFtuIsCompleted() const { return m_ftuIsCompleted; }
    virtual void setFtuIsCompleted(bool value) { m_ftuIsCompleted = value; }
    virtual bool getFtuUberIsCompleted() const { return m_ftuUberIsCompleted; }
    virtual void setFtuUberIsCompleted(bool value) { m_ftuUberIsCompleted = value; }
    virtual bool getFtuCarIsCompleted() const { return m_ftuCarIsCompleted; }
    virtual void setFtuCarIsCompleted(bool value) { m_ftuCarIsCompleted = value; }
    virtual bool getFtuPlaneIsCompleted() const { return m_ftuPlaneIsCompleted; }
    virtual void setFtuPlaneIsCompleted(bool value) { m_ftuPlaneIsCompleted = value; }
    virtual bool getFtuSMIsCompleted() const { return m_ftuSMIsCompleted; }
    virtual void setFtuSMIsCompleted(bool value) { m_ftuSMIsCompleted = value; }
    virtual FtuState getFtuCurrentStep() const { return m_ftuCurrentStep; }
    virtual void setFtuCurrentStep(FtuState step) { m_ftuCurrentStep = step; }
    virtual int getDistance() const { return m_distance; }
    virtual int getNbCatch() const { return m_nbCatch; }
    virtual float getFramesPerSecond() const { return m_framesPerSecond; }
    // Also changes the director's frame interval, so it is more than a plain setter. The rate must
    // not be zero.
    virtual void setFramesPerSecond(float fps);
    virtual float getIdealFrameDeltaCoef() const { return m_idealFrameDeltaCoef; }
    virtual float getIdealFramesPerSecond() const { return m_idealFramesPerSecond; }
    virtual bool getStarted() const { return m_started; }
    // The engine clears this when it is initialized and sets it when it starts.
    virtual void setStarted(bool value) { m_started = value; }
    virtual bool getIsOnTheGround() const { return m_isOnTheGround; }
    virtual void setIsOnTheGround(bool value) { m_isOnTheGround = value; }
    virtual bool getIsInCloud() const { return m_isInCloud; }
    // While set, startUbber() refuses and no sausage is spent.
    virtual void setIsInCloud(bool value) { m_isInCloud = value; }
    virtual bool getGameRunning() const { return m_gameRunning; }
    virtual void setGameRunning(bool value) { m_gameRunning = value; }
    // Returns true only when a sausage was spent and the start was announced.
    virtual bool startUbber();
    virtual void addCoins(int n);
    virtual void subCoins(int n);
    virtual void addBones(int n);
    virtual void subBones(int n);
    // Kinds 1, 2 and 3 are submarine, plane and car; 0 draws one of them at random.
    virtual void getBox(int kind);
    virtual bool getendTimeVehicle() const { return m_endTimeVehicle; }
    virtual void setendTimeVehicle(bool value) { m_endTimeVehicle = value; }
    // Virtual, so a subclass can change what a pick-up does; the payload is an integer.
    virtual void updateCoins(pf::Ref* value);
    virtual void updateSausages(pf::Ref* payload);
    virtual void updateBones(pf::Ref* value);
    virtual void playerRelease(pf::Ref* value);
    virtual void gameStart(pf::Ref* object);

    // Counts full metres only, so converting metres to points and back can lose a fraction, while
    // 31 unscaled points at block size 16 give 0.
    int convertPixelsIntoDistance(int points) const;
    int convertDistanceIntoPixels(int metres) const;
    void freezeDistance();
    void unfreezeDistance();
    bool isDistanceFreeze() const { return m_distanceFreeze; }
    SpecialState getSpecialState() const { return m_specialState; }
    // Not a plain setter: it calls the vehicle listeners, even if the state stays the same
    // vehicle.
    void setSpecialState(SpecialState state);
    bool isInVehicle() const { return isSpecialStateVehicle(m_specialState); }
    int getLevel() const { return m_level; }
    void setLevel(int level);
    // Taken from the window width at construction and not updated afterwards.
    float getBrickCreationThreshold() const { return m_brickCreationThreshold; }
    float getBrickDeletionThreshold() const { return m_brickDeletionThreshold; }
    std::string getPlacement() const { return m_placement; }
    // The revive, called by the death transition.
    void resurect();

    // Handlers of the observed notifications.
    void ubberEnd(pf::Ref* object);
    void leftTouch(pf::Ref* value);
    void rightTouch(pf::Ref* value);
    void RightSlideTouch(pf::Ref* object);
    void getBoxNotification(pf::Ref* object);
    // The default argument lets code end a vehicle directly, without a notification; the object is
    // not read.
    void specialEnd(pf::Ref* object = nullptr);
    void gameEnd(pf::Ref* object = nullptr);
    void looseCoin(pf::Ref* object);
    void playerCatched(pf::Ref* object);

protected:
    // Reading is public, but only this class and its subclasses can set it.
    void setPlacement(const std::string& placement) { m_placement = placement; }

    // The game layer's own distance count, progress load and level-up write
    // these directly: none of these writes posts a notification or tells a listener.
    int m_level = 1;
    // Kept by reset() and limited to the int range by the methods that change it here.
    int m_coinCount = 0;
    int m_boneCount = 0;
    // Whole metres; update() only raises it, and reset() returns it to zero.
    int m_distance = 0;
    int m_nbCatch = 0;
    // The player's x at the previous distance update.
    float m_lastPlayerX = 0.0f;
    // Points run since the last reset, frozen periods excluded.
    float m_runPixels = 0.0f;

private:
    // Shared body of leftTouch() and rightTouch(); the flag makes a difference only on foot.
    void touch(pf::Ref* value, bool left);
    static void startTransition(int type);

    static std::vector<Listener*> s_listeners;

    // Retained, unlike the listeners; the destructor clears the field before releasing the world.
    World* m_world = nullptr;
    pf::Size m_tilesSize{16, 16};
    float m_scale = 1.0f;
    pf::Size m_baseResolution;
    pf::Point m_screenHalfSize;
    // These two belong to the run: reset() sets both to zero.
    int m_currentCoinCount = 0;
    int m_currentSausageCount = 0;
    bool m_touchSensitive = true;
    int m_blockSize = 16;
    bool m_ftuIsCompleted = false;
    bool m_ftuUberIsCompleted = false;
    bool m_ftuCarIsCompleted = false;
    bool m_ftuPlaneIsCompleted = false;
    bool m_ftuSMIsCompleted = false;
    FtuState m_ftuCurrentStep = 0;
    // Read by the constructor to set the director's interval, so the default has to be in place
    // before its body runs.
    float m_framesPerSecond = 60.0f;
    // Ideal rate divided by actual rate, which is 1 while both are 60. Only setFramesPerSecond()
    // recomputes it, so the three values have to agree.
    float m_idealFrameDeltaCoef = 1.0f;
    float m_idealFramesPerSecond = 60.0f;
    bool m_started = false;
    bool m_isOnTheGround = false;
    bool m_isInCloud = false;
    bool m_gameRunning = false;
    bool m_distanceFreeze = false;
    // Written through setSpecialState(), since a direct write would skip the vehicle listeners.
    SpecialState m_specialState = kSpecialStateOnFoot;
    bool m_endTimeVehicle = false;
    std::string m_placement;
    float m_brickCreationThreshold = 0.0f;
    float m_brickDeletionThreshold = 0.0f;
};

} // namespace vantelo_mzk
