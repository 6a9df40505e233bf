/*
 * Defers releases: add() queues an object without retaining it, and drain() later gives each
 * queued entry one release.
 */
#include "pf/base/AutoreleasePool.h"

#include "pf/base/Ref.h"
#include "pf/base/Thread.h"

#include <algorithm>
#include <cassert>

namespace pf {

AutoreleasePool& AutoreleasePool::shared()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object)
{
    assert(isMainThread() && "autorelease off the main thread");
    m_objects.push_back(object);
}

void AutoreleasePool::drain()
{
    std::vector<Ref*> objects;
    // After both swaps the local holds the queued entries and m_objects the empty spare, so an
    // add() during a release cannot disturb the loop.
    objects.swap(m_spare);
    objects.swap(m_objects);
    for (Ref* object : objects)
        object->release();
    objects.clear();
    // A drain from inside a release may have left a spare already.
    if (objects.capacity() > m_spare.capacity()) objects.swap(m_spare);
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace pf
