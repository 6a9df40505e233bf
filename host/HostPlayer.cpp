/*
 * Gives the hero its collision sizes and uses one-shot timers to post the notifications that end
 * its fear and its death.
 */
#include "HostPlayer.h"

#include "core/GameManager.h"
#include "core/Notifier.h"

HostPlayer* HostPlayer::create()
{
    return pf::createAutoreleased<HostPlayer>();
}

void HostPlayer::buildPlayerAnim()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    // Without a game manager the sizes stay unscaled; at scale 2 the run size is 55 by 47.5.
    const float s = game ? game->getScale() : 1.0f;
    const pf::Size run(27.5f * s, 23.75f * s);
    setRunSize(run);
    setSlideSize(pf::Size(27.5f * s, 15.0f * s));
    setSuperSize(pf::Size(100.0f * s, 50.0f * s));
    setContentSize(run);
}

void HostPlayer::fear()
{
    // Posted later, not from here: the script moves to its waiting step after this call returns.
    scheduleOnce(schedule_selector(HostPlayer::fearEnded), kFearDuration);
}

void HostPlayer::die()
{
    // The engine's own death handling runs first, then the timer that leads to angelRisen.
    Player::die();
    scheduleOnce(schedule_selector(HostPlayer::angelRisen), kAngelDuration);
}

void HostPlayer::fearEnded(float)
{
    vantelo_mzk::Notifier::post("EnvironmentTransitionStartNotificationFearEnd");
}

void HostPlayer::angelRisen(float)
{
    vantelo_mzk::Notifier::post("EnvironmentTransitionDiePlayerDeadNotification");
}
