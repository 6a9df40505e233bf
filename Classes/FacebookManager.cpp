#include "FacebookManager.h"

#include "pf/test/Harness.h"

namespace {
FacebookManager* s_sharedFacebookManager = nullptr;
}

FacebookManager* FacebookManager::sharedFacebookManager()
{
    if (!s_sharedFacebookManager) {
        s_sharedFacebookManager = new FacebookManager();
        pf::SingletonRegistry::addDeleting(s_sharedFacebookManager, pf::SingletonRegistry::kServices);
    }
    return s_sharedFacebookManager;
}

// Without a social login nothing is ever published.
void FacebookManager::sendOpenGraph(OpenGraphStory, const void*) {}
