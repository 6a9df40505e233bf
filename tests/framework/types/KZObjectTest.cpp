/*
 * Checks the reference count of the project's own base object: the object is destroyed when the
 * last reference goes, and touching the count once it is zero ends the program. The second part
 * needs an object that is still reachable at count zero, which is only so inside its own
 * destructor.
 */
#include "types/KZObject.h"

#include "pf/base/Log.h"

#include <gtest/gtest.h>

namespace {

class Counted : public kz::KZObject {
public:
    explicit Counted(bool* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { *m_destroyed = true; }

private:
    // Points at a local of the test, because the result must be readable after the object is gone.
    bool* m_destroyed;
};

// A destructor that reaches back to its own object: the count is 0 there.
class Resurrecting : public kz::KZObject {
public:
    explicit Resurrecting(bool useRelease) : m_useRelease(useRelease) {}
    ~Resurrecting() override
    {
        if (m_useRelease)
            release();
        else
            retain();
    }

private:
    bool m_useRelease;
};

TEST(KZObject, RetainAndReleaseCountLikeTheEngineObject)
{
    bool destroyed = false;
    // A new object starts with one reference, so one retain makes 2 and the second release
    // destroys it.
    auto* object = new Counted(&destroyed);
    object->retain();
    EXPECT_EQ(object->retainCount(), 2u);
    object->release();
    EXPECT_FALSE(destroyed);
    object->release();
    EXPECT_TRUE(destroyed);
}

TEST(KZObjectDeathTest, RetainOrReleaseAtCountZeroStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, which is where the program stops. EXPECT_DEATH
    // matches the child's stderr, so the log echo is switched on there. The pattern spans several
    // lines through (.|\n)* and ties the message to the source file, the function and the failed
    // condition.
    EXPECT_DEATH(
        {
            pf::LogCapture::setEcho(true);
            (new Resurrecting(false))->release();
        },
        "reference count should greater than 0(.|\n)*src/types/KZObject.*void kz::KZObject::retain\\(\\).*"
        "m_uReference > 0");
    EXPECT_DEATH(
        {
            pf::LogCapture::setEcho(true);
            (new Resurrecting(true))->release();
        },
        "reference count should greater than 0(.|\n)*src/types/KZObject.*void kz::KZObject::release\\(\\).*"
        "m_uReference");
}

} // namespace
