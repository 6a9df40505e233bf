// The host's --scene sessions: each sample scene run from the command line
// against the in-process scripted service and the scripted Java side, pressed
// through touches, the same lines every session.

#include "HostOptions.h"
#include "HostSampleRun.h"

#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

namespace {

struct Session {
    int exit;
    std::string out;
    std::string err;
};

// Goes through the real option parser rather than filling in the fields, so the scene name is
// checked on the way. The parse check is an EXPECT because gtest's ASSERT macros return without a
// value and cannot stand in a function that returns a Session.
Session runScene(const char* scene)
{
    const char* argv[] = {"bimhost", "--scene", scene};
    HostOptions options;
    std::string error;
    EXPECT_TRUE(options.parse(static_cast<int>(std::size(argv)), argv, error)) << error;
    std::ostringstream out;
    std::ostringstream err;
    HostSampleRun run(options, out, err);
    const int exit = run.run();
    return Session{exit, out.str(), err.str()};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(HostSampleRun, TheSceneOptionTakesOnlyTheTwoSampleScenes)
{
    struct Case {
        const char* value;
        bool accepted;
    };
    // "game" is refused like the empty name, although it is a plain word: the option accepts names
    // from a fixed set.
    const Case cases[] = {{"cloud-sample", true}, {"billing-sample", true}, {"game", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const char* argv[] = {"bimhost", "--scene", c.value};
        HostOptions options;
        std::string error;
        EXPECT_EQ(options.parse(static_cast<int>(std::size(argv)), argv, error), c.accepted);
        // A refused name must not stay behind in the options, so the field is expected to be empty
        // then.
        EXPECT_EQ(options.scene, c.accepted ? c.value : "");
    }
    const char* missing[] = {"bimhost", "--scene"};
    HostOptions options;
    std::string error;
    EXPECT_FALSE(options.parse(static_cast<int>(std::size(missing)), missing, error));
    EXPECT_TRUE(contains(HostOptions::usage(), "--scene NAME"));
}

TEST(HostSampleRun, TheCloudSampleSynchronisesAndRunsItsServiceCalls)
{
    const Session session = runScene("cloud-sample");
    EXPECT_EQ(session.exit, 0) << session.err;
    EXPECT_TRUE(session.err.empty()) << session.err;
    // The text pins the order of the calls as well as their names: the status check comes before
    // the push, and the sync is back to idle when the line is printed.
    EXPECT_TRUE(contains(session.out, "pressed \"Sync\": service calls checkSaveStatus, pushData; sync idle"))
        << session.out;
    // The semicolon straight after pushData shows that the list ends there, so a forced push makes
    // no status check first.
    EXPECT_TRUE(contains(session.out, "pressed \"Force Push\": service calls pushData;")) << session.out;
    EXPECT_TRUE(contains(session.out, "    connected\n")) << session.out;
    // getConfig, getFriends and getInbox appear twice, so the sequence has to be compared as one
    // string; looking for single names would miss a dropped repeat.
    EXPECT_TRUE(contains(session.out, "pressed \"Perform Tests\": service calls getHistory, getConfig, setInbox, "
                                      "getInbox, deleteInbox, getFriends, sendFacebookNotification, toto, "
                                      "getAppleRates, getConfig, getFriends, getInbox;"))
        << session.out;
    EXPECT_TRUE(contains(session.out, "=========== FRIENDS ===========")) << session.out;
    EXPECT_TRUE(contains(session.out, "cloud-sample done:")) << session.out;

    // A second session, in a process started afresh, prints the same lines.
    pf::test::resetAll();
    // Compared with the first session's whole output, so a time or a counter that carried over
    // into the text would show up here.
    const Session again = runScene("cloud-sample");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, session.out);
}

TEST(HostSampleRun, TheBillingSampleBuysConsumesAndRestores)
{
    const Session session = runScene("billing-sample");
    EXPECT_EQ(session.exit, 0) << session.err;
    // One unbroken string holds the press and its replies, so the consume step has to follow the
    // purchase with nothing printed in between.
    EXPECT_TRUE(contains(session.out, "pressed \"Coins\"\n    click\n    Purchased: com.vantelo.pack.coins1\n"
                                      "    Consuming product com.vantelo.pack.coins1\n    Consume Succeeded\n"))
        << session.out;
    EXPECT_TRUE(contains(session.out, "    Purchase com.vantelo.pack.coindoubler Finalized.\n")) << session.out;
    // The restore brings back the coin doubler, which was finalized above, and its line must come
    // directly after the press, with no consumed coin pack ahead of it.
    EXPECT_TRUE(contains(session.out, "pressed \"Restore\"\n    Purchased: com.vantelo.pack.coindoubler\n"))
        << session.out;
    EXPECT_TRUE(contains(session.out, "billing-sample done:")) << session.out;
}

TEST(HostSampleRun, ATransferOutPastTheLimitEndsTheSessionWithOneLine)
{
    // Shortens the wait so that the test takes a fraction of a second. Both settings are static
    // and outlast the session, so they must be in place before runScene and are put back right
    // after it, ahead of the checks.
    HostSampleRun::setTransferWaitLimitForTesting(0.3);
    HostSampleRun::setServerFaultForTesting(bimtest::ServerFault::noAnswer());
    const Session session = runScene("cloud-sample");
    HostSampleRun::setServerFaultForTesting(bimtest::ServerFault());
    HostSampleRun::setTransferWaitLimitForTesting(HostSampleRun::kTransferWaitLimit);

    EXPECT_EQ(session.exit, 1);
    // The number in the message is the shortened limit set above, which shows that the session
    // ended through that wait. Comparing the whole text also rules out a second line.
    EXPECT_EQ(session.err, "bimhost: a transfer was still in flight after 0.3 s; session ended\n");
    EXPECT_FALSE(contains(session.out, "cloud-sample done")) << session.out;
}
