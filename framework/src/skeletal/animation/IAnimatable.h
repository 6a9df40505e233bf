#pragma once
// Anything the world clock can advance.

namespace skeletal {

class IAnimatable {
public:
    virtual void advanceTime(float passedTime) = 0;

protected:
    ~IAnimatable() = default;
};

} // namespace skeletal
