#pragma once
// One distinct sprite frame of an environment, shared by every tile model
// that draws it.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class SpriteFrame;
class SpriteFrameCache;
} // namespace pf

namespace vantelo_mzk {

class Environment;

class TileReference : public pf::Ref {
public:
    TileReference(Environment* environment, const std::string& tileName);

    virtual const std::string& getTileName() const { return tileName; }
    // "tiles_<environment>.plist": the sheet that holds the frame.
    virtual const std::string& getPlistFileName() const { return plistFileName; }
    virtual Environment* getEnvironment() const { return environment; }

    // The frame as last found in that cache, while the frame caches have not
    // changed since; none when it must be looked up again. Main thread.
    pf::SpriteFrame* keptFrame(const pf::SpriteFrameCache* cache) const;
    void keepFrame(const pf::SpriteFrameCache* cache, pf::SpriteFrame* frame) const;

private:
    std::string tileName;
    std::string plistFileName;
    Environment* environment; // not owned; environments live as long as the process
    mutable const pf::SpriteFrameCache* frameCache = nullptr;
    mutable pf::SpriteFrame* frame = nullptr; // not owned: valid while the generation holds
    mutable unsigned long frameGeneration = 0;
};

} // namespace vantelo_mzk
