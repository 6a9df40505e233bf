#pragma once
// Counts the run's pickups from the outside, by the notifications the engine
// posts for them, for the summary.

#include "pf/base/Ref.h"

class HostPickups : public pf::Ref {
public:
    // Observing from construction to destruction.
    HostPickups();
    ~HostPickups() override;
    HostPickups(const HostPickups&) = delete;
    HostPickups& operator=(const HostPickups&) = delete;

    void clear();

    int getCoins() const { return m_coins; }
    int getBones() const { return m_bones; }
    int getSausages() const { return m_sausages; }
    int getStars() const { return m_stars; }
    int getBoxes() const { return m_boxes; }
    int getItems() const { return m_items; }

private:
    void onCoin(pf::Ref*) { ++m_coins; }
    void onBone(pf::Ref*) { ++m_bones; }
    void onSausage(pf::Ref*) { ++m_sausages; }
    void onStar(pf::Ref*) { ++m_stars; }
    void onBox(pf::Ref*) { ++m_boxes; }
    void onItem(pf::Ref*) { ++m_items; }

    int m_coins = 0;
    int m_bones = 0;
    int m_sausages = 0;
    int m_stars = 0;
    int m_boxes = 0;
    int m_items = 0;
};
