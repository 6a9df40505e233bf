#pragma once
// Turns store purchases, item purchases with coins or bones and some level-ups
// into attribution events, named by the tokens the attribution service
// issued for this game.

#include "pf/base/Ref.h"

#include <map>
#include <string>

class AdjustIoManager : public pf::Ref {
public:
    static AdjustIoManager* getInstance();

    // A revenue event; the amount is the price times 100.
    void trackInAppPurchase(const std::string& productId, double amount);
    // moneyType "credits" or "bones"; purchaseType "consumable", "item" or
    // "upgrade_<level>".
    void trackItemPurchase(const std::string& name, const std::string& moneyType, const std::string& purchaseType);
    // Only levels with a token send anything.
    void trackLevelCompletion(unsigned int level);

private:
    AdjustIoManager();

    std::map<std::string, std::string> m_productTokens;
    std::map<unsigned int, std::string> m_levelTokens;
    std::string m_itemPurchaseToken;
};
