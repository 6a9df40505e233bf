#pragma once
// The posts of the game layer that the engine waits for: the play button,
// the on-foot HUD's countdown, the revive offer and the scene's touches.

namespace enginetest {

class GameLayerPosts {
public:
    static void playButtonPressed();
    static void countdownHidden();
    static void releasePaid(int bones);
    static void touch(bool left, bool pressed);
    static void swipeRight();
};

} // namespace enginetest
