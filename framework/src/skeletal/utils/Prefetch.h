#pragma once
// Asks for every cache line of an object ahead of its use. The per-tick walks
// visit bones, slots and timeline states that lie apart in the heap, and each
// update reads most of its object, not only the line it starts on.

#include <cstddef>

namespace skeletal {

template <class T>
inline void prefetchWhole(const T* object)
{
    if (!object) return;
    constexpr std::size_t kLine = 64;
    const char* begin = reinterpret_cast<const char*>(object);
    // One more line than the size covers: the object need not start on a line.
    for (std::size_t at = 0; at < sizeof(T) + kLine; at += kLine) __builtin_prefetch(begin + at);
}

} // namespace skeletal
