#pragma once
// The shared GL surface, reduced to what can be asked of it headless: the
// frame size in pixels, the maximum texture size, and counters for the GL
// re-initialisation calls a recreated surface triggers.

#include "pf/base/Geometry.h"

namespace pf {

class GLView {
public:
    static GLView* shared();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    void setMaxTextureSize(int size) { m_maxTextureSize = size; }
    int getMaxTextureSize() const { return m_maxTextureSize; }

    // No GL here: each call only counts.
    void initPrimitives() { ++m_primitivesInitCount; }
    void invalidateStateCache() { ++m_stateCacheInvalidateCount; }
    void reloadDefaultShaders() { ++m_shaderReloadCount; }
    int getPrimitivesInitCount() const { return m_primitivesInitCount; }
    int getStateCacheInvalidateCount() const { return m_stateCacheInvalidateCount; }
    int getShaderReloadCount() const { return m_shaderReloadCount; }

    void end() { m_ended = true; }
    bool hasEnded() const { return m_ended; }

private:
    GLView() = default;

    Size m_frameSize{480.0f, 320.0f};
    int m_maxTextureSize = 2048;
    int m_primitivesInitCount = 0;
    int m_stateCacheInvalidateCount = 0;
    int m_shaderReloadCount = 0;
    bool m_ended = false;
};

} // namespace pf
