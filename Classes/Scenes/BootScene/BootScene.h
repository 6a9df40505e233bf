#pragma once
// The maker's logo on white while the framework starts; once it is ready,
// sets up cloud, save, catalogues and locale, and after at least 2 s fades
// into the loading scene.

#include "pf/scene/Layer.h"

namespace pf {
class Scene;
}

class BootScene : public pf::Layer {
public:
    static constexpr float kMinimumSeconds = 2.0f;

    static pf::Scene* scene();
    static BootScene* create();
    ~BootScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onFrameworkLoaded(pf::Ref* object);

    float getElapsed() const { return m_elapsed; }
    bool getIsFrameworkLoaded() const { return m_isFrameworkLoaded; }

    // The catalogue locale of a device language code ("fr" -> "fr_FR").
    static const char* localeForLanguage(const std::string& code);

private:
    float m_elapsed = 0.0f;
    bool m_isFrameworkLoaded = false;
};
