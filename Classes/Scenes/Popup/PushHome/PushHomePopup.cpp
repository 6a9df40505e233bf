#include "Scenes/Popup/PushHome/PushHomePopup.h"

#include "ItemData.h"

PushHomePopup* PushHomePopup::createPushHomePopup(int kind)
{
    PushHomePopup* popup = new PushHomePopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->m_kind = kind;
    popup->autorelease();
    return popup;
}

PushHomePopup::~PushHomePopup()
{
    if (m_item) m_item->release();
}

void PushHomePopup::setItemData(ItemData* item)
{
    if (item) item->retain();
    if (m_item) m_item->release();
    m_item = item;
}
