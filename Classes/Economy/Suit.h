#pragma once
// A costume of the catalogue: an entry of section 6 with its identifier and
// its bought, locked and special-effect flags.

#include "Economy/CreditsShopType.h"
#include "Economy/ItemData.h"

#include <string>

class Suit : public ItemData {
public:
    enum SuitIdentifier {
        kSuitNone = 0,
        kSuitMusketeer = 1,
        kSuitShark = 2,
        kSuitKnight = 3,
        kSuitBrazil = 4,
        kSuitFrance = 5,
        kSuitGermany = 6,
        kSuitRussia = 7,
        kSuitArgentina = 8,
        kSuitQuarterbim = 9,
        kSuitPirate = 10,
        kSuitMadhat = 11,
        kSuitMexican = 12,
        kSuitBunny = 13,
        kSuitEasterChicken = 14,
        kSuitViking = 15,
        kSuitRhinobim = 16,
        kSuitHerobim = 17,
    };

    static const char* const kItemSuitMusketeer;
    static const char* const kItemSuitShark;
    static const char* const kItemSuitKnight;
    static const char* const kItemSuitBrazil;
    static const char* const kItemSuitFrance;
    static const char* const kItemSuitGermany;
    static const char* const kItemSuitRussia;
    static const char* const kItemSuitArgentina;
    static const char* const kItemSuitQuarterbim;
    static const char* const kItemSuitPirate;
    static const char* const kItemSuitMadhat;
    static const char* const kItemSuitMexican;
    static const char* const kItemSuitBunny;
    static const char* const kItemSuitEasterChicken;
    static const char* const kItemSuitViking;
    static const char* const kItemSuitRhinobim;
    static const char* const kItemSuitHerobim;

    explicit Suit(const Json::Value& row);

    virtual bool getIsBought() const { return m_isBought; }
    virtual void setIsBought(bool bought) { m_isBought = bought; }
    virtual bool getIsLock() const { return m_isLock; }
    virtual void setIsLock(bool lock) { m_isLock = lock; }
    virtual bool getEffect() const { return m_effect; }
    virtual void setEffect(bool effect) { m_effect = effect; }
    virtual SuitIdentifier getSuitIdentifier() const { return m_suitIdentifier; }
    virtual void setSuitIdentifier(SuitIdentifier identifier) { m_suitIdentifier = identifier; }

    void load(const Json::Value& row) override;
    // The refresh of the flags from the catalogue's count; called directly,
    // never scheduled.
    void update(float dt) override;

    // Buys the costume through the catalogue; false, with nothing charged,
    // when the purchase was refused (a costume already bought).
    bool buy(CreditsShopType type);
    void unlock() { m_isLock = false; }

    // Exact, case-sensitive names; 0 and the empty text for anything else.
    static SuitIdentifier getIdentifierByName(const std::string& name);
    static std::string getNameByIdentifier(SuitIdentifier identifier);

private:
    bool m_isBought = false;
    bool m_isLock = true;
    bool m_effect = false;
    SuitIdentifier m_suitIdentifier = kSuitNone;
};
