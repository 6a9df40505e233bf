/*
 * Keeps a skin's element models in a dictionary it owns, where setting a name again replaces the
 * element and null is ignored.
 */
#include "world/SkinModel.h"

#include "world/SkinElementModel.h"

#include "pf/base/Dictionary.h"

namespace vantelo_mzk {

SkinModel::SkinModel() : m_elements(new pf::Dictionary()) {}

SkinModel::~SkinModel()
{
    pf::safeRelease(m_elements);
}

void SkinModel::setElement(const std::string& name, SkinElementModel* element)
{
    if (element) m_elements->setObject(element, name);
}

} // namespace vantelo_mzk
