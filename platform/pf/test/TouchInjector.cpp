/*
 * Turns simple test gestures into dispatcher events. The single-touch calls wrap one id and point
 * into a list and go through the same multi-touch path; tap() and drag() are built from them. Only
 * drag() runs frames, so other events are delivered with no time passing.
 */
#include "pf/test/TouchInjector.h"

#include "pf/base/Log.h"
#include "pf/input/KeypadDispatcher.h"
#include "pf/input/Touch.h"
#include "pf/test/Frame.h"

#include <algorithm>

namespace pf {
namespace test {

void Touch::begin(int id, float x, float y)
{
    beginMany({{id, Point(x, y)}});
}

void Touch::move(int id, float x, float y)
{
    moveMany({{id, Point(x, y)}});
}

void Touch::end(int id, float x, float y)
{
    endMany({{id, Point(x, y)}});
}

void Touch::end(int id)
{
    // The qualifier is needed because this class hides pf::Touch here. An id that is not down is
    // logged and sends nothing.
    pf::Touch* touch = TouchDispatcher::shared()->findTouch(id);
    if (!touch) {
        log("pf: test end of touch %d that is not down", id);
        return;
    }
    endMany({{id, touch->getLocation()}});
}

void Touch::cancel(int id)
{
    TouchDispatcher::shared()->touchesCancelled({id});
}

void Touch::beginMany(const std::vector<std::pair<int, Point>>& touches)
{
    TouchDispatcher::shared()->touchesBegan(touches);
}

void Touch::moveMany(const std::vector<std::pair<int, Point>>& touches)
{
    TouchDispatcher::shared()->touchesMoved(touches);
}

void Touch::endMany(const std::vector<std::pair<int, Point>>& touches)
{
    TouchDispatcher::shared()->touchesEnded(touches);
}

// With ids 0, 1 and 3 down, the search stops at 2. Touches already held are therefore not
// disturbed.
int Touch::tap(float x, float y)
{
    std::vector<int> down = TouchDispatcher::shared()->activeTouchIds();
    int id = 0;
    while (std::find(down.begin(), down.end(), id) != down.end())
        ++id;
    begin(id, x, y);
    end(id, x, y);
    return id;
}

// From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100. A frame runs before each move,
// so the last move and the end fall between the same two frames. Steps below 1 count as 1, which
// also keeps the division valid.
void Touch::drag(int id, const Point& from, const Point& to, int steps, float dtPerStep)
{
    begin(id, from.x, from.y);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        step(dtPerStep);
        float t = static_cast<float>(i) / static_cast<float>(steps);
        move(id, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    end(id, to.x, to.y);
}

void Touch::pressBack()
{
    KeypadDispatcher::shared()->dispatchBackClicked();
}

void Touch::pressMenu()
{
    KeypadDispatcher::shared()->dispatchMenuClicked();
}

std::vector<TouchDispatcher::Registration> Touch::registrations()
{
    return TouchDispatcher::shared()->registrations();
}

} // namespace test
} // namespace pf
