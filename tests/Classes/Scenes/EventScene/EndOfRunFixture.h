#pragma once
// The end-of-run screens' stage: the social stage (scripted cloud service,
// bridge peer, running scene, content layouts) with the end-of-run
// conditions set the game's way: done missions from a small table, a won
// daily challenge, a beaten friend, milestone records.

#include "../Cells/SocialFixture.h"
#include "Progression/Milestone.h"

#include <map>
#include <string>

class EventLayer;
class EventScene;

namespace gametest {

class EndOfRunFixture : public SocialFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // One current mission ("run 200 m", worth `stars`), done when `done`.
    void missions(bool done, int stars = 1);
    // A daily challenge of kind 0 (goal 3, day rewards c1 coins, c2 bones,
    // puzzle) drawn for a level-2 player; won when `won`.
    void dailyChallenge(bool won, int c1 = 50, int c2 = 2, int puzzle = 0);
    void beatenFriend(const std::string& name, const std::string& socialId = "");
    // The translated texts the test reads formatted.
    void translations(const std::map<std::string, std::string>& texts);

    // The event scene running after one frame.
    EventLayer* showEvent(int type, int from);
    static EventScene* runningEvent();
    static bool runningGame();

    // A tap at the centre of a node, in world space.
    static void tapOn(pf::Node* node);
};

} // namespace gametest
