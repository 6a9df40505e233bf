/*
 * Holds the template's collections and builds live objects from it; m_type and m_brickModel are
 * plain pointers that the destructor leaves alone.
 */
#include "objects/ObjectModel.h"

#include "objects/Object.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"

namespace vantelo_mzk {

ObjectModel::ObjectModel(BrickModel* brickModel) : m_tileModels(new pf::Array()), m_brickModel(brickModel) {}

ObjectModel::~ObjectModel()
{
    pf::safeRelease(m_tileModels);
    pf::safeRelease(m_actions);
}

pf::Ref* ObjectModel::copy()
{
    retain();
    return this;
}

void ObjectModel::setActions(pf::Dictionary* actions)
{
    if (actions == m_actions) return;
    pf::assignRetained(m_actions, actions);
}

void ObjectModel::setTileModels(pf::Array* tileModels)
{
    if (tileModels == m_tileModels) return;
    pf::assignRetained(m_tileModels, tileModels);
}

Object* ObjectModel::buildNewObject(Brick* brick)
{
    // The new object's one reference goes to the autorelease pool, so a caller that keeps it must
    // retain it.
    auto* object = new Object(this, brick);
    object->autorelease();
    return object;
}

} // namespace vantelo_mzk
