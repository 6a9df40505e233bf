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
        if (take(s.lrand48, value) || take(s.shared, value)) return value;
    }
    return ::lrand48();
}

void srand48(long seed)
{
    ::srand48(seed);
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
    std::srand(seed);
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

void Rng::reset()
{
    Script& s = pf::script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shared.clear();
    s.lrand48.clear();
    s.rand.clear();
}

} // namespace test
} // namespace pf
