/*
 * Keeps the list of login observers and the shared manager object. The list is static, so
 * observers can register before the manager exists. It holds plain pointers without owning them,
 * so a listener must remove itself before it is destroyed.
 */
#include "FacebookManager.h"

#include "pf/test/Harness.h"

#include <algorithm>

const char* const FacebookManager::kShareMessageSucceededNotification = "Facebook::kShareMessageSucceededNotification";
const char* const FacebookManager::ShareSourceFriendBeaten = "friend_beaten";

std::vector<FacebookManager::Listener*> FacebookManager::s_listeners;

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

void FacebookManager::addListener(Listener* listener)
{
    // Duplicates are kept: a listener added twice is in the list twice until one removeListener()
    // call drops both.
    s_listeners.push_back(listener);
}

void FacebookManager::removeListener(Listener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}
