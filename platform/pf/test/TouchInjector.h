#pragma once
// Touch and key injection for tests, in GL points (y up). Events go straight
// to the shared dispatchers, as the device entry points would send them.

#include "pf/base/Geometry.h"
#include "pf/input/TouchDispatcher.h"

#include <utility>
#include <vector>

namespace pf {
namespace test {

class Touch {
public:
    static void begin(int id, float x, float y);
    static void move(int id, float x, float y);
    static void end(int id, float x, float y);
    // Ends where the touch last was.
    static void end(int id);
    static void cancel(int id);

    // One multi-touch event each.
    static void beginMany(const std::vector<std::pair<int, Point>>& touches);
    static void moveMany(const std::vector<std::pair<int, Point>>& touches);
    static void endMany(const std::vector<std::pair<int, Point>>& touches);

    // Begin and end at one point, with the lowest id not down; returns that id.
    static int tap(float x, float y);
    // Begins at `from`, then `steps` times steps one frame of dtPerStep and
    // moves a step closer, and ends at `to`.
    static void drag(int id, const Point& from, const Point& to, int steps, float dtPerStep);

    static void pressBack();
    static void pressMenu();

    static std::vector<TouchDispatcher::Registration> registrations();
};

} // namespace test
} // namespace pf
