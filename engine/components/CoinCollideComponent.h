#pragma once
// Coin pickup. Under a magnet the coin is touched from further away, then
// flies to the player on the world tick until the ordinary test collects it.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class CoinCollideComponent : public CollideComponent {
public:
    CoinCollideComponent(Object* owner, pf::Dictionary* properties);
    ~CoinCollideComponent() override;

    void collide(Player* player, int side, pf::Point penetration) override;
    pf::Point getHalfBounds() override;
    // Called by the schedule list each world tick while attracted.
    void update(float dt) override;

    bool isAttracted() const { return m_attracted; }
    float getProgress() const { return m_progress; }

private:
    bool m_attracted = false;
    float m_progress = 0.0f;
};

} // namespace vantelo_mzk
