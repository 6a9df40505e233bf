/*
 * Tests the lifetime rules of pf::Ref and the autorelease pool, and the geometry helpers for
 * transforms and rectangles. The lifetime tests use objects whose destructors leave a trace, a
 * counter or a recorded pointer, so the moment of destruction can be placed before or after a
 * drain or an assignment. The geometry tests send points through transforms and check rectangle
 * edges.
 */
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Destructions are counted only if a counter was given; it must outlive the probe.
struct Probe : pf::Ref {
    explicit Probe(int* deaths = nullptr) : deaths(deaths) {}
    ~Probe() override
    {
        if (deaths) ++*deaths;
    }
    bool init() { return true; }
    int* deaths;
};

} // namespace

TEST(Ref, AutoreleasedObjectLivesUntilTheDrain)
{
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    // autorelease leaves the count as it is and promises one release at the next drain. The count
    // is thus 2 after the retain, 1 after the drain, and the object is still alive.
    probe->autorelease();
    probe->retain();
    EXPECT_EQ(probe->retainCount(), 2u);
    pf::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(probe->retainCount(), 1u);
    probe->release();
    EXPECT_EQ(deaths, 1);
}

// An owner's replaced member is never the dying object itself: code run by
// the old object's destructor that reads the member finds the new value.
TEST(Ref, AssignRetainedLetsGoOfTheOldValueAfterTheMemberNamesTheNewOne)
{
    struct Watched : pf::Ref {
        Watched(Watched** slot, Watched** seen) : slot(slot), seen(seen) {}
        // Records what the owner's member points to at the moment this object dies.
        ~Watched() override { *seen = *slot; }
        Watched** slot;
        Watched** seen;
    };
    Watched* member = nullptr;
    Watched* seen = nullptr;
    auto* first = new Watched(&member, &seen);
    pf::assignRetained(member, first);
    first->release(); // the member holds the only reference
    auto* second = new Watched(&member, &seen);
    pf::assignRetained(member, second);
    EXPECT_EQ(seen, second);
    // One reference from new and one from the member.
    EXPECT_EQ(second->retainCount(), 2u);
    second->release();
    // The member is the last owner at this point, so clearing it destroys the second object. The
    // recorded pointer changes from that object to null, which shows that the member was cleared
    // first.
    pf::assignRetained(member, static_cast<Watched*>(nullptr));
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(member, nullptr);
}

TEST(Ref, AutoreleaseDuringDrainWaitsForTheNextDrain)
{
    int deaths = 0;
    // Its destructor runs inside the drain and puts another object into the pool at that moment.
    struct Reposter : Probe {
        using Probe::Probe;
        ~Reposter() override { other->autorelease(); }
        Probe* other = nullptr;
    };
    auto* other = new Probe(&deaths);
    auto* reposter = new Reposter(&deaths);
    reposter->other = other;
    reposter->autorelease();
    pf::AutoreleasePool::shared().drain();
    // This death is the reposter's own; the object it posted is still in the pool and dies in the
    // second drain.
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(pf::AutoreleasePool::shared().contains(other));
    pf::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 2);
}

TEST(Geometry, InvertUndoesATransform)
{
    // Combines a move, a turn and an uneven scale that flips one axis. The scale factors are not
    // zero, so an inverse exists.
    pf::AffineTransform t = pf::affineTransformScale(
        pf::affineTransformRotate(pf::affineTransformTranslate(pf::AffineTransform::identity(), 10, -4), 0.7f), 2.0f,
        -0.5f);
    pf::Point p{3.0f, 7.0f};
    pf::Point back = pf::pointApplyAffineTransform(pf::pointApplyAffineTransform(p, t), pf::affineTransformInvert(t));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(Geometry, ConcatAppliesTheFirstTransformFirst)
{
    pf::AffineTransform move = pf::affineTransformTranslate(pf::AffineTransform::identity(), 5, 0);
    pf::AffineTransform twice = pf::affineTransformScale(pf::AffineTransform::identity(), 2, 2);
    // (1, 1) moves to (6, 1) and doubles to (12, 2). In the opposite order it would end at (7, 2).
    pf::Point p = pf::pointApplyAffineTransform({1, 1}, pf::affineTransformConcat(move, twice));
    EXPECT_EQ(p, pf::Point(12, 2));
}

TEST(Geometry, RectEdgesAreInside)
{
    pf::Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.containsPoint({10, 5}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    // The two rectangles share just the corner point (10, 5), and that counts as an intersection.
    EXPECT_TRUE(r.intersectsRect({10, 5, 1, 1}));
    EXPECT_FALSE(r.intersectsRect({11, 0, 1, 1}));
}
