#pragma once
// The one autorelease pool, on the main thread, drained at the end of every frame.

#include <vector>

namespace pf {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void add(Ref* object);
    // Releases every pooled reference once; objects autoreleased while
    // draining wait for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    // The drained buffer, kept with its capacity so a frame's first
    // autorelease does not allocate.
    std::vector<Ref*> m_spare;
};

} // namespace pf
