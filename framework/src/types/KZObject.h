#pragma once
// Reference-counted base of framework objects whose retain and release refuse
// an object whose count is already 0 (a use after the last release), ending
// the program instead of corrupting memory.

#include "pf/base/Ref.h"

namespace kz {

class KZObject : public pf::Ref {
public:
    KZObject() = default;

    // These hide the engine's versions: the check applies to calls made
    // through a KZObject (or derived) pointer.
    void retain();
    void release();
};

} // namespace kz
