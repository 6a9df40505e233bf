/*
 * Creates autoreleased row and section pairs; assignment copies both values but leaves the
 * reference count alone.
 */
#include "KZIndexPath.h"

namespace kz {

KZIndexPath* KZIndexPath::create(int row, int section)
{
    auto* path = new KZIndexPath(row, section);
    path->autorelease();
    return path;
}

KZIndexPath& KZIndexPath::operator=(const KZIndexPath& other)
{
    m_row = other.m_row;
    m_section = other.m_section;
    return *this;
}

} // namespace kz
