/*
 * Ties each costume name to a number and keeps the costume's flags in step with the catalogue.
 * Loading a row ends in update(), which reads the owned count, the identifier and the effect flag
 * anew. buy() goes through ItemsManager and changes the bought flag only after the purchase was
 * accepted. The lock flag is left alone by all of these, so it stays set until unlock() or
 * setIsLock() changes it.
 */
#include "Economy/Suit.h"

#include "Economy/ItemsManager.h"

const char* const Suit::kItemSuitMusketeer = "musketeer";
const char* const Suit::kItemSuitShark = "shark";
const char* const Suit::kItemSuitKnight = "knight";
const char* const Suit::kItemSuitBrazil = "brazil";
const char* const Suit::kItemSuitFrance = "france";
const char* const Suit::kItemSuitGermany = "germany";
const char* const Suit::kItemSuitRussia = "russia";
const char* const Suit::kItemSuitArgentina = "argentina";
const char* const Suit::kItemSuitQuarterbim = "quarterbim";
const char* const Suit::kItemSuitPirate = "pirate";
const char* const Suit::kItemSuitMadhat = "madhat";
const char* const Suit::kItemSuitMexican = "mexican";
const char* const Suit::kItemSuitBunny = "bunny";
const char* const Suit::kItemSuitEasterChicken = "easterChicken";
const char* const Suit::kItemSuitViking = "viking";
const char* const Suit::kItemSuitRhinobim = "rhinobim";
const char* const Suit::kItemSuitHerobim = "herobim";

namespace {

// Index i holds the name of identifier i + 1.
const char* const* suitNames()
{
    // The order must follow the SuitIdentifier values, since both lookups use the position as the
    // number: "viking" at index 14 is identifier 15.
    static const char* const names[] = {
        Suit::kItemSuitMusketeer,  Suit::kItemSuitShark,         Suit::kItemSuitKnight, Suit::kItemSuitBrazil,
        Suit::kItemSuitFrance,     Suit::kItemSuitGermany,       Suit::kItemSuitRussia, Suit::kItemSuitArgentina,
        Suit::kItemSuitQuarterbim, Suit::kItemSuitPirate,        Suit::kItemSuitMadhat, Suit::kItemSuitMexican,
        Suit::kItemSuitBunny,      Suit::kItemSuitEasterChicken, Suit::kItemSuitViking, Suit::kItemSuitRhinobim,
        Suit::kItemSuitHerobim,
    };
    return names;
}

// Must equal the length of the name list, because it bounds the loop and the index check.
constexpr int kSuitCount = 17;

} // namespace

Suit::Suit(const Json::Value& row) : ItemData(row)
{
    Suit::load(row);
}

void Suit::load(const Json::Value& row)
{
    ItemData::load(row);
    // The name has to be loaded first, because the identifier is looked up from it.
    update(0);
}

void Suit::update(float)
{
    m_isBought = ItemsManager::sharedItemsManager()->getCurrentItemState(this) != 0;
    m_suitIdentifier = getIdentifierByName(getName());
    m_effect = hasSpecialGameEffect();
}

bool Suit::buy(CreditsShopType type)
{
    if (!ItemsManager::sharedItemsManager()->buyItem(this, type, nullptr)) return false;
    // Saved only after an accepted purchase; a refusal has already returned with the flag
    // unchanged.
    ItemsManager::sharedItemsManager()->save();
    m_isBought = true;
    return true;
}

Suit::SuitIdentifier Suit::getIdentifierByName(const std::string& name)
{
    for (int i = 0; i < kSuitCount; ++i)
        if (name == suitNames()[i]) return static_cast<SuitIdentifier>(i + 1);
    return kSuitNone;
}

std::string Suit::getNameByIdentifier(SuitIdentifier identifier)
{
    const int i = static_cast<int>(identifier);
    // Rejects kSuitNone and out-of-range casts before the value is used as an index.
    if (i < 1 || i > kSuitCount) return std::string();
    return suitNames()[i - 1];
}
