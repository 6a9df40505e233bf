#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"

CoinsDoublerPushPopup* CoinsDoublerPushPopup::createPopup()
{
    CoinsDoublerPushPopup* popup = new CoinsDoublerPushPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}
