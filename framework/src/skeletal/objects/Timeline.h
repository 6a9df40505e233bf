#pragma once
// An ordered list of frames with a duration (seconds) and a playback scale.

#include "pf/base/Ref.h"

#include <vector>

namespace skeletal {

class Frame;

class Timeline : public pf::Ref {
public:
    Timeline() = default;
    ~Timeline() override;

    virtual double getDuration() const { return _duration; }
    virtual double getScale() const { return _scale; }
    virtual void dispose();

    // Negative durations are stored as 0.
    void setDuration(double duration);
    // Negative scales are stored as 1.
    void setScale(double scale);

    // Keeps a reference; a frame is listed at most once.
    void addFrame(Frame* frame);
    const std::vector<Frame*>& getFrameList() const { return _frameList; }

private:
    std::vector<Frame*> _frameList;
    double _duration = 0.0;
    double _scale = 1.0;
};

} // namespace skeletal
