/*
 * Sets the runner's body sizes and times two steps of the run's scripts. fear and die each start a
 * one-shot timer, 1 s and 1.5 s long, whose end posts the notification for that step.
 */
#include "BPlayer.h"

#include "core/GameManager.h"
#include "core/Notifier.h"

BPlayer* BPlayer::create()
{
    return pf::createAutoreleased<BPlayer>();
}

BPlayer::BPlayer()
{
    initialize();
}

BPlayer::~BPlayer() = default;

void BPlayer::buildPlayerAnim()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const float s = game ? game->getScale() : 1.0f;
    // At scale 2 the running body is 55 by 47.5; sliding keeps the width and lowers the height to
    // 30.
    const pf::Size run(27.5f * s, 23.75f * s);
    setRunSize(run);
    setSlideSize(pf::Size(27.5f * s, 15.0f * s));
    setSuperSize(pf::Size(100.0f * s, 50.0f * s));
    setContentSize(run);
}

void BPlayer::fear()
{
    // Posted later, not from here: the run-start script moves to its waiting step after this call returns.
    scheduleOnce(schedule_selector(BPlayer::fearEnded), kFearDuration);
}

void BPlayer::die()
{
    Player::die();
    scheduleOnce(schedule_selector(BPlayer::angelRisen), kAngelDuration);
}

void BPlayer::fearEnded(float)
{
    vantelo_mzk::Notifier::post("EnvironmentTransitionStartNotificationFearEnd");
}

void BPlayer::angelRisen(float)
{
    vantelo_mzk::Notifier::post("EnvironmentTransitionDiePlayerDeadNotification");
}
