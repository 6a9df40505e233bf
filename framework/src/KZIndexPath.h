#pragma once
// The address of a row in a sectioned table: its row within its section.
// Tables hand out one shared object per (row, section); elsewhere index
// paths are plain temporary values.

#include "pf/base/Ref.h"

namespace kz {

class KZIndexPath : public pf::Ref {
public:
    static constexpr int kUnset = -1;

    static KZIndexPath* create(int row, int section);

    KZIndexPath() = default;
    KZIndexPath(int row, int section) : m_row(row), m_section(section) {}
    // Copies the values only; the copy has its own reference count.
    KZIndexPath(const KZIndexPath& other) : pf::Ref(), m_row(other.m_row), m_section(other.m_section) {}
    KZIndexPath& operator=(const KZIndexPath& other);

    int getRow() const { return m_row; }
    void setRow(int row) { m_row = row; }
    int getSection() const { return m_section; }
    void setSection(int section) { m_section = section; }

    bool operator==(const KZIndexPath& other) const { return m_row == other.m_row && m_section == other.m_section; }

private:
    int m_row = kUnset;
    int m_section = kUnset;
};

} // namespace kz
