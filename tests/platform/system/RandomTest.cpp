/*
 * Checks the random functions in their three modes: seeded draws that repeat, scripted values
 * handed out before the generator is used, and a session seed that changes what a library seed
 * yields. A reset ends the last two, so later draws depend on the library seed alone.
 */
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
    // Takes the generator's first value for seed 3 and seeds it again, so the last draw below can
    // show that the four scripted ones left it at its start.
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

    // Leaves one value undrawn to show that a reset empties the scripts.
    pf::test::Rng::script({123});
    pf::test::resetAll();
    EXPECT_EQ(pf::test::Rng::pending(), 0u);
}

TEST(Random, SessionSeedTurnsEveryLibrarySeedIntoAPerSessionStream)
{
    auto drawsAfter = [](long librarySeed) {
        pf::sys::srand48(librarySeed);
        pf::sys::srand(static_cast<unsigned int>(librarySeed));
        // Braces evaluate their elements from left to right, so the draws come in a fixed order.
        return std::vector<long>{pf::sys::lrand48(), pf::sys::lrand48(), pf::sys::rand()};
    };
    const std::vector<long> plain = drawsAfter(1000);

    pf::test::Rng::setSessionSeed(7);
    const std::vector<long> session7 = drawsAfter(1000);
    EXPECT_EQ(drawsAfter(1000), session7) << "the same session and library seed repeat";
    EXPECT_NE(session7, plain);
    pf::test::Rng::setSessionSeed(8);
    EXPECT_NE(drawsAfter(1000), session7) << "another session seed, another stream";

    // Seeding the session also seeds both generators, so a library that never
    // seeds still follows the session.
    pf::test::Rng::setSessionSeed(7);
    const long first = pf::sys::lrand48();
    pf::test::Rng::setSessionSeed(7);
    EXPECT_EQ(pf::sys::lrand48(), first);

    pf::test::resetAll();
    EXPECT_EQ(drawsAfter(1000), plain) << "the reset drops the session seed";
}
