/*
 * Checks how text converts to numbers and flags, how strings format, compare and copy, and how
 * boxed values are told apart. A table runs each text through all the conversions, and the boxes
 * are compared pairwise by dynamic type. Objects from create are not released here, while those
 * from copy arrive with a reference the test must give back.
 */
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Bool.h"
#include "pf/base/Double.h"
#include "pf/base/Float.h"
#include "pf/base/Integer.h"
#include "pf/base/SizeValue.h"
#include "pf/base/String.h"

#include <gtest/gtest.h>

#include <climits>

TEST(String, ParsesLeadingNumbersAndFlags)
{
    struct Case {
        const char* text;
        int i;
        unsigned int u;
        double d;
        bool b;
    };
    // The flag follows the text and not the number: "0" and "false" read as false, yet "0.0" reads
    // as true. Integers out of range stop at the nearest limit, so 99999999999 gives INT_MAX, and
    // a negative text read as unsigned gives 0.
    const Case cases[] = {
        {"", 0, 0u, 0.0, false},
        {"0", 0, 0u, 0.0, false},
        {"false", 0, 0u, 0.0, false},
        {"true", 0, 0u, 0.0, true},
        {"12abc", 12, 12u, 12.0, true},
        {"  -7", -7, 0u, -7.0, true},
        {"2.75", 2, 2u, 2.75, true},
        {"99999999999", INT_MAX, UINT_MAX, 99999999999.0, true},
        {"-99999999999", INT_MIN, 0u, -99999999999.0, true},
        {"0.0", 0, 0u, 0.0, true},
    };
    for (const Case& c : cases) {
        pf::String* s = pf::String::create(c.text);
        EXPECT_EQ(s->intValue(), c.i) << c.text;
        EXPECT_EQ(s->uintValue(), c.u) << c.text;
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.d) << c.text;
        EXPECT_FLOAT_EQ(s->floatValue(), static_cast<float>(c.d)) << c.text;
        EXPECT_EQ(s->boolValue(), c.b) << c.text;
    }
}

TEST(String, FormatsComparesAndCopies)
{
    pf::String* s = pf::String::createWithFormat("%s-%03d|%.1f", "run", 7, 2.5);
    EXPECT_STREQ(s->getCString(), "run-007|2.5");
    EXPECT_EQ(s->length(), 11u);
    EXPECT_EQ(s->compare("run-007|2.5"), 0);
    EXPECT_LT(s->compare("zzz"), 0);

    // A result this long must come back whole, so formatting may not cut it at a small fixed
    // buffer.
    std::string longText(5000, 'x');
    EXPECT_EQ(pf::String::createWithFormat("%s", longText.c_str())->getString(), longText);

    pf::Ref* copy = s->copy();
    EXPECT_NE(copy, s);
    EXPECT_TRUE(s->isEqual(copy));
    EXPECT_FALSE(s->isEqual(pf::String::create("run")));
    EXPECT_FALSE(s->isEqual(pf::Integer::create(7)));
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->release();
}

TEST(BoxedValues, KeepTheirValueAndAreToldApartByType)
{
    pf::Ref* values[] = {pf::Integer::create(-3), pf::Bool::create(true), pf::Float::create(0.25f),
                         pf::Double::create(1e300), pf::SizeValue::create(pf::Size(3, 4))};
    EXPECT_EQ(dynamic_cast<pf::Integer*>(values[0])->getValue(), -3);
    EXPECT_TRUE(dynamic_cast<pf::Bool*>(values[1])->getValue());
    EXPECT_EQ(dynamic_cast<pf::Float*>(values[2])->getValue(), 0.25f);
    EXPECT_EQ(dynamic_cast<pf::Double*>(values[3])->getValue(), 1e300);
    EXPECT_EQ(dynamic_cast<pf::SizeValue*>(values[4])->getValue(), pf::Size(3, 4));
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 5; ++j) {
            // Both pointers are dereferenced so that typeid sees the dynamic type; on the pointers
            // themselves every pair would match as pf::Ref*.
            bool sameType = typeid(*values[i]) == typeid(*values[j]);
            EXPECT_EQ(sameType, i == j);
        }
        pf::Ref* copy = values[i]->copy();
        EXPECT_EQ(typeid(*copy), typeid(*values[i]));
        copy->release();
    }
    EXPECT_TRUE(pf::Integer::create(5)->isEqual(pf::Integer::create(5)));
    // The numbers are equal, but a different box type is enough to make the objects unequal.
    EXPECT_FALSE(pf::Integer::create(5)->isEqual(pf::Float::create(5.0f)));
}
