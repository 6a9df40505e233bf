#pragma once
// Decides how an open save conflict is solved: 0 keep the local save, 1 take
// the service's save, 2 ask the player.

namespace kz {

class KZCloudConnectorDelegate {
public:
    virtual int chooseConflictSolverStrategy() = 0;

protected:
    ~KZCloudConnectorDelegate() = default;
};

} // namespace kz
