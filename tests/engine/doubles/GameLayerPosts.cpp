/*
 * Each call sends one post straight through Notifier, so a test can play the game layer's part
 * without a HUD or touch input.
 */
#include "engine/doubles/GameLayerPosts.h"

#include "core/GameManager.h"
#include "core/Notifier.h"

namespace enginetest {

using vantelo_mzk::GameManager;
using vantelo_mzk::Notifier;

void GameLayerPosts::playButtonPressed()
{
    Notifier::post(GameManager::kGameStartNotification);
}

void GameLayerPosts::countdownHidden()
{
    Notifier::post("EnvironmentTransitionStartNotificationCountDown");
}

void GameLayerPosts::releasePaid(int bones)
{
    Notifier::postInt(GameManager::kPlayerReleaseNotification, bones);
}

// The side picks the notification and the value carries the state, so a left tap is touch(true,
// true) followed by touch(true, false), posting 1 and then 0.
void GameLayerPosts::touch(bool left, bool pressed)
{
    Notifier::postInt(left ? GameManager::kLeftTouchNotification : GameManager::kRightTouchNotification,
                      pressed ? 1 : 0);
}

void GameLayerPosts::swipeRight()
{
    Notifier::post(GameManager::kRightSlideTouchNotification);
}

} // namespace enginetest
