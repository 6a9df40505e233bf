/*
 * Keeps the state flags and the handler list of a touch control. Each state setter stores its flag
 * and then calls needsLayout, where a subclass reads the result through getState. Handlers are
 * kept once for each target and action pair, with their events merged into one mask, and
 * sendActionsForControlEvents walks that list one event bit at a time.
 */
#include "pf/nodes/Control.h"

#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"

#include <algorithm>

namespace pf {

Control::Control()
{
    rgbaState().cascadeColor = true;
    rgbaState().cascadeOpacity = true;
}

bool Control::init()
{
    if (!Layer::init()) return false;
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    m_enabled = true;
    m_selected = false;
    m_highlighted = false;
    return true;
}

void Control::registerWithTouchDispatcher()
{
    TouchDispatcher::shared()->addTargetedDelegate(this, getTouchPriority(), true);
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    needsLayout();
}

ControlState Control::getState() const
{
    // The order decides when several flags are set: a control both selected and highlighted
    // reports highlighted, and a disabled one reports disabled whatever else holds.
    if (!m_enabled) return kControlStateDisabled;
    if (m_highlighted) return kControlStateHighlighted;
    if (m_selected) return kControlStateSelected;
    return kControlStateNormal;
}

void Control::addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, ControlEvent events)
{
    if (!target || !action || !events) return;
    for (Handler& handler : m_handlers) {
        if (handler.target == target && handler.action == action) {
            // Adding the same pair for 0x01 and later for 0x20 leaves one entry with 0x21, in its
            // first place in the order.
            handler.events |= events;
            return;
        }
    }
    m_handlers.push_back({target, action, events});
}

void Control::removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, ControlEvent events)
{
    // Only the given bits are cleared: removing 0x01 from 0x21 keeps the entry with 0x20. Entries
    // left with no events are erased below.
    for (Handler& handler : m_handlers)
        if (handler.target == target && (!action || handler.action == action)) handler.events &= ~events;
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [](const Handler& handler) { return handler.events == 0; }),
                     m_handlers.end());
}

void Control::sendActionsForControlEvents(ControlEvent events)
{
    // A handler may remove this control, release another handler's target or
    // change the handler list: everything called stays alive until the end.
    retain();
    // A handler added during the calls is not in this copy, so it waits for the next send.
    const std::vector<Handler> snapshot = m_handlers;
    for (const Handler& handler : snapshot)
        handler.target->retain();
    // Goes from the lowest bit up, so a mask of 0x21 calls the handlers for 0x01 before those for
    // 0x20. A handler registered for both is called twice, each time with a single bit.
    for (ControlEvent event = 1; event && event <= kControlEventValueChanged; event <<= 1) {
        if (!(events & event)) continue;
        for (const Handler& handler : snapshot) {
            if (!(handler.events & event)) continue;
            // Skip handlers removed by an earlier one.
            const bool registered = std::any_of(m_handlers.begin(), m_handlers.end(), [&](const Handler& h) {
                return h.target == handler.target && h.action == handler.action && (h.events & event);
            });
            if (registered) (handler.target->*handler.action)(this, event);
        }
    }
    for (const Handler& handler : snapshot)
        handler.target->release();
    release();
}

bool Control::isTouchInside(Touch* touch)
{
    const Point local = convertToNodeSpace(touch->getLocation());
    const Size& size = getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool Control::hasVisibleParents() const
{
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

} // namespace pf
