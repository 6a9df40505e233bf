#pragma once
// The one shared time source: registered animatables (armatures) are retained
// and advanced together once per world tick.

#include "skeletal/animation/IAnimatable.h"

#include <vector>

namespace pf {
class Ref;
}

namespace skeletal {

class WorldClock : public IAnimatable {
public:
    static WorldClock& clock();

    WorldClock();
    virtual ~WorldClock();
    WorldClock(const WorldClock&) = delete;
    WorldClock& operator=(const WorldClock&) = delete;

    // These three throw std::invalid_argument for a null argument.
    bool contains(IAnimatable* animatable) const;
    void add(IAnimatable* animatable);
    void remove(IAnimatable* animatable);
    void clear();

    // A negative time advances by the whole seconds elapsed since the last such call.
    void advanceTime(float passedTime) override;

    float getTime() const { return static_cast<float>(_time); }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    std::size_t size() const;

private:
    struct Entry {
        IAnimatable* animatable;
        pf::Ref* ref;
    };

    std::vector<Entry> _animatableList;
    // Calendar seconds; kept in double so differences keep one-second resolution.
    double _time;
    float _timeScale = 1.0f;
    // While stepping, removal leaves an empty entry that the step compacts.
    bool _advancing = false;
};

} // namespace skeletal
