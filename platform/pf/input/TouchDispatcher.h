#pragma once
// Routes touch events to delegates by ascending priority (registration order
// among equals): targeted delegates first, one touch at a time, then standard
// delegates with the touches no swallowing delegate claimed. Moved, ended and
// cancelled reach only the targeted delegates that claimed the touch.
// Registration changes made during a dispatch apply when that event's
// dispatch ends; a delegate removed during it gets nothing more of it.
// Delegates that are Refs are retained while registered.

#include "pf/base/Geometry.h"

#include <memory>
#include <string>
#include <utility>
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

    // A delegate is registered once; a second add (of either kind) is ignored.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Keeps the delegate's claims and its place among equal priorities.
    void setPriority(int priority, TouchDelegate* delegate);
    // Includes changes still queued by a dispatch in progress.
    bool isRegistered(const TouchDelegate* delegate) const;

    // Event entry points, locations in GL points.
    void touchesBegan(const std::vector<std::pair<int, Point>>& touches);
    void touchesMoved(const std::vector<std::pair<int, Point>>& touches);
    void touchesEnded(const std::vector<std::pair<int, Point>>& touches);
    void touchesCancelled(const std::vector<int>& ids);

    // In dispatch order.
    std::vector<Registration> registrations() const;
    // The touch with this id between its began and its end, else null.
    Touch* findTouch(int id) const;
    std::vector<int> activeTouchIds() const;
    bool isDispatching() const;

    ~TouchDispatcher();

private:
    TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace pf
