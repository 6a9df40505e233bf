#include "world/BrickModel.h"

#include "world/Brick.h"

#include "pf/base/Array.h"

namespace vantelo_mzk {

BrickModel::BrickModel(const std::string& name, Environment* environment, const std::string& plistFileName)
    : m_name(name), m_plistFileName(plistFileName), m_environment(environment), m_objectModels(new pf::Array())
{
}

BrickModel::~BrickModel()
{
    pf::safeRelease(m_objectModels);
}

Brick* BrickModel::buildNewBrick()
{
    return Brick::create(nullptr, this);
}

} // namespace vantelo_mzk
