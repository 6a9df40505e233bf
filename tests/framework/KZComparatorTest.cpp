/*
 * Checks the comparator with two tables: one runs each type on a first value below, equal to and
 * above the second, the other converts operator words to types.
 */
#include "KZComparator.h"

#include <gtest/gtest.h>

namespace {

TEST(KZComparator, ComparesByType)
{
    // Expected results for (1, 2), (2, 2), (3, 2).
    struct Case {
        kz::KZComparatorType type;
        bool less, equal, greater;
    };
    // The last two rows use numbers that belong to no type; compare answers false for them
    // whatever the values.
    const Case cases[] = {
        {kz::KZComparatorTypeEqual, false, true, false},
        {kz::KZComparatorTypeNotEqual, true, false, true},
        {kz::KZComparatorTypeLessThan, true, false, false},
        {kz::KZComparatorTypeGreaterThan, false, false, true},
        {kz::KZComparatorTypeLessOrEqual, true, true, false},
        {kz::KZComparatorTypeGreaterOrEqual, false, true, true},
        {static_cast<kz::KZComparatorType>(6), false, false, false},
        {static_cast<kz::KZComparatorType>(-1), false, false, false},
    };
    for (const Case& c : cases) {
        const kz::KZComparator comparator(c.type);
        // The first argument is the left side: LessThan holds for 1 and 2 but not for 3 and 2.
        EXPECT_EQ(comparator.compare(1.0f, 2.0f), c.less) << c.type;
        EXPECT_EQ(comparator.compare(2.0f, 2.0f), c.equal) << c.type;
        EXPECT_EQ(comparator.compare(3.0f, 2.0f), c.greater) << c.type;
    }
}

TEST(KZComparator, OperatorWordsAreCaseSensitive)
{
    struct Case {
        const char* word;
        kz::KZComparatorType type;
    };
    // An unknown word such as GTE in capitals is no error but becomes NotEqual, so a mistyped
    // operator still compares.
    const Case cases[] = {
        {"eq", kz::KZComparatorTypeEqual},           {"gt", kz::KZComparatorTypeGreaterThan},
        {"gte", kz::KZComparatorTypeGreaterOrEqual}, {"lt", kz::KZComparatorTypeLessThan},
        {"lte", kz::KZComparatorTypeLessOrEqual},    {"neq", kz::KZComparatorTypeNotEqual},
        {"GTE", kz::KZComparatorTypeNotEqual},       {"", kz::KZComparatorTypeNotEqual},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kz::KZComparator::convertStringToKZComparatorType(c.word), c.type) << c.word;
}

} // namespace
