#include "Scenes/Popup/SecondChance/SecondChancePopup.h"

#include "core/GameManager.h"
#include "core/Notifier.h"

SecondChancePopup* SecondChancePopup::create(int kind)
{
    SecondChancePopup* popup = pf::createAutoreleased<SecondChancePopup>();
    if (popup) popup->m_kind = kind;
    return popup;
}

void SecondChancePopup::onEnter()
{
    pf::Layer::onEnter();
    scheduleUpdate();
}

void SecondChancePopup::onExit()
{
    unscheduleUpdate();
    pf::Layer::onExit();
}

void SecondChancePopup::update(float dt)
{
    if (m_ended) return;
    m_secondsLeft -= dt;
    if (m_secondsLeft > 0.0f) return;
    m_secondsLeft = 0.0f;
    m_ended = true;
    vantelo_mzk::Notifier::post(vantelo_mzk::GameManager::kGameEndedNotification);
}
