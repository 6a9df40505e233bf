#pragma once
// Description of one element of a skin, built once when the skins file is
// read: a frame animation played once or looped, a still sprite, or a stack
// of such elements, each with optional extra actions (turns, moves).
// Built on the loader thread, so nothing here touches the autorelease pool.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Animation;
class Array;
class SpriteFrame;
class SpriteFrameCache;
} // namespace pf

namespace vantelo_mzk {

class SkinElementModel : public pf::Ref {
public:
    // The arrays are retained; the caller keeps its own references.
    // Once (0) and loop (1): seconds per delay unit and the SkinFrameModels.
    SkinElementModel(float duration, pf::Array* frames, int type, pf::Array* actions);
    // Static (2): one sprite-frame name.
    SkinElementModel(const std::string& sprite, pf::Array* actions);
    // Complex (3): the layer element models, drawn in order.
    SkinElementModel(pf::Array* layers, pf::Array* actions);
    // A still element of the given type showing `sprite`, without actions.
    SkinElementModel(int type, const std::string& sprite);
    ~SkinElementModel() override;

    virtual int getType() const { return m_type; }
    // Extra actions, or none.
    virtual pf::Array* getAnimations() const { return m_animations; }
    virtual float getDuration() const { return m_duration; }
    virtual pf::Array* getFrames() const { return m_frames; }
    virtual const std::string& getSprite() const { return m_sprite; }
    virtual pf::Array* getLayers() const { return m_layers; }

    // What skins built from this model found in the shared frame cache, kept
    // while the cache's frames stay the same: the still (or first) frame and,
    // for an animated element, its frame animation, which no skin changes,
    // so every element built meanwhile plays the same one. Main thread.
    struct Resolved {
        const pf::SpriteFrameCache* cache = nullptr;
        unsigned long generation = 0;
        pf::SpriteFrame* frame = nullptr; // not owned: valid while the generation holds
        pf::Animation* animation = nullptr; // retained
    };
    // The kept resolution when still current for the cache, else none.
    const Resolved* resolvedFor(const pf::SpriteFrameCache* cache) const;
    // Keeps what was just found (the animation retained), in place of any earlier.
    void keepResolved(const pf::SpriteFrameCache* cache, pf::SpriteFrame* frame, pf::Animation* animation) const;

private:
    int m_type = 2;
    pf::Array* m_animations = nullptr;
    float m_duration = 0.0f;
    pf::Array* m_frames = nullptr;
    std::string m_sprite;
    pf::Array* m_layers = nullptr;
    mutable Resolved m_resolved;
    mutable bool m_hasResolved = false;
};

} // namespace vantelo_mzk
