#pragma once
// Follow camera of the world: once per tick it eases the world node so the
// target stays inside its freedom zone, then clamps to the optional limits.

#include "core/CameraZone.h"

#include "pf/scene/Node.h"

namespace vantelo_mzk {

class Camera : public pf::Node {
public:
    static constexpr float kDefaultSmoothness = 0.8f;

    static Camera* create();
    bool init() override;

    // Default zone for the current window size and game scale.
    static CameraZone getOriginalCameraZone();

    virtual CameraZone getTargetFreedomZone() const { return m_targetFreedomZone; }
    virtual void setTargetFreedomZone(const CameraZone& zone) { m_targetFreedomZone = zone; }
    virtual pf::Node* getTarget() const { return m_target; }
    virtual void setTarget(pf::Node* target) { m_target = target; }
    virtual float getSmoothness() const { return m_smoothness; }
    virtual void setSmoothness(float smoothness) { m_smoothness = smoothness; }
    virtual bool getManualOverride() const { return m_manualOverride; }
    virtual void setManualOverride(bool value) { m_manualOverride = value; }
    virtual float getMinCameraY() const { return m_minCameraY; }
    virtual void setMinCameraY(float value) { m_minCameraY = value; }
    virtual float getMinCameraX() const { return m_minCameraX; }
    virtual void setMinCameraX(float value) { m_minCameraX = value; }
    virtual float getMaxCameraY() const { return m_maxCameraY; }
    virtual void setMaxCameraY(float value) { m_maxCameraY = value; }
    virtual float getMaxCameraX() const { return m_maxCameraX; }
    virtual void setMaxCameraX(float value) { m_maxCameraX = value; }

    void restoreSmoothness() { m_smoothness = kDefaultSmoothness; }
    pf::Point getTargetPositionOnScreen() const;
    void displaceCameraTarget(const pf::Point& offset);

    void update(float dt) override;

private:
    CameraZone m_targetFreedomZone;
    // Not retained: the player belongs to its layer.
    pf::Node* m_target = nullptr;
    float m_smoothness = kDefaultSmoothness;
    bool m_manualOverride = false;
    float m_minCameraY = 0.0f;
    float m_minCameraX = 0.0f;
    float m_maxCameraY = -1.0f;
    float m_maxCameraX = -1.0f;
};

} // namespace vantelo_mzk
