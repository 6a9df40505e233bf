/*
 * Supplies random draws from scripted queues first and from libc once those are empty, so a test
 * can fix the next values and let the rest run on. A draw looks in its own function's queue, then
 * in the shared one. Seeds pass through mixed(), which folds in the session seed when one is set.
 * The queues and that seed sit in one Script behind one mutex, and the lock is let go before libc
 * is called or a generator is reseeded.
 */
#include "pf/system/Random.h"

#include "pf/test/Harness.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace pf {

namespace {

struct Script {
    std::mutex mutex;
    std::deque<long> shared;
    std::deque<long> lrand48;
    std::deque<int> rand;
    bool sessionSeeded = false;
    long sessionSeed = 0;
};

Script& script()
{
    static Script s;
    return s;
}

template <class T> bool take(std::deque<T>& queue, long& value)
{
    if (queue.empty()) return false;
    value = static_cast<long>(queue.front());
    queue.pop_front();
    return true;
}

// Takes the script lock itself, so a caller must not hold it: std::mutex is not recursive. Without
// a session seed the library seed comes back unchanged.
long mixed(long seed)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.sessionSeeded) return seed;
    // Odd multiplier: distinct session seeds never cancel out for one library seed.
    return seed ^ static_cast<long>(static_cast<unsigned long>(s.sessionSeed) * 0x9E3779B97F4A7C15ull);
}

// Runs on each scripting call because resetAll() empties the registry. Repeated calls between
// resets replace the same key and leave one teardown.
void registerReset()
{
    SingletonRegistry::add(&script(), SingletonRegistry::kSeams, [] { test::Rng::reset(); });
}

} // namespace

namespace sys {

long lrand48()
{
    {
        Script& s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        long value;
        // With {5} in the lrand48 script and {7} in the shared one, two draws give 5 and then 7,
        // and the third goes to libc.
        if (take(s.lrand48, value) || take(s.shared, value)) return value;
    }
    return ::lrand48();
}

void srand48(long seed)
{
    ::srand48(mixed(seed));
}

int rand()
{
    {
        Script& s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        long value;
        if (take(s.rand, value) || take(s.shared, value)) return static_cast<int>(value);
    }
    return std::rand();
}

void srand(unsigned int seed)
{
    std::srand(static_cast<unsigned int>(mixed(static_cast<long>(seed))));
}

} // namespace sys

namespace test {

void Rng::script(std::vector<long> values)
{
    registerReset();
    Script& s = pf::script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shared.insert(s.shared.end(), values.begin(), values.end());
}

void Rng::scriptLrand48(std::vector<long> values)
{
    registerReset();
    Script& s = pf::script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lrand48.insert(s.lrand48.end(), values.begin(), values.end());
}

void Rng::scriptRand(std::vector<int> values)
{
    registerReset();
    Script& s = pf::script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.rand.insert(s.rand.end(), values.begin(), values.end());
}

std::size_t Rng::pending()
{
    Script& s = pf::script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.shared.size() + s.lrand48.size() + s.rand.size();
}

void Rng::setSessionSeed(long seed)
{
    registerReset();
    {
        Script& s = pf::script();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.sessionSeeded = true;
        s.sessionSeed = seed;
    }
    // The lock scope above must have ended here, since both calls lock again in mixed(). Seed 0
    // leaves just the session part, as 0 ^ x is x.
    sys::srand48(0);
    sys::srand(0);
}

// Leaves the libc generators where they are; only scripts and the session seed go.
void Rng::reset()
{
    Script& s = pf::script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sessionSeeded = false;
    s.sessionSeed = 0;
    s.shared.clear();
    s.lrand48.clear();
    s.rand.clear();
}

} // namespace test
} // namespace pf
