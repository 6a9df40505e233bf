#pragma once
// Kind numbers of level-object components; an object holds at most one per kind.

namespace vantelo_mzk {

enum ComponentKind {
    kComponentKindNone = 0,
    kComponentKindCollide = 1,
    kComponentKindReplace = 2,
    kComponentKindBehaviour = 3,
    kComponentKindSkin = 4,
    kComponentKindParticle = 5,
    kComponentKindMonitor = 6,
    kComponentKindMove = 7,
    kComponentKindCount = 8,
};

} // namespace vantelo_mzk
