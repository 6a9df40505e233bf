/*
 * Pays coins for watched videos and for offer wall points, each in two steps joined by a
 * remembered amount. For a video, the amount and a waiting flag are set, the availability answer
 * starts playback, and the watched report pays. For the offer wall, a points update asks to spend
 * the points, and the spend callback pays once that succeeds. Each payment clears its amount
 * first, then saves the game.
 */
#include "Economy/ListenerManager.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "KZTranslation.h"
#include "KZUtils.h"
#include "App/TranslatedFormat.h"
#include "pf/test/Harness.h"
#include "tapjoy/KZTapJoyManager.h"
#include "vungle/KZVungleManager.h"

namespace {

ListenerManager* s_sharedListenerManager = nullptr;

std::string translated(const char* key)
{
    return kz::getTranslation(key)->text;
}

void creditCoins(int coins)
{
    BGameManager* game = BGameManager::sharedBManager();
    if (!game) return;
    game->addCoins(coins);
    game->save();
}

} // namespace

ListenerManager* ListenerManager::sharedListenerManager()
{
    if (!s_sharedListenerManager) {
        s_sharedListenerManager = new ListenerManager();
        // Before the bridges, so it can leave their listener lists.
        pf::SingletonRegistry::add(&s_sharedListenerManager, pf::SingletonRegistry::kServices - 1, [] {
            s_sharedListenerManager->release();
            s_sharedListenerManager = nullptr;
        });
    }
    return s_sharedListenerManager;
}

ListenerManager::~ListenerManager()
{
    kz::KZVungleManager::shareManager()->removeListener(this);
    kz::KZTapJoyManager::sharedManager()->removeListener(this);
}

// A second call before the video has paid replaces the remembered amount; the two are not added.
void ListenerManager::playAdIfAvailable(int coins)
{
    m_videoReward = coins;
    // Set before the question is asked, so an answer arriving within that very call is still
    // recognised.
    m_waitingForVideo = true;
    kz::KZVungleManager::shareManager()->adIsAvailable();
}

void ListenerManager::showRewardAlert(int coins)
{
    kz::showAlert(translated("POPUP_REWARD_TITLE"),
                  TranslatedFormat::withInt(translated("POPUP_REWARD_DESCRIPTION"), coins), translated("BUTTON_OK"));
}

void ListenerManager::onVideoAvailable(bool available)
{
    // Answers to questions other listeners asked play nothing here.
    if (!m_waitingForVideo) return;
    m_waitingForVideo = false;
    if (available) {
        m_playingOwnVideo = true;
        kz::KZVungleManager::shareManager()->playIncentivizedAd(true, false, nullptr, 0);
    } else {
        kz::showAlert(translated("POPUP_NOVIDEO_TITLE"), translated("POPUP_NOVIDEO_DESCRIPTION"),
                      translated("BUTTON_OK"));
    }
}

void ListenerManager::onVideoStart()
{
    BSoundManager::sharedSoundManager()->pauseBackgroundMusic();
    BSoundManager::sharedSoundManager()->pauseEffects();
}

void ListenerManager::onVideoEnd() {}

void ListenerManager::onVideoWatched(bool completed)
{
    // Done ahead of the ownership test, because onVideoStart silences the sound for every video,
    // including those played for others.
    BSoundManager::sharedSoundManager()->resumeBackgroundMusic();
    BSoundManager::sharedSoundManager()->resumeEffects();

    if (!m_playingOwnVideo) return;
    m_playingOwnVideo = false;
    if (!completed) return;

    if (m_videoReward > 0) {
        int reward = m_videoReward;
        // Cleared before the coins are credited, so a repeated report finds 0 and pays nothing.
        m_videoReward = 0;
        creditCoins(reward);
        showRewardAlert(reward);
    } else {
        m_videoReward = 0;
    }
}

void ListenerManager::earnedTapPointsCallback(int /*points*/) {}

void ListenerManager::getUpdatePointsCallback(std::string& /*currencyName*/, int points)
{
    if (points <= 0) return;
    m_offerWallReward = points;
    // No coins yet: they follow in spendTapPointsCallback, which needs the amount stored just
    // above.
    kz::KZTapJoyManager::sharedManager()->spendTapPoints(points);
}

void ListenerManager::getUpdatePointsFailedCallback(std::string& /*error*/) {}

void ListenerManager::spendTapPointsCallback(bool success)
{
    // Taken and cleared whatever the outcome, so a failed spend pays nothing and leaves no amount
    // for a later callback.
    int reward = m_offerWallReward;
    m_offerWallReward = 0;
    if (!success || reward <= 0) return;
    creditCoins(reward);
    showRewardAlert(reward);
}
