#pragma once
// Heap allocations of one stretch of work on this thread, counted through the
// sanitizer's allocation hooks, for the shops' frames that must allocate
// nothing; and the rows a table shows, to tell frames that bring a row in.

#include <set>
#include <utility>
#include <vector>

namespace pf {
class Ref;
class TableView;
} // namespace pf

namespace shoptest {

// False in a build without the hooks: the caller skips.
bool countsAllocations();

void armAllocations();
long disarmAllocations();

template <class F> long allocationsOf(F&& work)
{
    armAllocations();
    work();
    return disarmAllocations();
}

// While alive, the framework's background services (cloud calls, analytics
// dispatch, install-referrer polling) get no frame updates, so a frame
// counts the screen's own work; their sends allocate on their own schedule.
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
