#pragma once
// Told of every new brick the environment manager has built and placed,
// before the brick builds its objects.

namespace vantelo_mzk {

class Brick;

class EnvironmentManagerListener {
public:
    virtual void EnvironmentManagerListener_postProcessingBrickCallback(Brick* /*brick*/) {}
    virtual ~EnvironmentManagerListener() = default;
};

} // namespace vantelo_mzk
