#pragma once
// One entry of the shop catalogue (vehicle upgrade, timed item, booster,
// costume, mission skip) built from a catalogue row, with its seven price
// levels and its player-visible texts.

#include "pf/base/Ref.h"

#include <json/value.h>

#include <string>

namespace pf {
class Array;
}

class ItemState;

class ItemData : public pf::Ref {
public:
    // Sausages lost in a run above which the gauge's upgrade is promoted.
    static const int kSeuilSausage;

    explicit ItemData(const Json::Value& row);
    ~ItemData() override;

    virtual pf::Array* getStates() const { return m_states; }
    virtual int getIndex() const { return m_index; }
    virtual const std::string& getName() const { return m_name; }
    virtual const std::string& getPurchaseSource() const { return m_purchaseSource; }
    virtual void setPurchaseSource(const std::string& source) { m_purchaseSource = source; }
    // Replaces every field from the row; a row that is not an object reads as
    // an inactive entry with every key absent.
    virtual void load(const Json::Value& row);

    // Null when i is negative or past the last level.
    ItemState* getState(int i) const;
    int getMaxState() const;
    bool hasOnlyFirstState() const;
    ItemState* getCurrentState() const;
    ItemState* getNextState() const;
    bool isBuyingWithCredits() const;
    bool isItemType() const;
    bool hasSpecialGameEffect() const;

    int getSection() const { return m_section; }
    bool isConsumable() const { return m_consumable; }
    bool isActive() const { return m_active; }
    // A price, count or level of the row was not a whole number in range: the
    // shops leave the item out and a purchase of it is refused.
    bool hasInvalidRecord() const { return m_invalidRecord; }
    int getConsumableQuantity() const { return m_consumableQuantity; }
    int getDiscount() const { return m_discount; }

    std::string getTitle() const;
    std::string getDescription() const;
    std::string getPushDescription() const;

    static bool isItemTypeName(const std::string& name);
    static bool hasSpecialGameEffectName(const std::string& name);

private:
    // The gauge's promotion texts replace the usual ones for "uber".
    bool promotesUberGauge() const;
    std::string upperName() const;
    // One amount of the row (level -1: not a level's); false and a log line
    // when it is present but not an amount, `out` then 0.
    bool readAmount(const Json::Value& row, const char* key, int level, int& out) const;

    pf::Array* m_states = nullptr;
    int m_index = 0;
    std::string m_name;
    std::string m_purchaseSource;
    int m_section = 0;
    bool m_consumable = false;
    int m_consumableQuantity = 0;
    bool m_active = false;
    int m_discount = 0;
    bool m_invalidRecord = false;
};
