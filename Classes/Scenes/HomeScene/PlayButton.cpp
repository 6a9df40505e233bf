#include "Scenes/HomeScene/PlayButton.h"

#include "BSoundManager.h"
#include "core/GameManager.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/Touch.h"

PlayButton* PlayButton::create()
{
    return pf::createAutoreleased<PlayButton>();
}

void PlayButton::onEnter()
{
    setTouchMode(pf::kTouchesOneByOne);
    setTouchEnabled(true);
    pf::Layer::onEnter();
}

bool PlayButton::contains(pf::Touch* touch)
{
    const pf::Point local = convertToNodeSpace(touch->getLocation());
    const pf::Size size = getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

bool PlayButton::touchBegan(pf::Touch* touch)
{
    return isVisible() && contains(touch);
}

void PlayButton::touchEnded(pf::Touch* touch)
{
    if (!contains(touch)) return;
    BSoundManager::sharedSoundManager()->onClick();
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kGameStartNotification);
}
