// Shared main of every test binary: the platform is reset around each test,
// and a test that leaves an object registered after its destruction fails.

#include "pf/base/RefRegistry.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

namespace {

class PlatformReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { pf::test::resetAll(); }

    void OnTestEnd(const testing::TestInfo&) override
    {
        const auto& warnings = pf::RefRegistry::danglingWarnings();
        for (const auto& w : warnings) ADD_FAILURE() << w;
        pf::test::resetAll();
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
    return RUN_ALL_TESTS();
}
