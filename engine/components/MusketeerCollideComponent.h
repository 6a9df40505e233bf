#pragma once
// Musketeer pickup: tells the registered listeners, then is taken.

#include "components/CollideComponent.h"

#include <vector>

namespace vantelo_mzk {

class MusketeerCollideComponent : public CollideComponent {
public:
    class Listener {
    public:
        virtual void MusketeerCollideComponent_collid(MusketeerCollideComponent* /*component*/) {}

    protected:
        ~Listener() = default;
    };

    static void addListener(Listener* listener);
    // Removes every entry of the listener.
    static void removeListener(Listener* listener);

    MusketeerCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;

private:
    static std::vector<Listener*> s_listeners;
};

} // namespace vantelo_mzk
