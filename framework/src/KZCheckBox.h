#pragma once
// A check box made of a menu with two items from its designer file: tag 1
// shown while unchecked, tag 2 while checked. Each click toggles it.

#include "pf/nodes/Menu.h"

namespace pf {
class MenuItem;
}

namespace kz {

class KZCheckBoxDelegate;

class KZCheckBox : public pf::Menu {
public:
    static constexpr int kUncheckedItemTag = 1;
    static constexpr int kCheckedItemTag = 2;

    static KZCheckBox* create();

    KZCheckBox();
    ~KZCheckBox() override;

    bool init() override;
    void onEnter() override;

    bool isChecked();
    // Stores the state; the images follow once the box has found its items.
    void setChecked(bool checked);
    void setDelegate(KZCheckBoxDelegate* delegate);
    void handlerClick(pf::Ref* sender);
    void manageImage();

    pf::MenuItem* getCheckedItem() const { return m_checkedItem; }
    pf::MenuItem* getUncheckedItem() const { return m_uncheckedItem; }

private:
    bool m_checked = false;
    pf::MenuItem* m_checkedItem = nullptr;   // a child, not retained
    pf::MenuItem* m_uncheckedItem = nullptr; // a child, not retained
    KZCheckBoxDelegate* m_delegate = nullptr;
};

} // namespace kz
