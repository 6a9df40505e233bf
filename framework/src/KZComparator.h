#pragma once
// A float comparison chosen by a short operator word, as mission objectives
// store it ("eq", "gt", "gte", "lt", "lte").

#include <string>

namespace kz {

// A fixed underlying type, so any stored int is a valid (if unknown) value.
enum KZComparatorType : int {
    KZComparatorTypeEqual = 0,
    KZComparatorTypeNotEqual = 1,
    KZComparatorTypeLessThan = 2,
    KZComparatorTypeGreaterThan = 3,
    KZComparatorTypeLessOrEqual = 4,
    KZComparatorTypeGreaterOrEqual = 5,
};

class KZComparator {
public:
    explicit KZComparator(KZComparatorType type) : m_type(type) {}

    // left OP right; false for a type outside the enumeration.
    bool compare(float left, float right) const;
    KZComparatorType getType() const { return m_type; }

    // Case-sensitive; every unknown word, "neq" included, means not equal.
    static KZComparatorType convertStringToKZComparatorType(const std::string& word);

private:
    KZComparatorType m_type;
};

} // namespace kz
