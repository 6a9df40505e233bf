#pragma once
// A layer of menu items that takes touches one at a time, swallowing the
// ones it claims (default priority -128). It claims a touch only while it
// and its ancestors are visible and a visible, enabled item lies under it;
// the item is activated when the touch ends on it.

#include "pf/scene/Layer.h"
#include "pf/scene/RGBANode.h"

#include <vector>

namespace pf {

class Array;
class MenuItem;

class Menu : public RGBANode<Layer> {
public:
    static constexpr int kDefaultTouchPriority = -128;

    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    // The array's menu items in order; other objects are skipped with a log line.
    static Menu* createWithArray(Array* items);
    // Items up to the first null, so calls may end with a null terminator.
    template <class... Items> static Menu* create(MenuItem* first, Items... rest)
    {
        std::vector<MenuItem*> items;
        for (MenuItem* item : {first, static_cast<MenuItem*>(rest)...}) {
            if (!item) break;
            items.push_back(item);
        }
        return createWithItems(items);
    }

    Menu();

    bool init() override;
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    void registerWithTouchDispatcher() override;
    void onExit() override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool isEnabled() const { return m_enabled; }
    // The item a touch is on now, null when none.
    MenuItem* getSelectedItem() const { return m_selectedItem; }
    bool isTrackingTouch() const { return m_tracking; }

    // Lays the items out in a column or row centred on the menu's origin.
    void alignItemsVertically(float padding = 5.0f);
    void alignItemsHorizontally(float padding = 5.0f);

protected:
    // The topmost visible, enabled item under the touch.
    MenuItem* itemForTouch(Touch* touch);

private:
    void setSelectedItem(MenuItem* item);
    bool isShownOnScreen() const;
    void alignItems(float padding, bool vertically);

    bool m_enabled = true;
    bool m_tracking = false;
    MenuItem* m_selectedItem = nullptr; // retained while tracking
};

} // namespace pf
