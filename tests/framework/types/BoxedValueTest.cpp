/*
 * Checks a reference-counted box that holds a point, a size or nothing. The first test takes one
 * box through its states, from empty to point to size and back to empty. The second puts boxes
 * into an engine array and makes sure they survive there after the autorelease pool has been
 * drained.
 */
#include "types/BoxedValue.h"

#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"

#include <gtest/gtest.h>

namespace {

TEST(BoxedValue, HoldsAPointOrASizeOrNothing)
{
    kz::BoxedValue value;
    EXPECT_EQ(value.getValueType(), kz::BoxedValue::kValueNone);
    // Reading an empty box is allowed and gives zeros, so callers need not check the type first.
    EXPECT_EQ(value.pointValue().x, 0.0f);
    EXPECT_EQ(value.sizeValue().height, 0.0f);

    value.initWithPoint(kz::KZPointMake(1.0f, 2.0f));
    EXPECT_EQ(value.getValueType(), kz::BoxedValue::kValuePoint);
    EXPECT_EQ(value.pointValue().y, 2.0f);

    // Re-initialising replaces the held copy (ASan catches a leak of the old one).
    value.initWithSize(kz::KZSizeMake(30.0f, 40.0f));
    EXPECT_EQ(value.getValueType(), kz::BoxedValue::kValueSize);
    EXPECT_EQ(value.sizeValue().width, 30.0f);
    EXPECT_EQ(value.sizeValue().height, 40.0f);
    EXPECT_EQ(value.pointValue().x, 30.0f); // the same two floats, read as a point

    // Brings the box back to its first state: no type, and zeros when read.
    value.freeValuePointer();
    EXPECT_EQ(value.getValueType(), kz::BoxedValue::kValueNone);
    EXPECT_EQ(value.sizeValue().width, 0.0f);
}

TEST(BoxedValue, LivesInEngineArrays)
{
    pf::Array* sizes = pf::Array::create();
    // This reference keeps the array through the drain below and is paired with the release at the
    // end.
    sizes->retain();
    sizes->addObject(kz::BoxedValue::createWithSize(kz::KZSizeMake(10.0f, 20.0f)));
    sizes->addObject(kz::BoxedValue::createWithPoint(kz::KZPointMake(-1.0f, 5.0f)));
    sizes->addObject(kz::BoxedValue::create());
    // From here on the boxes live by the array's own references. If the array did not retain what
    // it is given, the reads below would touch freed objects.
    pf::AutoreleasePool::shared().drain();

    ASSERT_EQ(sizes->count(), 3u);
    auto* first = static_cast<kz::BoxedValue*>(sizes->objectAtIndex(0));
    EXPECT_EQ(first->getValueType(), kz::BoxedValue::kValueSize);
    EXPECT_EQ(first->sizeValue().height, 20.0f);
    EXPECT_EQ(static_cast<kz::BoxedValue*>(sizes->objectAtIndex(1))->pointValue().x, -1.0f);
    EXPECT_EQ(static_cast<kz::BoxedValue*>(sizes->objectAtIndex(2))->getValueType(), kz::BoxedValue::kValueNone);
    sizes->release();
}

} // namespace
