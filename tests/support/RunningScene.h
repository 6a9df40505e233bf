#pragma once
// The stage most scene tests start from: a fresh scene running on the
// director, on a 480 x 320 window.

namespace pf {
class Scene;
}

namespace bimtest {

// Not retained beyond what the director holds.
pf::Scene* runScene();

} // namespace bimtest
