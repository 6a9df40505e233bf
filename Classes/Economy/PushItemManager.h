#pragma once
// Chooses what the game promotes: after a run, an upgrade the player can
// almost afford (else one he can afford now); on the home screen, a booster
// drawn from tables weighted by the player's level tier.

#include "pf/base/Ref.h"

#include <string>
#include <utility>
#include <vector>

class ItemData;

class PushItemManager : public pf::Ref {
public:
    // (weight, item name); a table's weights add up to 100.
    using WeightTable = std::vector<std::pair<int, std::string>>;

    static PushItemManager* sharedPushItemManager();
    static void destroyPushItemManager();

    void load();

    // Null, with found false, below level 3 or when neither pass finds an
    // upgrade; callers pass 1.
    ItemData* getPush(bool& found, int pass);
    // Null when the drawn name is not in the catalogue.
    ItemData* getBooster();

    // 0 up to level 4, 1 for levels 5 to 9, 2 from level 10.
    static int tierOfLevel(int level);
    // The name of the first pair whose running sum passes draw; "" when none.
    static std::string drawFromTable(const WeightTable& table, int draw);
    // Whether a next level at these prices passes the pass's price rule.
    static bool passesPriceRule(int pass, int coinPrice, int bonePrice, int coins, int bones);

    const WeightTable& getTable(int tier) const { return m_tables[tier]; }

private:
    PushItemManager() = default;

    WeightTable m_tables[3];
};
