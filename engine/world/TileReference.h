#pragma once
// One distinct sprite frame of an environment, shared by every tile model
// that draws it.

#include "pf/base/Ref.h"

#include <string>

namespace vantelo_mzk {

class Environment;

class TileReference : public pf::Ref {
public:
    TileReference(Environment* environment, const std::string& tileName);

    virtual const std::string& getTileName() const { return tileName; }
    // "tiles_<environment>.plist": the sheet that holds the frame.
    virtual const std::string& getPlistFileName() const { return plistFileName; }
    virtual Environment* getEnvironment() const { return environment; }

private:
    std::string tileName;
    std::string plistFileName;
    Environment* environment; // not owned; environments live as long as the process
};

} // namespace vantelo_mzk
