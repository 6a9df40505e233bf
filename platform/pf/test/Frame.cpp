/*
 * Drives the director frame by frame for tests and describes a node's running actions. The
 * stepping helpers all end in Director::mainLoop, and the loops are built on step(), so they do
 * not force a stopped director. The describing functions only read the action manager.
 */
#include "pf/test/Frame.h"

#include "pf/actions/Action.h"
#include "pf/actions/FiniteTimeAction.h"
#include "pf/actions/ActionInterval.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/ActionManager.h"

#include <cmath>
#include <cstdio>

namespace pf {
namespace test {

void step(float dt)
{
    Director::shared()->mainLoop(dt);
}

void stepForced(float dt)
{
    Director::shared()->mainLoop(dt, true);
}

// A started frame counts whole: 0.25 seconds at 0.1 give 2.5, hence 3 frames. A dt of zero or less
// runs nothing, as the division would have no usable result.
int run(float seconds, float dt)
{
    if (dt <= 0.0f) return 0;
    // A hair below a whole count still counts as that count, so float noise
    // in seconds / dt does not add a frame.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
    for (int i = 0; i < frames; ++i)
        step(dt);
    return frames;
}

int runFor(float seconds, float dt)
{
    return run(seconds, dt);
}

void runFrames(int frames, float dt)
{
    for (int i = 0; i < frames; ++i)
        step(dt);
}

// The last check comes after the final frame, so maxFrames of 0 still tests pred once.
bool runUntil(const std::function<bool()>& pred, int maxFrames, float dt)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        step(dt);
    }
    return pred();
}

std::vector<ActionDescription> describeActions(Node* node)
{
    std::vector<ActionDescription> out;
    Director* director = Director::existing();
    if (!director || !node) return out;
    for (Action* action : director->getActionManager()->actionsForTarget(node)) {
        // Both times start at 0 and stay so for an action that is not of the type that has them.
        ActionDescription d{action->kindName(), action->getTag(), 0.0f, 0.0f};
        if (auto* finite = dynamic_cast<FiniteTimeAction*>(action)) d.duration = finite->getDuration();
        if (auto* interval = dynamic_cast<ActionInterval*>(action)) d.elapsed = interval->getElapsed();
        out.push_back(d);
    }
    return out;
}

std::string describeActionsText(Node* node)
{
    std::string text;
    for (const ActionDescription& d : describeActions(node)) {
        char line[128];
        // A line longer than 127 characters is cut by snprintf, not overrun.
        std::snprintf(line, sizeof line, "%s%s tag=%d %.2f/%.2f", text.empty() ? "" : "; ", d.kind.c_str(), d.tag,
                      static_cast<double>(d.elapsed), static_cast<double>(d.duration));
        text += line;
    }
    return text;
}

} // namespace test
} // namespace pf
