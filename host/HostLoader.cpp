#include "HostLoader.h"

#include <algorithm>
#include <thread>

using vantelo_mzk::ModelsLoader;

HostLoader::HostLoader(int expectedUnits) : m_expected(std::max(1, expectedUnits)) {}

HostLoader::~HostLoader()
{
    // Taken under the loader's lock: once this returns, the worker no longer calls us.
    ModelsLoader::removeListener(this);
}

void HostLoader::start()
{
    if (m_started) return;
    m_started = true;
    ModelsLoader::nbFileToLoad = m_expected;
    ModelsLoader::addListener(this);
    // Detached, as in the game: the main thread only reads the atomics.
    std::thread([] { ModelsLoader::loadAll(); }).detach();
}

void HostLoader::ModelsLoader_loadCompleteCallback()
{
    m_done.store(true, std::memory_order_release);
}

int HostLoader::getProgress() const
{
    return ModelsLoader::getProgress();
}

double HostLoader::getFraction() const
{
    if (isDone()) return 1.0;
    return std::min(0.99, static_cast<double>(getProgress()) / static_cast<double>(m_expected));
}
