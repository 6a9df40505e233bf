#pragma once
// One named count-down of the time-out manager: the time left, a callback
// for the end and one for every tick before it.

#include <functional>

namespace vantelo_mzk {

class FunctionWait {
public:
    FunctionWait() = default;
    FunctionWait(float seconds, std::function<void()> finish, std::function<void(float)> tick)
        : timeLeft(seconds), onFinish(std::move(finish)), onTick(std::move(tick))
    {
    }

    float timeLeft = 0.0f;
    std::function<void()> onFinish;
    std::function<void(float)> onTick;
};

} // namespace vantelo_mzk
