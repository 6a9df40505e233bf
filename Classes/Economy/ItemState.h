#pragma once
// One price level of a shop item: its coin price, bone price and the player
// level needed to buy it.

#include "pf/base/Ref.h"

namespace pf {
class Dictionary;
}

class ItemState : public pf::Ref {
public:
    ItemState(int creditsRequired, int levelRequired, int bonesRequired);
    ~ItemState() override;

    int getCreditsRequired() const { return m_creditsRequired; }
    int getLevelRequired() const { return m_levelRequired; }
    int getBonesRequired() const { return m_bonesRequired; }

    // Kept for the record's layout; nothing sets or reads it.
    virtual pf::Dictionary* getInfluences() const { return m_influences; }
    virtual void setInfluences(pf::Dictionary* influences);

private:
    int m_creditsRequired;
    int m_levelRequired;
    int m_bonesRequired;
    pf::Dictionary* m_influences = nullptr;
};
