#pragma once
// Owns the running scene, the scheduler and the action manager, and runs one
// frame at a time: main-thread tasks, actions, updates, timers, the scene
// switch, the visit pass and the pool drain. Time moves only through
// mainLoop(dt), which the test harness and the JNI frame entry call.

#include "pf/base/Geometry.h"
#include "pf/input/KeypadDispatcher.h"
#include "pf/input/TouchDispatcher.h"

namespace pf {

class ActionManager;
class GLView;
class Scene;
class Scheduler;

enum DirectorProjection {
    kDirectorProjection2D,
    kDirectorProjection3D,
    kDirectorProjectionCustom,
};

class Director {
public:
    static Director* shared();
    // The director if one exists, without creating it.
    static Director* existing();

    // --- Window ---
    // Points: the GL view's frame size, or the size a test set apart from it.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const { return getWinSize(); }
    Point getVisibleOrigin() const { return Point(); }
    // Test hook: a win size apart from the frame size; a zero size clears it.
    void setWinSizeOverride(const Size& size) { m_winSizeOverride = size; }

    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return m_contentScaleFactor; }

    // UI (y down) to GL (y up) points and back.
    Point convertToGL(const Point& uiPoint) const;
    Point convertToUI(const Point& glPoint) const;

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_glView; }
    bool hasOpenGLView() const { return m_glView != nullptr; }
    void setProjection(DirectorProjection projection);
    DirectorProjection getProjection() const { return m_projection; }
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }
    void setDepthTest(bool on) { m_depthTest = on; }
    bool isDepthTest() const { return m_depthTest; }
    // Recorded only: the count of GL default-state resets.
    void setGLDefaultValues() { ++m_glDefaultValuesCount; }
    int getGLDefaultValuesCount() const { return m_glDefaultValuesCount; }

    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return m_animationInterval; }

    // --- Scenes ---
    Scene* getRunningScene() const { return m_runningScene; }
    // Enters the scene at once when none runs; otherwise the same as replaceScene.
    void runWithScene(Scene* scene);
    // The switch happens in the frame's scene step, after the scheduler pass;
    // only the last scene asked for is kept.
    void replaceScene(Scene* scene);
    Scene* getNextScene() const { return m_nextScene; }

    // --- Lifecycle ---
    // Paused frames skip main-thread tasks (bridge replies, texture
    // completions), actions, updates and timers but still drain the pool.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // While stopped, mainLoop does nothing unless forced.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Tears the scene down and records that the app asked to quit.
    void end();
    bool hasEnded() const { return m_ended; }

    // --- Frame ---
    void mainLoop(float dt, bool force = false);
    unsigned int getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; }

    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    TouchDispatcher* getTouchDispatcher() const { return TouchDispatcher::shared(); }
    KeypadDispatcher* getKeypadDispatcher() const { return KeypadDispatcher::shared(); }

    ~Director();

private:
    Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void switchScene();
    void tearDownScenes();

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    GLView* m_glView = nullptr;

    Size m_winSizeOverride;
    float m_contentScaleFactor = 1.0f;
    double m_animationInterval = 1.0 / 60.0;
    DirectorProjection m_projection = kDirectorProjection2D;
    bool m_displayStats = false;
    bool m_depthTest = false;
    int m_glDefaultValuesCount = 0;

    bool m_paused = false;
    bool m_animating = true;
    bool m_ended = false;
    unsigned int m_totalFrames = 0;
    float m_deltaTime = 0.0f;
};

} // namespace pf
