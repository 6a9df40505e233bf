#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Random, SeededDrawsRepeat)
{
    auto draw = [] {
        pf::sys::srand48(42);
        pf::sys::srand(7);
        std::vector<long> values;
        for (int i = 0; i < 4; ++i)
            values.push_back(pf::sys::lrand48());
        for (int i = 0; i < 4; ++i)
            values.push_back(pf::sys::rand());
        return values;
    };
    EXPECT_EQ(draw(), draw());
}

TEST(Random, ScriptedDrawsComeFirstThenTheRealGenerator)
{
    pf::sys::srand48(3);
    long firstReal = pf::sys::lrand48();
    pf::sys::srand48(3);

    pf::test::Rng::script({5, 6});
    pf::test::Rng::scriptRand({99});
    pf::test::Rng::scriptLrand48({1});
    EXPECT_EQ(pf::test::Rng::pending(), 4u);
    EXPECT_EQ(pf::sys::rand(), 99);   // its own script first
    EXPECT_EQ(pf::sys::lrand48(), 1); // likewise
    EXPECT_EQ(pf::sys::rand(), 5);    // then the shared one, whichever draws
    EXPECT_EQ(pf::sys::lrand48(), 6);
    EXPECT_EQ(pf::sys::lrand48(), firstReal); // the scripted draws did not consume the generator

    pf::test::Rng::script({123});
    pf::test::resetAll();
    EXPECT_EQ(pf::test::Rng::pending(), 0u);
}
