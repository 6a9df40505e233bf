#pragma once
// One invitation the player sent: the invited friend's social id and when.

#include <string>

struct InviteFriend {
    std::string id;
    // Seconds since the epoch.
    int ts = 0;
};
