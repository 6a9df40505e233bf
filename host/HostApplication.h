#pragma once
// The host's application object, made by the JNI entry on the first surface
// as the phone app's is: it sets up the director (GL view, 60 frames per
// second), the asset search paths and the game state for the design
// resolution 480 x 320 fitted to the window, and shows an empty loading scene.

#include "pf/scene/Application.h"

#include <string>
#include <vector>

class HostApplication : public pf::Application {
public:
    explicit HostApplication(std::vector<std::string> searchPaths);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    bool hasLaunched() const { return m_launched; }

private:
    std::vector<std::string> m_searchPaths;
    bool m_launched = false;
};
