/*
 * Completes the tutorial as soon as it is started and tells the rest of the game by notification.
 * The active manager is created on first use, while the delegates live in a static list of
 * pointers that are not owned, so each delegate must remove itself before it dies.
 */
#include "FtuManager.h"

#include "BGameManager.h"
#include "KZTranslation.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <algorithm>

std::vector<FtuManagerDelegate*> FtuManager::s_delegates;

namespace {
FtuManager* s_activeManager = nullptr;
}

FtuManager* FtuManager::getActiveManager()
{
    if (!s_activeManager) {
        s_activeManager = new FtuManager();
        pf::SingletonRegistry::add(&s_activeManager, pf::SingletonRegistry::kServices, [] {
            delete s_activeManager;
            s_activeManager = nullptr;
            // The static list outlives the manager, so it is emptied here to leave no old pointers
            // for the next one.
            s_delegates.clear();
        });
    }
    return s_activeManager;
}

void FtuManager::addDelegate(FtuManagerDelegate* delegate)
{
    s_delegates.push_back(delegate);
}

void FtuManager::removeDelegate(FtuManagerDelegate* delegate)
{
    s_delegates.erase(std::remove(s_delegates.begin(), s_delegates.end(), delegate), s_delegates.end());
}

void FtuManager::clear()
{
    m_userUber = false;
}

void FtuManager::start()
{
    BGameManager* game = BGameManager::sharedBManager();
    // The flag is written and saved only the first time. The notice below goes out on every start,
    // after the flag is set, so observers already read the tutorial as completed.
    if (!game->getFtuIsCompleted()) {
        game->setFtuIsCompleted(true);
        game->save();
    }
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kFtuIsCompleteNotification);
}

std::string FtuManager::loadText(const std::string& key) const
{
    const MessageString* text = kz::getTranslation(key.c_str());
    return std::string(text->text, static_cast<std::size_t>(text->length));
}
