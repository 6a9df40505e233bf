#pragma once
// Told once when a brick has built all its tiles and objects.

namespace vantelo_mzk {

class Brick;

class BrickLoadedCallback {
public:
    virtual void brickLoaded(Brick* brick) = 0;
    virtual ~BrickLoadedCallback() = default;
};

} // namespace vantelo_mzk
