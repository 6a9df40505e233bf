#pragma once
// Parallax backgrounds of the current environment, advanced once per tick.

#include <string>

namespace vantelo_mzk {

class BackgroundManager {
public:
    static BackgroundManager* sharedManager();

    void setEnvironment(const std::string& name) { m_environment = name; }
    const std::string& getEnvironment() const { return m_environment; }
    void update(float dt);
    void showBackgrounds(bool show) { m_visible = show; }

private:
    BackgroundManager() = default;

    std::string m_environment;
    bool m_visible = true;
};

} // namespace vantelo_mzk
