/*
 * Checks the angle and matrix arithmetic that poses are built on. Angles are in radians and in
 * single precision, and formatRadian brings them into the range from minus to plus half a turn.
 * Further tests cover expressing a child's transform relative to its parent, which changes the
 * child in place, and turning a transform into an affine matrix. Most comparisons allow a small
 * error, but the constants and the edge cases of formatRadian must match exactly.
 */
#include "skeletal/objects/SkelTransform.h"
#include "skeletal/utils/TransformUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using skeletal::SkelTransform;
using skeletal::TransformUtil;

TEST(TransformUtil, FormatRadianBringsAnglesIntoHalfTurns)
{
    // An angle beyond half a turn moves by whole turns: 3.5 becomes about -2.783, and -13 needs
    // two turns to reach about -0.434. Exactly PI stays as it is and does not flip to -PI.
    const struct {
        float in;
        float out;
    } cases[] = {
        {3.5f, 3.5f - TransformUtil::DOUBLE_PI},
        {-3.5f, -3.5f + TransformUtil::DOUBLE_PI},
        {TransformUtil::PI, TransformUtil::PI},
        {7.0f, 7.0f - TransformUtil::DOUBLE_PI},
        {0.5f, 0.5f},
        {-13.0f, -13.0f + 2 * TransformUtil::DOUBLE_PI},
    };
    for (const auto& c : cases) EXPECT_NEAR(TransformUtil::formatRadian(c.in), c.out, 1e-5f) << c.in;
    EXPECT_FLOAT_EQ(TransformUtil::formatRadian(TransformUtil::PI), TransformUtil::PI);
}

TEST(TransformUtil, FormatRadianMatchesTheRemainderBitForBitAtTheTurnsEdge)
{
    const float turn = TransformUtil::DOUBLE_PI;
    // The values just inside, on and just outside a full turn are where a shortcut around fmod
    // could differ from it. The zeros check that the sign survives, and infinity must give NaN as
    // fmod does.
    const float inputs[] = {0.0f, -0.0f, turn, -turn, std::nextafter(turn, 0.0f), std::nextafter(-turn, 0.0f),
                            std::nextafter(turn, 10.0f), 4.0f, -4.0f, 100.0f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float in : inputs) {
        float reference = std::fmod(in, turn);
        // The remainder is smaller than one turn in size and has the sign of the input, so one
        // correction is enough.
        if (reference > TransformUtil::PI) reference -= turn;
        if (reference < -TransformUtil::PI) reference += turn;
        const float out = TransformUtil::formatRadian(in);
        std::uint32_t outBits, referenceBits;
        std::memcpy(&outBits, &out, sizeof outBits);
        std::memcpy(&referenceBits, &reference, sizeof referenceBits);
        // Bits are compared because float equality would accept -0 for 0 and would reject NaN
        // against itself.
        EXPECT_EQ(outBits, referenceBits) << in;
    }
}

TEST(TransformUtil, ConstantsAreSinglePrecisionRoundings)
{
    EXPECT_EQ(TransformUtil::PI, static_cast<float>(3.14159265358979));
    EXPECT_EQ(TransformUtil::HALF_PI, static_cast<float>(1.5707963267949));
    EXPECT_EQ(TransformUtil::DOUBLE_PI, static_cast<float>(6.28318530717959));
}

TEST(TransformUtil, PointWithTranslatedParentIsRelative)
{
    // The parent has no rotation, so the position is a plain difference, 15 - 10 and 25 - 20. The
    // child's scale is left alone.
    SkelTransform parent;
    parent.x = 10;
    parent.y = 20;
    SkelTransform child;
    child.x = 15;
    child.y = 25;
    child.skewX = 0.25f;
    child.scaleX = 3;
    TransformUtil::transformPointWithParent(child, parent);
    EXPECT_FLOAT_EQ(child.x, 5);
    EXPECT_FLOAT_EQ(child.y, 5);
    EXPECT_FLOAT_EQ(child.skewX, 0.25f);
    EXPECT_FLOAT_EQ(child.scaleX, 3);
}

TEST(TransformUtil, PointWithRotatedParentUndoesTheRotation)
{
    SkelTransform parent;
    parent.skewX = parent.skewY = TransformUtil::HALF_PI;
    SkelTransform child;
    child.y = 10;
    child.skewX = child.skewY = TransformUtil::HALF_PI;
    TransformUtil::transformPointWithParent(child, parent);
    // The parent's x axis points along the outer y axis, so the point (0, 10) lies 10 along it.
    // The skews subtract to 0.
    EXPECT_NEAR(child.x, 10, 1e-4);
    EXPECT_NEAR(child.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(child.skewX, 0);
    EXPECT_FLOAT_EQ(child.skewY, 0);
}

TEST(TransformUtil, MatrixFromTransform)
{
    SkelTransform t;
    t.x = 4;
    t.y = -2;
    t.scaleX = 2;
    t.scaleY = 3;
    t.skewX = t.skewY = TransformUtil::HALF_PI;
    pf::AffineTransform m;
    TransformUtil::transformToMatrix(t, m);
    // The first column is scaleX * (cos, sin) = (0, 2) and the second is scaleY * (-sin, cos) =
    // (-3, 0). The position is copied without arithmetic, so it is compared exactly.
    EXPECT_NEAR(m.a, 0, 1e-6);
    EXPECT_NEAR(m.b, 2, 1e-6);
    EXPECT_NEAR(m.c, -3, 1e-6);
    EXPECT_NEAR(m.d, 0, 1e-6);
    EXPECT_EQ(m.tx, 4);
    EXPECT_EQ(m.ty, -2);
}
