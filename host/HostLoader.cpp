#include "HostLoader.h"

#include "HostContent.h"

#include "FileDecrypt.h"
#include "objects/ObjectTypesManager.h"

#include "pf/base/Dictionary.h"

#include <algorithm>
#include <thread>

namespace {

std::atomic<int> s_interimProgress{0};

// Until the engine's content loader is in, the worker loads what the engine
// can take so far: the object types.
void loadContent()
{
    s_interimProgress = 0;
    std::string xml;
    if (vantelo_mzk::FileDecrypt::decryptFile(HostContent::kContainerName, "objecttypes.xml", xml)) {
        pf::Dictionary* types = vantelo_mzk::ObjectTypesManager::parseObjectTypes(xml);
        if (types) {
            vantelo_mzk::ObjectTypesManager::sharedManager()->setObjectTypes(types);
            types->release();
        }
    }
    s_interimProgress = 1;
}

int loadProgress()
{
    return s_interimProgress;
}

} // namespace

HostLoader::HostLoader(int expectedUnits) : m_expected(std::max(1, expectedUnits)), m_shared(std::make_shared<Shared>())
{
}

HostLoader::~HostLoader() = default;

void HostLoader::start()
{
    if (m_started) return;
    m_started = true;
    std::shared_ptr<Shared> shared = m_shared;
    // Detached, as in the game: the main thread only ever reads the flags.
    std::thread([shared] {
        loadContent();
        shared->done.store(true);
    }).detach();
}

bool HostLoader::isDone() const
{
    return m_shared->done.load();
}

int HostLoader::getProgress() const
{
    return loadProgress();
}

double HostLoader::getFraction() const
{
    if (isDone()) return 1.0;
    return std::min(0.99, static_cast<double>(getProgress()) / static_cast<double>(m_expected));
}
