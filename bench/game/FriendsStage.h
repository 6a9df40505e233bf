#pragma once
// What the social screens' benchmarks add to the stage: the social session
// open and friends who play, each picture already in the cache.

namespace benchgame {

// Opens the session and gives the users manager `count` friends with ids
// from `firstId` on, best distances falling from 100 x count m, each with
// its picture written into the writable folder as the cache holds it.
void openSessionWithFriends(int count, int firstId);

} // namespace benchgame
