#pragma once
// Fades through a colour from the running scene to another. At start the
// incoming scene enters; once the duration has passed in scheduler time the
// outgoing scene exits and is cleaned up, and the incoming one finishes
// entering and becomes the running scene. Until then the transition is the
// running scene.

#include "pf/scene/Scene.h"

namespace pf {

class LayerColor;

class TransitionFade : public Scene {
public:
    // Fades through black.
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    TransitionFade();
    ~TransitionFade() override;

    virtual bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    bool isTransition() const override { return true; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit() override;

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    float getDuration() const { return m_duration; }
    // Opacity of the fading colour: 0 -> 255 over the first half, back to 0 over the second.
    unsigned char getFadeOpacity() const;
    // The outgoing scene shows during the first half, the incoming one after.
    bool isShowingInScene() const { return m_showInScene; }
    bool isFinished() const { return m_finished; }

private:
    void hideOutShowIn();
    void finish(float dt);

    Scene* m_inScene = nullptr;
    Scene* m_outScene = nullptr;
    LayerColor* m_fadeLayer = nullptr;
    float m_duration = 0.0f;
    Color3B m_color{0, 0, 0};
    bool m_showInScene = false;
    bool m_finished = false;
};

} // namespace pf
