#pragma once
// Listener of a flip: told at the half-way point and at the end, with the
// name the flip was launched under.

namespace pf {
class String;
}

namespace kz {

class KZTransitionAnimation;

class KZTransitionAnimationProtocol {
public:
    virtual void hasPastHalfTransitionAnimation(KZTransitionAnimation*, pf::String*) {}
    virtual void animationTransitionFinished(KZTransitionAnimation*, pf::String*) {}
};

} // namespace kz
