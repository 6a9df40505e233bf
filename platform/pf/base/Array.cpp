/*
 * Stores an ordered list of reference-counted objects and holds one reference for each entry, so
 * an object added twice is retained twice. Adding retains and removing releases. Releases come
 * after the list has been updated, because a destructor may reach back into the array.
 * Out-of-range indexes are logged and leave the list unchanged.
 */
#include "pf/base/Array.h"

#include "pf/base/Log.h"

#include <algorithm>
#include <cassert>

namespace pf {

namespace {

void releaseAll(std::vector<Ref*>& objects)
{
    // Releasing may run destructors that touch the owner; detach the list first.
    std::vector<Ref*> dropped;
    dropped.swap(objects);
    for (Ref* object : dropped)
        object->release();
}

} // namespace

Array::~Array()
{
    releaseAll(m_objects);
}

Array* Array::create()
{
    // new leaves the caller holding a reference; autorelease gives it to the pool, so callers who
    // keep the array must retain it.
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(unsigned int capacity)
{
    Array* array = create();
    array->m_objects.reserve(capacity);
    return array;
}

Array* Array::createWithObject(Ref* object)
{
    Array* array = create();
    array->addObject(object);
    return array;
}

Array* Array::createWithArray(const Array* other)
{
    Array* array = create();
    array->addObjectsFromArray(other);
    return array;
}

void Array::addObject(Ref* object)
{
    // Debug builds halt here; with NDEBUG the check below logs and returns.
    assert(object && "null added to an Array");
    if (!object) {
        log("pf: Array::addObject refused a null object");
        return;
    }
    object->retain();
    m_objects.push_back(object);
}

void Array::addObjectsFromArray(const Array* other)
{
    if (!other) return;
    m_objects.reserve(m_objects.size() + other->m_objects.size());
    // Copy first: other may be this array.
    std::vector<Ref*> added = other->m_objects;
    // Adding [A, B] to itself gives [A, B, A, B], with one more reference to each.
    for (Ref* object : added) {
        object->retain();
        m_objects.push_back(object);
    }
}

void Array::insertObject(Ref* object, unsigned int index)
{
    assert(object && "null inserted into an Array");
    if (!object) {
        log("pf: Array::insertObject refused a null object");
        return;
    }
    // An index equal to the count is allowed and appends.
    if (index > m_objects.size()) {
        log("pf: Array::insertObject index %u beyond count %u", index, count());
        return;
    }
    object->retain();
    m_objects.insert(m_objects.begin() + index, object);
}

void Array::replaceObjectAtIndex(unsigned int index, Ref* object)
{
    assert(object && "null put into an Array");
    if (!object) {
        log("pf: Array::replaceObjectAtIndex refused a null object");
        return;
    }
    if (index >= m_objects.size()) {
        log("pf: Array::replaceObjectAtIndex index %u beyond count %u", index, count());
        return;
    }
    // Retained before the old object is released, since both may be the same object with no other
    // owner.
    object->retain();
    Ref* old = m_objects[index];
    m_objects[index] = object;
    old->release();
}

void Array::exchangeObjectAtIndex(unsigned int first, unsigned int second)
{
    if (first >= m_objects.size() || second >= m_objects.size()) {
        log("pf: Array::exchangeObjectAtIndex %u/%u beyond count %u", first, second, count());
        return;
    }
    // Both objects stay in the list, so no counts change.
    std::swap(m_objects[first], m_objects[second]);
}

void Array::removeObject(Ref* object)
{
    unsigned int index = indexOfObject(object);
    // Removes the first match by address; an absent object is ignored without a log entry.
    if (index != kNotFound) removeObjectAtIndex(index);
}

void Array::removeObjectAtIndex(unsigned int index)
{
    if (index >= m_objects.size()) {
        log("pf: Array::removeObjectAtIndex index %u beyond count %u", index, count());
        return;
    }
    Ref* object = m_objects[index];
    m_objects.erase(m_objects.begin() + index);
    object->release();
}

void Array::removeLastObject()
{
    if (m_objects.empty()) return;
    Ref* object = m_objects.back();
    m_objects.pop_back();
    object->release();
}

void Array::removeAllObjects()
{
    releaseAll(m_objects);
}

Ref* Array::objectAtIndex(unsigned int index) const
{
    if (index >= m_objects.size()) {
        log("pf: Array::objectAtIndex index %u beyond count %u", index, count());
        return nullptr;
    }
    // The result is borrowed: a caller who needs it past its removal must retain it.
    return m_objects[index];
}

unsigned int Array::indexOfObject(const Ref* object) const
{
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? kNotFound : static_cast<unsigned int>(it - m_objects.begin());
}

void Array::reverseObjects()
{
    std::reverse(m_objects.begin(), m_objects.end());
}

Ref* Array::copy()
{
    // Not autoreleased, unlike create(), so the caller owns the result. The entries are shared,
    // not cloned.
    auto* array = new Array();
    array->addObjectsFromArray(this);
    return array;
}

Array::Snapshot::Snapshot(const Array* array)
{
    if (!array) return;
    // Holding its own references keeps these entries alive even if the array drops them while a
    // caller loops.
    m_objects = array->m_objects;
    for (Ref* object : m_objects)
        object->retain();
}

Array::Snapshot::~Snapshot()
{
    for (Ref* object : m_objects)
        object->release();
}

} // namespace pf
