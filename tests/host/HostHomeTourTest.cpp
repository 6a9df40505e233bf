// Whole sessions of the host binary, looked at for what happens on home and
// in the social screens between the runs.
#include "HostProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hosttest::line;
using hosttest::lines;
using hosttest::readAll;
using hosttest::runSession;
using hosttest::Session;
using hosttest::sessionSummary;

std::vector<std::string> twoRuns(const bimtest::TempDir& folder, long seed)
{
    return hosttest::seededRuns(folder.path().string(), seed, 4, 2);
}

} // namespace

TEST(HostHomeTour, TwoRunsTourHomeVisitTheSocialScreensAndSaveTheMusicOff)
{
    bimtest::TempDir folder;
    const Session session = runSession(twoRuns(folder, 5));
    ASSERT_EQ(session.exit, 0) << session.out << session.err;

    const std::string visited = line(session.out, "screens visited: ");
    for (const char* screen : {"missions popup × 1", "settings × 1", "ranking popup × 1", "invitation list × 1"})
        EXPECT_NE(visited.find(screen), std::string::npos) << screen << " in: " << visited;
    EXPECT_EQ(visited.find("did not open"), std::string::npos) << visited;
    EXPECT_EQ(visited.find("no button"), std::string::npos) << visited;

    // One entry per arrival home, shown or not.
    const std::string arrivals = line(session.out, "arrival popups: ");
    ASSERT_FALSE(arrivals.empty()) << session.out;
    EXPECT_EQ(std::count(arrivals.begin(), arrivals.end(), ','), 1) << arrivals;

    // Read back from the file the session left.
    EXPECT_NE(line(session.out, "settings on disk: ").find("music off"), std::string::npos) << session.out;

    // A new player logs in through the ranking popup's login row; the lists
    // then come through the cloud, and an invitation goes out.
    const std::string social = line(session.out, "social: ");
    EXPECT_NE(social.find("logged in"), std::string::npos) << social;
    EXPECT_NE(social.find("8 friends"), std::string::npos) << social;
    const std::string replies = line(session.out, "social replies: ");
    EXPECT_NE(replies.find("getFriends"), std::string::npos) << replies;
    EXPECT_NE(replies.find("getRanking"), std::string::npos) << replies;
    EXPECT_NE(replies.find("invitations sent 1"), std::string::npos) << replies;

    // The friends' pictures came through the picture routes into the cache.
    const std::string picture = readAll(folder.file("fb-100002.jpg"));
    ASSERT_GE(picture.size(), 3u) << "the first friend's picture was not downloaded";
    EXPECT_EQ(picture.substr(0, 3), std::string("\xFF\xD8\xFF")) << "a JPEG";

    // The status line on home carries the level, the stars and the best.
    bool homeLine = false;
    for (const std::string& each : lines(session.out))
        homeLine = homeLine || (each.rfind("home: level ", 0) == 0 && each.find("/5, best ") != std::string::npos);
    EXPECT_TRUE(homeLine) << session.out;

    // What the session books as earned and spent is what the save gained.
    int before[2] = {-1, -1}, after[2] = {-1, -1};
    std::sscanf(line(session.out, "  save before   ").c_str(), "coins %d, bones %d", &before[0], &before[1]);
    std::sscanf(line(session.out, "  save after    ").c_str(), "coins %d, bones %d", &after[0], &after[1]);
    const char* const currencies[2] = {"  coins         ", "  bones         "};
    for (int currency = 0; currency < 2; ++currency) {
        const std::string booked = line(session.out, currencies[currency]);
        int earned = -1, runs = -1, rewards = -1, store = -1, gifts = -1, spent = -1;
        ASSERT_EQ(std::sscanf(booked.c_str(), "earned %d (runs %d, rewards %d, store %d, gifts %d), spent %d", &earned,
                              &runs, &rewards, &store, &gifts, &spent),
                  6)
            << booked;
        EXPECT_EQ(earned, runs + rewards + store + gifts) << booked;
        EXPECT_EQ(earned - spent, after[currency] - before[currency]) << booked << "\n" << session.out;
    }
    EXPECT_NE(line(session.out, "  runs          ").find(" m ("), std::string::npos) << session.out;
}

TEST(HostHomeTour, TheSameSeedOnFreshFoldersGivesTheSameSummary)
{
    bimtest::TempDir a;
    bimtest::TempDir b;
    const Session one = runSession(twoRuns(a, 9));
    const Session two = runSession(twoRuns(b, 9));
    ASSERT_EQ(one.exit, 0) << one.err;
    ASSERT_EQ(two.exit, 0) << two.err;
    const std::string summary = sessionSummary(one.out);
    EXPECT_NE(summary.find("screens visited: "), std::string::npos) << one.out;
    EXPECT_EQ(summary, sessionSummary(two.out));
}
