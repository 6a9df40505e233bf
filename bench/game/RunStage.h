#pragma once
// What the run benchmarks add to the stage: the runner data loaded once, the
// game scene built for a seed in place of the stage's own scene, play tapped
// until the countdown's GO, the settling frames before a measure, and the
// median of a row of frame times.

#include "pf/base/Geometry.h"

#include <cstddef>
#include <string>
#include <vector>

class BWorld;
class GameLayer;
class HostAutopilot;
class HomeLayer;
namespace pf {
class Node;
class Scene;
} // namespace pf

namespace benchgame {

// Waits (5 s at most, in real time) until no transfer is out: the answers of
// what the game sends to its absent servers are handled in the next frames,
// which should come before the measured ones.
void waitForTransfers();

// The environments and level models, loaded on first call.
void loadRunnerData();

// Runs this scene in place of whatever runs, one frame in.
void show(pf::Scene* scene);
// The stage's own scene back, one frame in.
void backToStage();

// The game scene as start-up shows it (the run waiting under the home
// overlay), its draws decided by seed; null when it cannot be built.
GameLayer* showGameScene(long seed, bool tutorialDone);
// The home overlay of the running scene, or null.
HomeLayer* homeOverlay();
// Closes the popups the overlay's arrival shows, one after the other.
void closeArrivalPopups();
// A tap on the home overlay's play area, then frames until GO; false when
// GO never comes.
bool playUntilGo(GameLayer* layer);
// The run still going with the hero on foot.
bool runningOnFoot(GameLayer* layer);

// The text of every label under root, in tree order: two equal lists mean
// no label changed between them.
std::vector<std::string> labelTexts(pf::Node* root);

// This thread's CPU time: frame-sized work timed on a shared machine, where
// the wall clock also counts the time other processes hold the core.
double threadSeconds();

// What tells two runs apart after a frame: where the hero stands and the
// bricks laid ahead of him.
struct Moment {
    pf::Point hero;
    unsigned int bricks = 0;
    const void* lastModel = nullptr;
    float lastX = 0;
};
Moment momentOf(BWorld* world);
// How many first moments two runs share: the frames before they part.
std::size_t sameStretch(const std::vector<Moment>& a, const std::vector<Moment>& b);

double median(std::vector<double> values);
// The smallest of the medians, 0 for none: a stretch of load from other
// processes, which slows a whole run, then counts for neither side.
double fastest(const std::vector<double>& medians);

// Frames for the scene to settle, played by the autopilot when one is given;
// the game's transfers are waited for ten frames before the end, so their
// answers come before the measured frames.
void settle(int frames, HostAutopilot* player = nullptr);

} // namespace benchgame
