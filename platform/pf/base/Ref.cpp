/*
 * Holds the out-of-line parts of reference counting: destruction, the pool hand-off and the
 * default copy and update.
 */
#include "pf/base/Ref.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/base/RefRegistry.h"

#include <cassert>

namespace pf {

Ref::~Ref()
{
    // Objects never marked skip the walk over every registry.
    if (m_registered) RefRegistry::purge(this);
}

Ref* Ref::autorelease()
{
    AutoreleasePool::shared().add(this);
    return this;
}

Ref* Ref::copy()
{
    assert(false && "copy() is not supported by this type");
    return nullptr;
}

void Ref::update(float) {}

} // namespace pf
