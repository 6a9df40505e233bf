#pragma once
// The social screens between runs: the ranking popup from the home menu bar
// (logging in through its login row when the player is not logged in yet),
// the friends and world lists as the cloud answers them, and the invitation
// list its invite row opens, from which an invitation goes out. Also the
// sample players the session's cloud service answers with, and a picture of
// each friend on the picture routes.

#include <json/json.h>

#include <ostream>
#include <string>
#include <vector>

class HostHomeTour;
class RankingView;

namespace bimtest {
class CloudService;
class ScriptedServer;
} // namespace bimtest

class HostSocialVisit {
public:
    static constexpr double kReplyLimit = 5.0;

    // The friends (some ahead of the sample player's best, some behind, some
    // who do not play) and a world window past the top ten.
    static void addSamplePlayers(bimtest::ScriptedServer& server, bimtest::CloudService& cloud);
    // The world list's reply: the top ten, then a window far down the list
    // with the player (auid 0: none) where his best distance puts him; the
    // game sends that best with the call.
    static Json::Value sampleWorldRanking(int auid, int best);

    // From home back to home; false only when the session failed.
    bool visit(HostHomeTour& tour);

    void summary(std::ostream& out) const;

private:
    bool inRanking(HostHomeTour& tour);
    // The world tab, scrolled down to the player's own row.
    bool findOwnWorldRow(HostHomeTour& tour, RankingView* ranking);
    std::vector<std::string> m_replies;
    int m_invitations = 0;
};
