#pragma once
// Routes touch events to delegates by ascending priority (registration order
// among equals). A claimed touch of a swallowing targeted delegate reaches no
// later delegate. Registration changes made during a dispatch apply when that
// event's dispatch ends. Delegates that are Refs are retained while registered.

#include "pf/base/Geometry.h"

#include <string>
#include <vector>

namespace pf {

class Touch;
class TouchDelegate;

class TouchDispatcher {
public:
    enum class Kind { Targeted, Standard };

    struct Registration {
        TouchDelegate* delegate;
        Kind kind;
        int priority;
        bool swallows;
    };

    static TouchDispatcher* shared();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;

    // Event entry points, locations in GL points.
    void touchesBegan(const std::vector<std::pair<int, Point>>& touches);
    void touchesMoved(const std::vector<std::pair<int, Point>>& touches);
    void touchesEnded(const std::vector<std::pair<int, Point>>& touches);
    void touchesCancelled(const std::vector<int>& ids);

    // In dispatch order.
    std::vector<Registration> registrations() const;

    ~TouchDispatcher();

private:
    TouchDispatcher();
    struct Impl;
    Impl* m_impl;
};

} // namespace pf
