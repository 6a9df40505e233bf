/*
 * Turns operator words into comparison types and applies a type to two floats.
 */
#include "KZComparator.h"

namespace kz {

bool KZComparator::compare(float left, float right) const
{
    switch (m_type) {
    case KZComparatorTypeEqual:
        // Exact equality without tolerance: 0.5 and 0.5001 differ.
        return left == right;
    case KZComparatorTypeNotEqual:
        return left != right;
    case KZComparatorTypeLessThan:
        return left < right;
    case KZComparatorTypeGreaterThan:
        return left > right;
    case KZComparatorTypeLessOrEqual:
        return left <= right;
    case KZComparatorTypeGreaterOrEqual:
        return left >= right;
    }
    // Reached when the stored int matches no enumerator, such as 9.
    return false;
}

KZComparatorType KZComparator::convertStringToKZComparatorType(const std::string& word)
{
    if (word == "eq") return KZComparatorTypeEqual;
    if (word == "gt") return KZComparatorTypeGreaterThan;
    if (word == "gte") return KZComparatorTypeGreaterOrEqual;
    if (word == "lt") return KZComparatorTypeLessThan;
    if (word == "lte") return KZComparatorTypeLessOrEqual;
    // A word in the wrong case, such as "GT", also ends here and compares as not equal.
    return KZComparatorTypeNotEqual;
}

} // namespace kz
