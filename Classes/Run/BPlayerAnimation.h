#pragma once
// Which bones of Bim's one armature belong to each costume, each timed item
// and each mushroom, and the names of the clips the hero plays. The game shows
// and hides these bone groups instead of swapping skins.

#include "Run/Mushroom.h"
#include "Economy/Suit.h"
#include "player/Player.h"

#include <map>
#include <string>
#include <vector>

class BPlayerAnimation {
public:
    using BoneNames = std::vector<std::string>;
    using SuitTable = std::map<Suit::SuitIdentifier, BoneNames>;
    using ItemTable = std::map<vantelo_mzk::Player::PlayerItem, BoneNames>;
    using MushroomTable = std::map<Mushroom::MushroomType, BoneNames>;

    static const char* const kBPlayerAnimationStateRun;
    static const char* const kBPlayerAnimationStateJump;
    static const char* const kBPlayerAnimationStateJumpDouble;
    static const char* const kBPlayerAnimationStateAirUp;
    static const char* const kBPlayerAnimationStateAirDown;
    static const char* const kBPlayerAnimationStateSlide;
    static const char* const kBPlayerAnimationStateWall;
    static const char* const kBPlayerAnimationStateWallShort;
    static const char* const kBPlayerAnimationStateFear;
    static const char* const kBPlayerAnimationStatePike;
    static const char* const kBPlayerAnimationStateAngelUp;
    static const char* const kBPlayerAnimationStateAngelWait;
    static const char* const kBPlayerAnimationStateMushroom;
    static const char* const kBPlayerAnimationStateWait;

    // The clips above, in that order, for callers that keep one thing per clip.
    enum Clip {
        kClipRun,
        kClipJump,
        kClipJumpDouble,
        kClipAirUp,
        kClipAirDown,
        kClipSlide,
        kClipWall,
        kClipWallShort,
        kClipFear,
        kClipPike,
        kClipAngelUp,
        kClipAngelWait,
        kClipMushroom,
        kClipWait,
        kClipCount
    };
    static const char* clipName(Clip clip);
    // The clip of that name, kClipCount for any other text; the constants
    // themselves are known by their address, without a compare.
    static Clip clipOf(const char* name);

    // Built on first use; the tables never change, so it lives for the process.
    static BPlayerAnimation* instance();

    // Not virtual: the one instance is never deleted through a pointer, and
    // the three getters stay the only virtual operations.
    ~BPlayerAnimation() = default;
    BPlayerAnimation(const BPlayerAnimation&) = delete;
    BPlayerAnimation& operator=(const BPlayerAnimation&) = delete;

    virtual const SuitTable& getSuits() const { return suits; }
    virtual const ItemTable& getItems() const { return items; }
    virtual const MushroomTable& getMushrooms() const { return mushrooms; }

private:
    BPlayerAnimation();

    SuitTable suits;
    ItemTable items;
    MushroomTable mushrooms;
};
