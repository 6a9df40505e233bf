#pragma once
// One clip: its own frames (actions and events at clip level), one transform
// timeline per bone, and its playback defaults.

#include "skeletal/objects/Timeline.h"

#include <map>
#include <optional>
#include <string>

namespace skeletal {

class TransformTimeline;

class AnimationData : public Timeline {
public:
    AnimationData() = default;
    ~AnimationData() override;

    void dispose() override;

    virtual float getFrameRate() const { return _frameRate; }
    virtual void setFrameRate(float frameRate) { _frameRate = frameRate; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual int getLoop() const { return _loop; }
    virtual void setLoop(int loop) { _loop = loop; }
    virtual std::optional<float> getTweenEasing() const { return _tweenEasing; }
    virtual const std::map<std::string, TransformTimeline*>& getTimelines() const { return _timelines; }
    virtual float getFadeInTime() const { return _fadeInTime; }
    virtual void setFadeInTime(float seconds) { _fadeInTime = seconds; }

    void setTweenEasing(float easing) { _tweenEasing = easing; }
    void clearTweenEasing() { _tweenEasing.reset(); }

    // Keeps a reference; a later timeline under the same name replaces the earlier.
    void addTimeline(TransformTimeline* timeline, const std::string& name);
    TransformTimeline* getTimeline(const std::string& name) const;
    // Changes whenever a timeline is added, so what was resolved from the
    // timelines knows to resolve again.
    unsigned int getTimelinesVersion() const { return _timelinesVersion; }

private:
    float _frameRate = 0.0f;
    std::string _name;
    int _loop = 0;
    std::optional<float> _tweenEasing;
    std::map<std::string, TransformTimeline*> _timelines;
    float _fadeInTime = 0.0f;
    unsigned int _timelinesVersion = 0;
};

} // namespace skeletal
