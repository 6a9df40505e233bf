#include "world/SkinElementModel.h"

#include "world/SkinElement.h"

#include "pf/base/Array.h"

namespace vantelo_mzk {

namespace {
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
}

} // namespace vantelo_mzk
