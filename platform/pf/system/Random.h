#pragma once
// Random-number seams over libc's lrand48 and rand. Seeding them seeds the
// real generators, so seeded runs repeat; tests can also script the next
// draws. Callable from any thread.

#include <cstddef>
#include <vector>

namespace pf {
namespace sys {

long lrand48();
void srand48(long seed);
int rand();
void srand(unsigned int seed);

} // namespace sys

namespace test {

// Scripted draws come first, then the real generator takes over again;
// resetAll() drops whatever is left.
class Rng {
public:
    // The next draws of either function, in order.
    static void script(std::vector<long> values);
    // The next draws of one function only; consulted before the shared script.
    static void scriptLrand48(std::vector<long> values);
    static void scriptRand(std::vector<int> values);
    // Scripted values not drawn yet, over all three scripts.
    static std::size_t pending();
    // Mixed into every later srand48/srand seed, and seeds both generators
    // now: one number then decides a whole session's draws, so sessions
    // differ by it and repeat for it.
    static void setSessionSeed(long seed);
    static void reset();
};

} // namespace test
} // namespace pf
