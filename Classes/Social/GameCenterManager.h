#pragma once
// The game's achievements manager: turns what happens in a run into the
// game's achievement counters through the achievements connector, sends the
// old progress once after a save migration, and takes the leaderboard name
// from the platform login while the player is not on the social network.

#include "gamecenter/KZGameCenterConnector.h"

#include <optional>
#include <string>
#include <vector>

class GameCenterManager : public kz::KZGameCenterConnector {
public:
    static const char* const OpenShopAchievement;                     // "tundrabolt_open_01"
    static const char* const MissionCompletedAchievement;             // "tundrabolt_mission_01"
    static const char* const HitBlockAchievement;                     // "tundrabolt_hit_01"
    static const char* const HitPikeAchievement;                      // "tundrabolt_hit_02"
    static const char* const GameoverTruckAchievement;                // "tundrabolt_gameover_01"
    static const char* const AccumulatedDistancePlaneAchievement;     // "tundrabolt_distance_02"
    static const char* const AccumulatedDistanceCarAchievement;       // "tundrabolt_distance_03"
    static const char* const AccumulatedDistanceSubmarineAchievement; // "tundrabolt_distance_04"
    static const char* const BimCostumeAchievement;                   // "tundrabolt_collect_01"
    static const char* const VehiclesUpgradesAchievement;             // "tundrabolt_upgrade_01"
    static const char* const HitDuckAchievement;                      // "tundrabolt_hit_03"
    static const char* const HitHedgehogAchievement;                  // "tundrabolt_hit_04"
    static const char* const SuperBimInFrontOfTruckAchievement;       // "tundrabolt_super_01"
    static const char* const AccumulatedDistanceSlideAchievement;     // "tundrabolt_distance_05"
    static const char* const ButcherFreedomAchievement;               // "tundrabolt_freedom_01"
    static const char* const SausagesEarnedAchievement;               // "tundrabolt_collect_02"
    static const char* const AccumulatedDistanceSkyAchievement;       // "tundrabolt_distance_06"
    static const char* const JumpOnChuckAchievement;                  // "tundrabolt_jump_01"
    static const char* const DoubleJumpAchievement;                   // "tundrabolt_jump_02"
    static const char* const RocketActivatedAchievement;              // "tundrabolt_rocket_01"
    static const char* const CarDestroyedAchievement;                 // "tundrabolt_hit_05"
    static const char* const EarnCreditsAchievement;                  // "tundrabolt_collect_03"
    static const char* const EarnSoapAchievement;                     // "tundrabolt_soap_01"
    static const char* const RessurectShopAchievement;                // "tundrabolt_gameover_02"
    static const char* const ExactDistance100Achievement;             // "tundrabolt_distance_13"
    static const char* const DistanceReached2000Achievement;          // "tundrabolt_distance_07"
    static const char* const DistanceReached4000Achievement;          // "tundrabolt_distance_08"
    static const char* const DistanceReached6000Achievement;          // "tundrabolt_distance_09"
    static const char* const DistanceReached8000Achievement;          // "tundrabolt_distance_10"
    static const char* const DistanceReached8950Achievement;          // "tundrabolt_distance_11"
    static const char* const AccumulatedDistanceAchievement;          // "tundrabolt_distance_01"
    static const char* const AccumulatedDistance999999Achievement;    // "tundrabolt_distance_12"
    static const char* const GAMECENTER_LEADERBOARD_SCORE_ID;         // "tundrabolt_bestscore"

    // Created on first use (the framework must have started); observes the
    // run's notifications from then on.
    static GameCenterManager* sharedGameCenterManager();

    ~GameCenterManager() override;

    // Set by the game rules when they migrate an old save; memory only.
    bool getIsRetroactive() const { return m_isRetroactive; }
    void setIsRetroactive(bool retroactive) { m_isRetroactive = retroactive; }

    // The connector's fetch, then the old progress when a migration ran.
    void fetchGameSaveDocument() override;
    void authenticatedPlayerCallback(pf::Node* sender, void* data) override;

    // incrementAchievement and setValueAchievement for one of the id
    // constants above (told apart by address): the achievement is looked up
    // once per table and no id text is made per call, as a run counts its
    // jumps and hits.
    void incrementKnownAchievement(const char* id, int delta, bool save);
    void setValueKnownAchievement(const char* id, int value, bool save);

    // Run observers: boxed integers, or the sausage record.
    void reachDistance(pf::Ref* distance);
    void addAccumulatedDistance(pf::Ref* increment);
    void onBlockHit(pf::Ref* object = nullptr);
    void onPikeGameOver(pf::Ref* object = nullptr);
    void onPlayerCatchedByTruck(pf::Ref* object = nullptr);
    void onPlayerReleasedByTruck(pf::Ref* object = nullptr);
    void onPlayerRessurect(pf::Ref* object = nullptr);
    void onCoinsCollected(pf::Ref* coins);
    void onSausagesCollected(pf::Ref* sausages);
    void onSoapCollected(pf::Ref* object = nullptr);
    void onEndSpecialStateDestroyed(pf::Ref* state);
    void onHitBird(pf::Ref* object = nullptr);
    void onHitNPC(pf::Ref* object = nullptr);
    void onSkyBumperCollide(pf::Ref* object = nullptr);
    void onStarUber(pf::Ref* object = nullptr);

private:
    // The achievements counted as the hero runs, looked up once per table.
    enum RunAchievement {
        kReached2000,
        kReached4000,
        kReached6000,
        kReached8000,
        kReached8950,
        kAccumulated,
        kAccumulated999999,
        kAccumulatedCar,
        kAccumulatedPlane,
        kAccumulatedSubmarine,
        kAccumulatedSlide,
        kAccumulatedSky,
        kEarnCredits,
        kRunAchievementCount
    };

    GameCenterManager();

    static const std::string& runAchievementId(RunAchievement which);
    kz::KZAchievement* runAchievement(RunAchievement which);
    // `written`: kRunAchievementCount entries, empty at the start of a turn.
    void addToRunAchievement(RunAchievement which, int delta, std::optional<int>* written);

    struct Known {
        const char* id;
        std::string text;
        kz::KZAchievement* achievement;
        unsigned revision;
    };
    // The constant's entry, its achievement looked up again when the table
    // changed since.
    Known& known(const char* id);

    bool m_isRetroactive = false;
    std::vector<Known> m_known;
    kz::KZAchievement* m_runAchievements[kRunAchievementCount] = {};
    // Per run achievement, the first of them with its counter.
    int m_counterOwner[kRunAchievementCount] = {};
    bool m_runAchievementsResolved = false;
    unsigned m_runAchievementsRevision = 0;
};
