/*
 * Gives each clip two interchangeable forms, an enum value and a text name, and holds the lists of
 * bone names that dress the hero. One function-local array, indexed by Clip, serves the conversion
 * in both directions. The bone tables are filled in the constructor, which runs once through
 * instance(), and are afterwards read through const references. A caller therefore looks up a
 * costume, item or mushroom and gets the bones belonging to it.
 */
#include "Run/BPlayerAnimation.h"

#include <cstring>

const char* const BPlayerAnimation::kBPlayerAnimationStateRun = "run";
const char* const BPlayerAnimation::kBPlayerAnimationStateJump = "jump0";
const char* const BPlayerAnimation::kBPlayerAnimationStateJumpDouble = "jump2";
const char* const BPlayerAnimation::kBPlayerAnimationStateAirUp = "jump1";
const char* const BPlayerAnimation::kBPlayerAnimationStateAirDown = "jump3";
const char* const BPlayerAnimation::kBPlayerAnimationStateSlide = "slide";
const char* const BPlayerAnimation::kBPlayerAnimationStateWall = "block";
const char* const BPlayerAnimation::kBPlayerAnimationStateWallShort = "blockrino";
const char* const BPlayerAnimation::kBPlayerAnimationStateFear = "peur_camion";
const char* const BPlayerAnimation::kBPlayerAnimationStatePike = "pic";
const char* const BPlayerAnimation::kBPlayerAnimationStateAngelUp = "ange";
const char* const BPlayerAnimation::kBPlayerAnimationStateAngelWait = "ange_boucle";
const char* const BPlayerAnimation::kBPlayerAnimationStateMushroom = "champ";
const char* const BPlayerAnimation::kBPlayerAnimationStateWait = "wait";

namespace {

const char* const* clipNames()
{
    // Position is meaning here: entry n must be the name of enum value n, so the two lists have to
    // change together. A name too few would still compile and leave a null at the end, which the
    // strcmp in clipOf would then read.
    static const char* const names[BPlayerAnimation::kClipCount] = {
        BPlayerAnimation::kBPlayerAnimationStateRun,        BPlayerAnimation::kBPlayerAnimationStateJump,
        BPlayerAnimation::kBPlayerAnimationStateJumpDouble, BPlayerAnimation::kBPlayerAnimationStateAirUp,
        BPlayerAnimation::kBPlayerAnimationStateAirDown,    BPlayerAnimation::kBPlayerAnimationStateSlide,
        BPlayerAnimation::kBPlayerAnimationStateWall,       BPlayerAnimation::kBPlayerAnimationStateWallShort,
        BPlayerAnimation::kBPlayerAnimationStateFear,       BPlayerAnimation::kBPlayerAnimationStatePike,
        BPlayerAnimation::kBPlayerAnimationStateAngelUp,    BPlayerAnimation::kBPlayerAnimationStateAngelWait,
        BPlayerAnimation::kBPlayerAnimationStateMushroom,   BPlayerAnimation::kBPlayerAnimationStateWait};
    return names;
}

} // namespace

const char* BPlayerAnimation::clipName(Clip clip)
{
    // The range check covers kClipCount, which callers use as the "no clip" value; it yields a
    // real, printable string instead of a read past the array.
    return clip >= 0 && clip < kClipCount ? clipNames()[clip] : "";
}

// Searches twice, cheap test first. Passing kBPlayerAnimationStateSlide matches by pointer at
// index 5 and gives kClipSlide; "slide" held in some other buffer fails that pass and is found at
// the same index by its text.
BPlayerAnimation::Clip BPlayerAnimation::clipOf(const char* name)
{
    if (!name) return kClipCount;
    const char* const* names = clipNames();
    for (int c = 0; c < kClipCount; ++c) {
        if (names[c] == name) return static_cast<Clip>(c);
    }
    // Needed for names that come from elsewhere, such as a string read from data, whose address
    // differs from the constant's although the characters agree.
    for (int c = 0; c < kClipCount; ++c) {
        if (std::strcmp(names[c], name) == 0) return static_cast<Clip>(c);
    }
    return kClipCount;
}

BPlayerAnimation* BPlayerAnimation::instance()
{
    // Constructed on the first call, when the assignments in the constructor run. The pointer
    // handed out refers to static storage, so callers must not delete it.
    static BPlayerAnimation animation;
    return &animation;
}

// The names are the skeleton's own and are compared exactly, odd spellings included.
BPlayerAnimation::BPlayerAnimation()
{
    // Each assignment sets the whole list for its key, so a second one for the same suit would
    // replace the first instead of adding to it. The getters return const maps, where operator[]
    // does not compile: readers need find() or at() and must allow for a suit without an entry.
    suits[Suit::kSuitMusketeer] = {"mousquetaire_cape", "mousquetaire_chapeau", "mousquetaire_epee"};
    suits[Suit::kSuitShark] = {"shark_cachepatte", "shark_tete", "shark_patte_champ", "Calque 2"};
    suits[Suit::kSuitKnight] = {"chevalier_casque", "chevalier_epee", "chevalier_manche", "chevalier_armure"};
    suits[Suit::kSuitBrazil] = {"Brasile_manche", "maquillage_brasile", "Bresil_tshirt"};
    suits[Suit::kSuitFrance] = {"France_manche", "maquillage_france", "France_tshirt"};
    suits[Suit::kSuitGermany] = {"allemagne_manche", "maquillage-allemagne", "Alemagne_tshirt"};
    suits[Suit::kSuitRussia] = {"Russie_manche", "maquillage_russie", "Russie_tshirt"};
    suits[Suit::kSuitArgentina] = {"argentine_manche", "maquillage_argentine", "argentine_tshirt"};
    suits[Suit::kSuitQuarterbim] = {"coaterback_casque", "coaterback_manche", "coaterback_tshirt"};
    suits[Suit::kSuitPirate] = {"pirate_chapeau", "pirate_bandana", "pirate_epee", "pirate_cache_patte",
                                "pirate_veste"};
    suits[Suit::kSuitMadhat] = {"pieceur_montre", "pieceur_chapeau", "pieceur_manche", "pieceur_veste"};
    suits[Suit::kSuitMexican] = {"mexicain_chapeau", "mexicain_haut", "mexicain_bas"};
    suits[Suit::kSuitBunny] = {"lapin_patte_champ", "lapin_o1",         "lapin_Q",    "lapin_tete",
                               "lapin_o2",          "lapin_cachepatte", "lapin_combi"};
    suits[Suit::kSuitEasterChicken] = {"poule_patte_champ", "poule_Q.ai", "poule_tete", "poule_cachepatte.ai",
                                       "poule_combi"};
    suits[Suit::kSuitViking] = {"viking_casque", "viking_epee", "viking_fourure"};
    suits[Suit::kSuitRhinobim] = {"rino_cahepatte20", "rino",      "rino_cahepatte2",   "rino_lacet",
                                  "rino_corne",       "rino_tete", "rini_cache_manche", "rino_combi"};
    suits[Suit::kSuitHerobim] = {"superhero_ceinture", "superhero_cap", "superhero_tete"};

    items[vantelo_mzk::Player::kPlayerItemSoap] = {"bonus_bulle", "bulle_reflets"};
    items[vantelo_mzk::Player::kPlayerItemMagnet] = {"magnet", "magnet2"};
    items[vantelo_mzk::Player::kPlayerItemCoinDoubler] = {"piecesx2"};

    mushrooms[Mushroom::kMushroomType1] = {"champ_rouge"};
    mushrooms[Mushroom::kMushroomType2] = {"champ_violet01"};
    mushrooms[Mushroom::kMushroomType3] = {"champ_vert01"};
}
