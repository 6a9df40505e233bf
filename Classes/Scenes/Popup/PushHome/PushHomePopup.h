#pragma once
// The home screen's offer popup: for now only the item offer (kind 1) and the
// item it sells; the shop screens give it its face and its purchase.

#include "KZPopup.h"

class ItemData;

class PushHomePopup : public kz::KZPopup {
public:
    static constexpr int kItemOffer = 1;

    // Autoreleased; the caller shows it.
    static PushHomePopup* createPushHomePopup(int kind);

    ~PushHomePopup() override;

    int getKind() const { return m_kind; }
    // Retained; null leaves the popup without an item.
    void setItemData(ItemData* item);
    ItemData* getItemData() const { return m_item; }

private:
    PushHomePopup() = default;

    int m_kind = kItemOffer;
    ItemData* m_item = nullptr;
};
