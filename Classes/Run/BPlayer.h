#pragma once
// Bim, the runner of every run: the engine's player with the game's skeletal
// body and its clips, costume parts, lost-coin bursts, the super-state growth,
// the vehicles, the timed items and the mushroom run.

#include "App/BGameManager.h"
#include "Run/BPlayerAnimation.h"
#include "Run/Mushroom.h"
#include "Economy/Suit.h"
#include "player/Player.h"
#include "skeletal/events/EventDispatcher.h"

#include <array>
#include <memory>

namespace pf {
class Array;
class Node;
class Ref;
} // namespace pf

namespace skeletal {
class AnimationData;
class Armature;
class Event;
} // namespace skeletal

class BPlayer : public vantelo_mzk::Player, public skeletal::EventDispatcher, public BGameManager::BListener {
public:
    static const char* const kBItemChangeNotification;
    static const char* const kBPLayerItemTimeoutTag;

    // Autoreleased, with its body built: the world does not call initialize() again.
    static BPlayer* create();
    BPlayer();
    ~BPlayer() override;

    // The engine's operations, in its order.
    void update(float dt) override;
    void clear() override;
    void setItem(PlayerItem item) override;
    void buildPlayerAnim() override;
    int startJump() override;
    bool stopJump() override;
    bool startSlide() override;
    bool stopSlide() override;
    void plane_startRise() override;
    void plane_stopRise() override;
    void submarine_startFlows() override;
    void submarine_stopFlows() override;
    void startUberState() override;
    void removeUberStep() override;
    void setSpecialState(int state) override;
    void car_startJumpAnimation() override;
    void car_stopJumpAnimation() override;
    void startSpecialState() override;
    void die() override;
    void resurect() override;
    void waitStart() override;
    void fear() override;
    float getMaxSpecialStateDuration(int upgradeLevel) override;
    void uberStateEnded() override;

    void BGameManager_onCostumeChange(Suit::SuitIdentifier suit) override;

    // removeTimer false only from the item timer's own end.
    void setItem(PlayerItem item, bool removeTimer);
    void eatMushroom(Mushroom::MushroomType type);
    void stopMushroom();

    void looseCoin(pf::Ref* object = nullptr);
    void removeCoinLabel(pf::Node* label);

    void playAnimation(const char* name);
    bool getAnimationIsJumping() const;
    void setAnimationItem(PlayerItem item);
    void setAnimationMushroom(Mushroom::MushroomType type);
    void setAnimationSuit(Suit::SuitIdentifier suit);
    void buildExplosionAnimation();

    void onCompleteAnimationCallback(skeletal::Event* event);
    void fearCompleteCallback();
    void DieCompleteCallback();
    void AngelUpCallback();
    void WallCompleteCallack();
    void animationWallEndCallback();

    skeletal::Armature* getArmature() const { return armature; }
    pf::Node* getVehicleVisual() const { return vehicleVisual; }
    int getMushroomType() const { return mushroomType; }
    int getMushroomDistance() const { return mushroomDistance; }
    int getItemLevel() const { return itemLevel; }
    pf::Array* getCoinBursts() const { return coinBursts; }
    // The clip now playing, "" when none.
    const char* getCurrentAnimation() const;

private:
    class ClipListener;

    void completeClip(BPlayerAnimation::Clip clip);
    void updateMushroom();
    void updateCoinBursts();
    void chooseClip();
    // The clip now playing is that one (by identity, no name compare).
    bool isPlaying(BPlayerAnimation::Clip clip) const;
    void playClip(BPlayerAnimation::Clip clip);
    void scaleBody(float scale);

    int mushroomDistance = 0;
    pf::Node* vehicleVisual = nullptr; // owned by the scene graph
    int mushroomType = 0;
    pf::Array* coinBursts = nullptr;
    int itemLevel = 0;
    skeletal::Armature* armature = nullptr;
    // The armature's clips, found by name once when the body is built; null
    // for a clip the skeleton lacks.
    std::array<skeletal::AnimationData*, BPlayerAnimation::kClipCount> clips{};

    // A one-shot clip the body cannot play: its end is handled on the next
    // tick, after the script that asked for it has reached its waiting step.
    BPlayerAnimation::Clip missedClip = BPlayerAnimation::kClipCount;
    // The armature's listener target. The runtime calls its handler through a
    // member pointer of the dispatcher class, so the target is a dispatcher of
    // its own rather than the hero's second base.
    std::unique_ptr<ClipListener> clipListener;
};
