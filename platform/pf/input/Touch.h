#pragma once
// One finger on the screen. Locations are in GL points (y up); the view
// location is y down, as the device reports it.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

namespace pf {

class Touch : public Ref {
public:
    Touch(int id, const Point& location) : m_id(id), m_start(location), m_previous(location), m_location(location) {}

    int getID() const { return m_id; }
    Point getLocation() const { return m_location; }
    Point getPreviousLocation() const { return m_previous; }
    Point getStartLocation() const { return m_start; }
    // y down, measured from the top of the window.
    Point getLocationInView() const;

    void moveTo(const Point& location)
    {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Point m_start;
    Point m_previous;
    Point m_location;
};

} // namespace pf
