#pragma once
// The game's interstitial place on the maker's ad server: picks the slot id
// for the platform and the device language, keeps one connector with that
// slot, and paces interstitials with a counter kept in the save document.

namespace kz {
class KZAdServerConnector;
class KZAdServerSlot;
} // namespace kz

namespace pf {
class Node;
}

class AdServerManager {
public:
    static AdServerManager* sharedManager();

    virtual ~AdServerManager();

    void configureSlots();
    void configureAndroidSlots();
    void configureIPhoneSlots();
    void configureIPadSlots();

    // One pacing step: from the third call, with a run played this session
    // and the player past level 4, node becomes the slot's display target.
    // The slot is never started here.
    void displayInterstitial(pf::Node* node);
    // The counter into "AdServerData" and the document to its file.
    void save();

    kz::KZAdServerConnector* getAdServerConnector() const { return m_connector; }
    int getInterstitialSlotId() const { return m_interstitialSlotId; }
    kz::KZAdServerSlot* getInterstitialSlot() const { return m_interstitialSlot; }
    int getDisplayDelta() const { return m_displayDelta; }

private:
    AdServerManager();

    kz::KZAdServerConnector* m_connector = nullptr;
    int m_interstitialSlotId = 0;
    kz::KZAdServerSlot* m_interstitialSlot = nullptr;
    int m_displayDelta = 0;
};
