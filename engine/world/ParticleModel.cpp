/*
 * Collects a named effect's emitters in an array it creates itself and releases on destruction; a
 * null emitter is ignored.
 */
#include "world/ParticleModel.h"

#include "world/ParticleElement.h"

#include "pf/base/Array.h"

namespace vantelo_mzk {

ParticleModel::ParticleModel(const std::string& name) : m_name(name), m_elements(new pf::Array()) {}

ParticleModel::~ParticleModel()
{
    pf::safeRelease(m_elements);
}

void ParticleModel::addElement(ParticleElement* element)
{
    if (element) m_elements->addObject(element);
}

} // namespace vantelo_mzk
