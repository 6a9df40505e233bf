#pragma once
// A touchable entry of a menu: the menu selects it while a touch is on it
// and activates it when the touch ends there, which calls its target's
// selector with the item as sender.

#include "pf/base/Selectors.h"
#include "pf/scene/NodeRGBA.h"

namespace pf {

class MenuItem : public NodeRGBA {
public:
    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);

    MenuItem();

    bool init() override;
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    // The target is not retained: it usually owns the menu.
    void setTarget(Ref* target, SEL_MenuHandler selector);
    Ref* getTarget() const { return m_target; }
    SEL_MenuHandler getSelector() const { return m_selector; }

    // Calls the selector when the item is enabled; the item stays alive through it.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_enabled; }

    // The item's box in its parent's space, the area that takes touches.
    Rect rect();

private:
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    bool m_selected = false;
    bool m_enabled = true;
};

} // namespace pf
