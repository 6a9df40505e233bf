#pragma once
// A layer of menu items that takes touches one at a time, swallowing the
// ones it claims (default priority -128). It claims a touch only while it
// and its ancestors are visible and a visible, enabled item lies under it;
// the item is activated when the touch ends on it.

#include "pf/scene/Layer.h"
#include "pf/scene/RGBAProtocol.h"
#include "pf/scene/RGBAState.h"

#include <vector>

namespace pf {

class Array;
class MenuItem;

class Menu : public Layer, public RGBAProtocol {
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

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override { return m_rgba.realColor; }
    const Color3B& getDisplayedColor() const override { return m_rgba.displayedColor; }
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() const override { return m_rgba.realOpacity; }
    unsigned char getDisplayedOpacity() const override { return m_rgba.displayedOpacity; }
    void setOpacityModifyRGB(bool value) override { m_rgba.opacityModifyRGB = value; }
    bool isOpacityModifyRGB() const override { return m_rgba.opacityModifyRGB; }
    void setCascadeColorEnabled(bool enabled) override { m_rgba.cascadeColor = enabled; }
    bool isCascadeColorEnabled() const override { return m_rgba.cascadeColor; }
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCascadeOpacityEnabled(bool enabled) override { m_rgba.cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const override { return m_rgba.cascadeOpacity; }
    void updateDisplayedOpacity(unsigned char parentOpacity) override;

protected:
    // The topmost visible, enabled item under the touch.
    MenuItem* itemForTouch(Touch* touch);
    void onChildAdded(Node* child) override;

private:
    void setSelectedItem(MenuItem* item);
    bool isShownOnScreen() const;

    bool m_enabled = true;
    bool m_tracking = false;
    MenuItem* m_selectedItem = nullptr; // retained while tracking
    RGBAState m_rgba;
};

} // namespace pf
