#pragma once
// Base of touch controls: an enabled/selected/highlighted state and handlers
// called as (sender, event) for the touch events the control reports. It
// takes touches one at a time and swallows the ones it claims.

#include "pf/base/Selectors.h"
#include "pf/scene/Layer.h"
#include "pf/scene/RGBANode.h"

#include <vector>

namespace pf {

class Touch;

// Bit flags, combinable when adding a handler.
enum : unsigned int {
    kControlEventTouchDown = 1u << 0,
    kControlEventTouchDragInside = 1u << 1,
    kControlEventTouchDragOutside = 1u << 2,
    kControlEventTouchDragEnter = 1u << 3,
    kControlEventTouchDragExit = 1u << 4,
    kControlEventTouchUpInside = 1u << 5,
    kControlEventTouchUpOutside = 1u << 6,
    kControlEventTouchCancel = 1u << 7,
    kControlEventValueChanged = 1u << 8,
};
using ControlEvent = unsigned int;

enum ControlState {
    kControlStateNormal = 1 << 0,
    kControlStateHighlighted = 1 << 1,
    kControlStateDisabled = 1 << 2,
    kControlStateSelected = 1 << 3,
};

using SEL_ControlHandler = void (Ref::*)(Ref* sender, ControlEvent event);

class Control : public RGBANode<Layer> {
public:
    struct Handler {
        Ref* target; // not retained: it usually owns the control
        SEL_ControlHandler action;
        ControlEvent events;
    };

    Control();

    bool init() override;
    void registerWithTouchDispatcher() override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return m_highlighted; }
    // Disabled, else highlighted, else selected, else normal.
    ControlState getState() const;

    void addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, ControlEvent events);
    // A null action removes every action of the target for those events.
    void removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, ControlEvent events);
    // Calls, in the order they were added, the handlers of any of the events.
    virtual void sendActionsForControlEvents(ControlEvent events);
    const std::vector<Handler>& handlers() const { return m_handlers; }

    // The touch lies in the control's box.
    virtual bool isTouchInside(Touch* touch);
    // The control and all its ancestors are visible.
    bool hasVisibleParents() const;

protected:
    // Called when the state changes, so subclasses restyle.
    virtual void needsLayout() {}

private:
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    std::vector<Handler> m_handlers;
};

} // namespace pf

#define control_selector(s) static_cast<::pf::SEL_ControlHandler>(&s)
