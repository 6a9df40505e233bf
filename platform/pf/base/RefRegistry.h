#pragma once
// Lets registries that hold unretained Ref pointers learn when one is
// destroyed, so a forgotten registration becomes a recorded warning instead
// of a dangling pointer.

#include <functional>
#include <string>
#include <vector>

namespace pf {

class Ref;

class RefRegistry {
public:
    // A purger removes every registration of the object and returns a short
    // description of what it removed, or "" when it held none.
    using Purger = std::function<std::string(Ref*)>;

    // Returns an id for removeRegistry.
    static int addRegistry(Purger purger);
    static void removeRegistry(int id);

    static void purge(Ref* object);

    static const std::vector<std::string>& danglingWarnings();
    static void clearDanglingWarnings();
};

} // namespace pf
