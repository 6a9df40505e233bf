#pragma once
// An off-screen render target of a pixel size. Between begin and end, the
// sprites that are visited are recorded as drawn into it; its texture (the
// one its sprite shows) has the target's pixel size.

#include "pf/scene/Node.h"

#include <string>
#include <vector>

namespace pf {

class Sprite;

class RenderTexture : public Node {
public:
    struct DrawRecord {
        std::string textureKey;
        // The sprite's box in world space at the time it was drawn.
        Rect worldBox;
    };

    static RenderTexture* create(int widthInPixels, int heightInPixels);

    ~RenderTexture() override;

    bool initWithWidthAndHeight(int widthInPixels, int heightInPixels);

    void begin();
    // Colour components as the caller gives them; recorded only.
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a);
    void end();

    // The sprite showing the target's texture (a child of the target).
    Sprite* getSprite() const { return m_sprite; }

    bool isDrawing() const { return active() == this; }
    const std::vector<DrawRecord>& drawRecords() const { return m_draws; }
    const Color4F& getClearColor() const { return m_clearColor; }
    int getClearCount() const { return m_clearCount; }

    // The target between begin and end, or null; drawables report to it.
    static RenderTexture* active();
    void recordDraw(Node* node);

private:
    Sprite* m_sprite = nullptr;
    std::vector<DrawRecord> m_draws;
    Color4F m_clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    int m_clearCount = 0;
};

} // namespace pf
