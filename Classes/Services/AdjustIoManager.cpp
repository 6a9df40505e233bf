/*
 * Builds JSON parameters for purchases and passes them, with a token from fixed tables, to the
 * attribution library. Callers go through getInstance, which makes the single object on first use
 * and registers its teardown. The two lookups differ on a miss: a product without a token is still
 * reported, a level without one is dropped.
 */
#include "Services/AdjustIoManager.h"

#include "adjust/KZAdjustIo.h"
#include "pf/test/Harness.h"

namespace {
AdjustIoManager* s_sharedAdjustIoManager = nullptr;
}

AdjustIoManager* AdjustIoManager::getInstance()
{
    if (!s_sharedAdjustIoManager) {
        s_sharedAdjustIoManager = new AdjustIoManager();
        pf::SingletonRegistry::add(&s_sharedAdjustIoManager, pf::SingletonRegistry::kServices, [] {
            AdjustIoManager* manager = s_sharedAdjustIoManager;
            // Cleared before the release, so a later getInstance makes a new object instead of
            // returning a dead one.
            s_sharedAdjustIoManager = nullptr;
            manager->release();
        });
    }
    return s_sharedAdjustIoManager;
}

// The event tokens of the game's attribution account.
AdjustIoManager::AdjustIoManager()
    : m_productTokens{{"com.vantelo.bones.pack.tundrabolt.1", "q2vkhx"},
                      {"com.vantelo.bones.pack.tundrabolt.2", "r7wdlp"},
                      {"com.vantelo.bones.pack.tundrabolt.3", "m3yfqo"},
                      {"com.vantelo.bones.pack.tundrabolt.4", "h9tzwe"},
                      {"com.vantelo.bones.pack.tundrabolt.5", "k4rnvu"},
                      {"com.vantelo.coins.pack.tundrabolt.1", "p6sdce"},
                      {"com.vantelo.coins.pack.tundrabolt.2", "y5lkmh"},
                      {"com.vantelo.coins.pack.tundrabolt.3", "o1wqxt"},
                      {"com.vantelo.coins.pack.tundrabolt.4", "e7vhdn"},
                      {"com.vantelo.coins.pack.tundrabolt.5", "u2kxrw"},
                      {"com.vantelo.pack.coindoubler", "l8qtyb"}},
      m_levelTokens{{3, "d3zpfm"}, {9, "g6nxso"}}, m_itemPurchaseToken("x9hbrq")
{
}

void AdjustIoManager::trackInAppPurchase(const std::string& productId, double amount)
{
    Json::Value parameters(Json::objectValue);
    parameters["productId"] = productId;
    // An unknown product still sends its revenue, with an empty token.
    const std::string& token = m_productTokens[productId];
    // operator[] has added an empty entry for an unknown product, so the token can be passed on,
    // and the map grows by one for each new unknown id.
    kz::KZAdjustIo::trackRevenue(amount, token.c_str(), parameters);
}

void AdjustIoManager::trackItemPurchase(const std::string& name, const std::string& moneyType,
                                        const std::string& purchaseType)
{
    Json::Value parameters(Json::objectValue);
    parameters["name"] = name;
    parameters["moneyType"] = moneyType;
    parameters["purchaseType"] = purchaseType;
    kz::KZAdjustIo::trackEvent(m_itemPurchaseToken.c_str(), parameters);
}

void AdjustIoManager::trackLevelCompletion(unsigned int level)
{
    auto found = m_levelTokens.find(level);
    // With tokens for 3 and 9, level 3 sends an event and level 4 returns here; find leaves the
    // table unchanged.
    if (found == m_levelTokens.end()) return;
    kz::KZAdjustIo::trackEvent(found->second.c_str());
}
