#pragma once
// What the reward logic and the revive offer hear of a rewarded video: its
// start and end, whether it was watched through, and whether one is ready.

namespace kz {

class KZVungleListener {
public:
    virtual ~KZVungleListener() = default;

    virtual void onVideoStart() = 0;
    virtual void onVideoEnd() = 0;
    virtual void onVideoWatched(bool success) = 0;
    virtual void onVideoAvailable(bool success) = 0;
};

} // namespace kz
