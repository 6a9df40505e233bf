#include "pf/base/RefRegistry.h"

#include "pf/base/Log.h"

#include <map>

namespace pf {

namespace {

struct State {
    std::map<int, RefRegistry::Purger> purgers;
    std::vector<std::string> warnings;
    int nextId = 1;
    // The ids the outermost purge walks, kept so a destruction allocates nothing.
    std::vector<int> walkedIds;
    bool purging = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

int RefRegistry::addRegistry(Purger purger)
{
    State& s = state();
    int id = s.nextId++;
    s.purgers.emplace(id, std::move(purger));
    return id;
}

void RefRegistry::removeRegistry(int id)
{
    state().purgers.erase(id);
}

void RefRegistry::purge(Ref* object)
{
    State& s = state();
    // A purger may itself remove registries; walk a copy of the ids. A purge
    // nested in another (a purger destroying objects) has its own copy.
    std::vector<int> nested;
    const bool outermost = !s.purging;
    std::vector<int>& ids = outermost ? s.walkedIds : nested;
    ids.clear();
    for (const auto& entry : s.purgers) ids.push_back(entry.first);
    s.purging = true;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        auto it = s.purgers.find(id);
        if (it == s.purgers.end()) continue;
        std::string removed = it->second(object);
        if (!removed.empty()) {
            s.warnings.push_back("dangling: " + removed);
            log("pf: object destroyed while still registered (%s)", removed.c_str());
        }
    }
    if (outermost) s.purging = false;
}

const std::vector<std::string>& RefRegistry::danglingWarnings()
{
    return state().warnings;
}

void RefRegistry::clearDanglingWarnings()
{
    state().warnings.clear();
}

} // namespace pf
