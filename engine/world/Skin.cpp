#include "world/Skin.h"

#include "world/SkinElement.h"
#include "world/SkinElementModel.h"
#include "world/SkinModel.h"

#include "pf/base/Dictionary.h"

namespace vantelo_mzk {

Skin::Skin(SkinModel* model) : m_elements(new pf::Dictionary())
{
    if (!model) return;
    const pf::Dictionary::Element* entry = nullptr;
    PF_DICT_FOREACH(model->getSkinElements(), entry)
    {
        auto* element = new SkinElement(dynamic_cast<SkinElementModel*>(entry->object));
        m_elements->setObject(element, entry->strKey);
        element->release();
    }
}

Skin::~Skin()
{
    pf::safeRelease(m_elements);
}

SkinElement* Skin::getElement(const std::string& name) const
{
    return dynamic_cast<SkinElement*>(m_elements->objectForKey(name));
}

} // namespace vantelo_mzk
