#pragma once
// The one application object: the launch step (screen fit, asset tier and
// search paths, frame rate, first scene), the step that finishes start-up once
// the level data is loaded, and the reactions to background and foreground.

#include "pf/base/Ref.h"
#include "pf/scene/Application.h"

#include <string>
#include <vector>

// The counted object first: observers are called through it, and at offset
// 0 no adjustment is needed.
class GameApplication : public pf::Ref, private pf::Application {
public:
    static constexpr const char* kOnGameLoadedNotification = "GameApplication::kOnGameLoadedNotification";
    static constexpr float kDesignWidth = 480.0f;
    static constexpr float kDesignHeight = 320.0f;

    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    virtual void onGameLoaded(pf::Ref* object);

    void showFirstScene();
    void sendConnectionInsightEvent();
    void gameEnd(pf::Ref* object);

    bool getIsLaunching() const { return m_isLaunching; }
    // The application the platform made, or null.
    static GameApplication* getInstance() { return s_instance; }

    // Gives the platform the factory of this application, so the first
    // surface creates it.
    static void registerWithPlatform();

    // The game scale fitting the design into a frame, never cropping.
    static float scaleForFrame(float frameWidth, float frameHeight);
    // The asset search paths of an asset tier (1 low definition, else high).
    static std::vector<std::string> searchPathsForTier(int tier);

private:
    static GameApplication* s_instance;
    bool m_isLaunching = true;
};
