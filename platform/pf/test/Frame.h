#pragma once
// The only clock: each step runs one frame of the director with the given dt.

#include <functional>
#include <string>
#include <vector>

namespace pf {

class Node;

namespace test {

// One frame (see Director::mainLoop). A stopped director skips it unless forced.
void step(float dt);
void stepForced(float dt);
// Steps whole frames of dt until `seconds` are covered; returns the frame count.
int run(float seconds, float dt);
int runFor(float seconds, float dt);
void runFrames(int frames, float dt);
// Steps until pred() holds (checked before each frame); false when maxFrames ran out.
bool runUntil(const std::function<bool()>& pred, int maxFrames, float dt = 1.0f / 60.0f);

struct ActionDescription {
    std::string kind;
    int tag;
    float elapsed;
    float duration;
};

// Running actions of the node, in stepping order.
std::vector<ActionDescription> describeActions(Node* node);
// The same as text: "MoveTo tag=-1 0.25/1.00; ..."
std::string describeActionsText(Node* node);

} // namespace test
} // namespace pf
