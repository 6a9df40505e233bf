/*
 * Steps a particle system by fixed amounts of time and compares the number of live particles with
 * counts worked out by hand. A system has to hang under the scene to run, which make() takes care
 * of, and counts() drives the frames and samples after each. At 4 births per second and 0.25 s a
 * step, one particle is due per step, so births and deaths fall on step boundaries.
 */
#include "pf/nodes/ParticleSystem.h"

#include "NodesTestFixture.h"
#include "pf/test/Frame.h"

#include <vector>

namespace {

using pf::ParticleSystem;

class ParticleSystemTest : public NodesTest {
protected:
    // A negative rate leaves the system's own emission setting untouched, which is not the same as
    // a rate of zero.
    ParticleSystem* make(unsigned int total, float life, float rate, float duration)
    {
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(total);
        system->setLife(life);
        system->setLifeVar(life / 2.0f); // ignored: every particle lives the mean life
        if (rate >= 0.0f) system->setEmissionRate(rate);
        system->setDuration(duration);
        scene->addChild(system);
        return system;
    }
    static std::vector<unsigned int> counts(ParticleSystem* system, int steps, float dt)
    {
        std::vector<unsigned int> out;
        for (int i = 0; i < steps; ++i) {
            pf::test::step(dt);
            out.push_back(system->getParticleCount());
        }
        return out;
    }
};

} // namespace

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToTheTotal)
{
    // 4 per second, each living 1 s, at most 3 alive.
    ParticleSystem* system = make(3, 1.0f, 4.0f, ParticleSystem::kDurationInfinity);
    // Births at 0.25, 0.5 and 0.75 s reach the total. At 1.25 s the first particle dies and its
    // place is filled in the same step, so no sample shows a dip.
    EXPECT_EQ(counts(system, 6, 0.25f), (std::vector<unsigned int>{1, 2, 3, 3, 3, 3}));
    EXPECT_TRUE(system->isActive());
    EXPECT_TRUE(system->isFull());
}

TEST_F(ParticleSystemTest, WithoutARateItKeepsEveryParticleAlive)
{
    ParticleSystem* stars = make(30, 3.5f, -1.0f, ParticleSystem::kDurationInfinity);
    EXPECT_EQ(counts(stars, 1, 1.0f / 64.0f), std::vector<unsigned int>{30});
    // 10 s is nearly three lives of 3.5 s, so the particles must have been replaced on the way.
    pf::test::run(10.0f, 0.25f);
    EXPECT_EQ(stars->getParticleCount(), 30u);
}

TEST_F(ParticleSystemTest, StoppedParticlesFinishTheirLife)
{
    ParticleSystem* system = make(10, 1.0f, 4.0f, ParticleSystem::kDurationInfinity);
    counts(system, 2, 0.25f); // births at 0.25 and 0.5
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // Sampled at 0.75, 1.0, 1.25 and 1.5 s: each death comes 1 s after its birth, stop or no stop.
    EXPECT_EQ(counts(system, 4, 0.25f), (std::vector<unsigned int>{2, 2, 1, 0}));

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(counts(system, 1, 0.25f), std::vector<unsigned int>{1});
}

TEST_F(ParticleSystemTest, FiniteSystemStopsAndAutoRemoves)
{
    // Duration 0.5 s: two births, then the last one dies at 1.5 s.
    ParticleSystem* system = make(10, 1.0f, 4.0f, 0.5f);
    system->setAutoRemoveOnFinish(true);
    // Auto-removal gives up the parent's reference, so the test holds its own to read the system
    // afterwards.
    system->retain();
    EXPECT_EQ(counts(system, 2, 0.25f), (std::vector<unsigned int>{1, 2}));
    EXPECT_FALSE(system->isActive());
    // This brings the time to 1.25 s: one particle is left, and removal waits for it although
    // emission ended at 0.5 s.
    counts(system, 3, 0.25f);
    EXPECT_EQ(system->getParent(), scene);
    pf::test::step(0.25f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();

    // Without auto-remove a finished system stays.
    ParticleSystem* kept = make(10, 1.0f, 4.0f, 0.5f);
    pf::test::run(3.0f, 0.25f);
    EXPECT_EQ(kept->getParent(), scene);
}

TEST_F(ParticleSystemTest, OnlyRunsWhileOnTheStage)
{
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(5);
    system->retain();
    system->setLife(1.0f);
    pf::test::step(0.25f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    scene->addChild(system);
    pf::test::step(0.25f);
    EXPECT_EQ(system->getParticleCount(), 5u);
    scene->removeChild(system, true);
    pf::test::run(2.0f, 0.25f);
    // 2 s is twice the particle life, so off the stage ageing halts as well as emission.
    EXPECT_EQ(system->getParticleCount(), 5u);
    system->release();
}
