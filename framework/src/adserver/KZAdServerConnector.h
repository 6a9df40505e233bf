#pragma once
// Keeps the game's ad slots by id and starts and stops them. The first
// connector builds the User-Agent line every ad request carries; each one
// makes the ad assets of the device's resolution tier findable.

#include "pf/base/Ref.h"

#include <map>
#include <string>

namespace kz {

class KZAdServerSlot;

class KZAdServerConnector : public pf::Ref {
public:
    // Fails the framework's consistency check before the framework has started.
    KZAdServerConnector();
    ~KZAdServerConnector() override;

    virtual const std::map<int, KZAdServerSlot*>& getAvailableSlots() const { return m_slots; }

    // Retains the slot; an id already present keeps its first slot.
    void addSlot(KZAdServerSlot* slot);
    bool doSlotExist(int slotId) const;
    bool startSlot(int slotId);
    bool stopSlot(int slotId);
    bool stopAllSlots();
    KZAdServerSlot* getSlot(int slotId) const;

    static void setIsLogEnabled(bool enabled);
    static bool getIsLogEnabled();
    // "User-Agent: " and the device's user agent, from the first connector on.
    static const std::string& getUserAgent();

    // The asset folder of a resolution tier, "" for a tier that has none.
    static const char* assetsFolderForResolution(int tier);

private:
    std::map<int, KZAdServerSlot*> m_slots; // one reference each
};

} // namespace kz
