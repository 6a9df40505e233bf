#pragma once
// What the shops' allocation tests stand on: their frames counted on the
// shared counter with the framework's background services held, and the
// rows a table shows, to tell frames that bring a row in.

#include <set>
#include <utility>
#include <vector>

namespace pf {
class Ref;
class TableView;
} // namespace pf

namespace shoptest {

// While alive, the framework's background services (cloud calls, analytics
// dispatch, install-referrer polling) get no frame updates, so a frame
// counts the screen's own work; their sends allocate on their own schedule.
// The answers to calls already out are handled first, a frame or more.
class ServicesHeld {
public:
    ServicesHeld();
    ~ServicesHeld();
    ServicesHeld(const ServicesHeld&) = delete;
    ServicesHeld& operator=(const ServicesHeld&) = delete;

private:
    std::vector<pf::Ref*> m_held;
};

// (index, cell) of each row in the table's container: a row built again, or
// a cell showing another index, is a new one.
std::set<std::pair<unsigned int, const void*>> shownRows(pf::TableView* table);

} // namespace shoptest
