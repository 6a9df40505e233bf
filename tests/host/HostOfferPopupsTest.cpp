// Whole sessions of the host binary, looked at for the offers the player
// meets through the game's own flow: the home offer on the third arrival at
// level 4, the item offer from a mushroom button with none left, the
// super-state info popup from its button in the run, the coins doubler
// offer from the results screen; and the player's own row in the world list.
#include "HostProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using hosttest::line;
using hosttest::lines;
using hosttest::readAll;
using hosttest::runSession;
using hosttest::Session;

// Three arrivals home: the sample shopper's offer count reaches its third visit.
std::vector<std::string> shopperSession(const bimtest::TempDir& folder, long seed)
{
    return {"--seed",     std::to_string(seed),
            "--seconds",  "15",
            "--runs",     "3",
            "--save",     "shopper",
            "--writable", folder.path().string(),
            "--trace",    folder.file("trace")};
}

// A run frame's trace line without its tick count ("distance coins state
// sausages x y environment state"); empty for the other lines.
std::string runState(const std::string& traceLine)
{
    if (traceLine.rfind("frame ", 0) == 0) return std::string();
    const std::size_t space = traceLine.find(' ');
    return space == std::string::npos ? std::string() : traceLine.substr(space + 1);
}

// Around the first time the popup shows in the trace: the run stands still
// until it closes (paused under it: the countdown, the hero, the pickups)
// and goes on after.
void expectRunPausedUnder(const std::vector<std::string>& trace, const std::string& popup)
{
    SCOPED_TRACE(popup);
    std::size_t shown = 0;
    while (shown < trace.size() && trace[shown].find(" popup " + popup) == std::string::npos)
        ++shown;
    ASSERT_LT(shown, trace.size()) << "never on top";
    std::size_t closed = shown + 1;
    while (closed < trace.size() && trace[closed].find(" popup ") == std::string::npos)
        ++closed;
    ASSERT_LT(closed, trace.size()) << "never closed";
    EXPECT_NE(trace[closed].find(" popup closed"), std::string::npos) << trace[closed];
    std::vector<std::string> under;
    for (std::size_t i = shown + 1; i < closed; ++i)
        if (!runState(trace[i]).empty()) under.push_back(runState(trace[i]));
    ASSERT_GE(under.size(), 50u) << "open for about a second or more";
    for (const std::string& state : under)
        EXPECT_EQ(state, under.front()) << "the run moved under the popup";
    bool movedOn = false;
    for (std::size_t i = closed + 1; i < trace.size() && i < closed + 300 && !movedOn; ++i)
        movedOn = !runState(trace[i]).empty() && runState(trace[i]) != under.front();
    EXPECT_TRUE(movedOn) << "the run went on after the close";
}

} // namespace

TEST(HostOfferPopups, ASeededShopperSessionMeetsEachOfferThroughItsButtonClosesItAndRepeats)
{
    bimtest::TempDir a;
    const Session session = runSession(shopperSession(a, 2));
    ASSERT_EQ(session.exit, 0) << session.out << session.err;

    const std::string seen = line(session.out, "popups seen: ");
    for (const char* popup : {"ItemPushPopup × 1", "UberInfoPopup × 1"})
        EXPECT_NE(seen.find(popup), std::string::npos) << popup << " in: " << seen;
    EXPECT_TRUE(seen.find("PushHomePopup × 1") != std::string::npos ||
                seen.find("CoinsDoublerPushPopup × 1") != std::string::npos)
        << "the home offer or the coins doubler offer in: " << seen;
    // An arrival ends the chain with the offer the draw picked, closed by the tour.
    const std::string arrivals = line(session.out, "arrival popups: ");
    bool offered = false;
    std::istringstream chain(arrivals);
    for (std::string each; std::getline(chain, each, ',');) {
        if (!each.empty() && each.front() == ' ') each.erase(0, 1);
        offered = offered || each == "offer" || each == "coins doubler offer";
    }
    EXPECT_TRUE(offered) << arrivals;

    const std::string offers = line(session.out, "offers: ");
    EXPECT_NE(offers.find("item offer (mushroom"), std::string::npos) << offers;
    EXPECT_NE(offers.find("super state info in run "), std::string::npos) << offers;
    EXPECT_EQ(offers.find("opened no"), std::string::npos) << offers;
    EXPECT_EQ(offers.find("did not close"), std::string::npos) << offers;
    EXPECT_EQ(offers.find("no close button"), std::string::npos) << offers;
    // Seed 2 draws the results screen's x2 button too; at level 2 the
    // returning player is shown none, so only a save like the shopper's gets it.
    EXPECT_NE(offers.find("coins doubler offer on the results of run 1, closed"), std::string::npos) << offers;
    EXPECT_NE(line(session.out, "screens visited: ").find("coins doubler offer × "), std::string::npos)
        << line(session.out, "screens visited: ");

    // Each offer over the run holds it until it closes.
    const std::vector<std::string> trace = lines(readAll(a.file("trace")));
    expectRunPausedUnder(trace, "ItemPushPopup");
    expectRunPausedUnder(trace, "UberInfoPopup");

    // The world list has the player in it, where his 640 m put him among
    // the sample runners (652 and 645 m ahead, 631 m behind).
    EXPECT_NE(line(session.out, "social: ").find("own world row: rank 4520, "), std::string::npos)
        << line(session.out, "social: ");

    bimtest::TempDir b;
    const Session again = runSession(shopperSession(b, 2));
    ASSERT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(readAll(b.file("trace")), readAll(a.file("trace"))) << "the same seed, the same session";
    EXPECT_EQ(line(again.out, "offers: "), offers);
    EXPECT_EQ(line(again.out, "popups seen: "), seen);
}
