#pragma once
// Plays a video full screen through the Java side (channel "videoPlayer") and
// announces its end with a notification; the intro trailer uses it.

#include "pf/scene/Node.h"

#include <string>

namespace kz {

class KZVideoPlayer : public pf::Node {
public:
    static constexpr const char* kChannel = "videoPlayer";
    static constexpr const char* kCallbackGroup = "KZVideoPlayer";
    // Posted without object each time the Java side reports an end.
    static constexpr const char* kKZVideoPlayerVideoFinishedNotification = "KZVideoPlayerVideoFinishedNotification";

    static KZVideoPlayer* sharedManager();

    ~KZVideoPlayer() override;
    bool init() override;

    // The path as the Java side resolves it, and the text shown over the video.
    void playVideo(const std::string& videoPath, const std::string& text);

    void videoFinished(pf::Node* sender, void* data);
};

} // namespace kz
