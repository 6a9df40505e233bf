/*
 * Stores what a skin element is made of, along with the frame and animation last resolved for it.
 * The constructors fill the members their kind needs and leave the others at their defaults. A
 * caller asks resolvedFor first and, on a miss, looks the frames up and passes them to
 * keepResolved.
 */
#include "world/SkinElementModel.h"

#include "world/SkinElement.h"

#include "pf/base/Array.h"
#include "pf/nodes/Animation.h"
#include "pf/platform/SpriteFrameCache.h"

namespace vantelo_mzk {

namespace {
// Retains and passes the array through, so the initializer lists can take a reference to one that
// may be null.
pf::Array* retained(pf::Array* array)
{
    if (array) array->retain();
    return array;
}
} // namespace

SkinElementModel::SkinElementModel(float duration, pf::Array* frames, int type, pf::Array* actions)
    : m_type(type), m_animations(retained(actions)), m_duration(duration), m_frames(retained(frames))
{
}

SkinElementModel::SkinElementModel(const std::string& sprite, pf::Array* actions)
    : m_type(SkinElement::kSkinTypeStatic), m_animations(retained(actions)), m_sprite(sprite)
{
}

SkinElementModel::SkinElementModel(pf::Array* layers, pf::Array* actions)
    : m_type(SkinElement::kSkinTypeComplex), m_animations(retained(actions)), m_layers(retained(layers))
{
}

SkinElementModel::SkinElementModel(int type, const std::string& sprite) : m_type(type), m_sprite(sprite) {}

SkinElementModel::~SkinElementModel()
{
    pf::safeRelease(m_frames);
    pf::safeRelease(m_animations);
    pf::safeRelease(m_layers);
    pf::safeRelease(m_resolved.animation);
}

const SkinElementModel::Resolved* SkinElementModel::resolvedFor(const pf::SpriteFrameCache* cache) const
{
    // The kept frame is not retained, so a changed generation must be caught here, before the
    // pointer is used.
    if (!m_hasResolved || !cache || m_resolved.cache != cache ||
        m_resolved.generation != pf::SpriteFrameCache::generation())
        return nullptr;
    return &m_resolved;
}

void SkinElementModel::keepResolved(const pf::SpriteFrameCache* cache, pf::SpriteFrame* frame,
                                    pf::Animation* animation) const
{
    // Retaining before releasing keeps the animation alive when the one already kept is passed in
    // again.
    if (animation) animation->retain();
    pf::safeRelease(m_resolved.animation);
    m_resolved.cache = cache;
    m_resolved.generation = pf::SpriteFrameCache::generation();
    m_resolved.frame = frame;
    m_resolved.animation = animation;
    m_hasResolved = cache != nullptr;
}

} // namespace vantelo_mzk
