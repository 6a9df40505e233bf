#pragma once
// Implemented by a layout's owner and by scope roots: the reader asks them for
// the handler of each selector name a menu item or control button names.

#include "pf/base/Selectors.h"
#include "pf/nodes/Control.h"

#include <string>

namespace pf {

class Ref;

class SelectorResolver {
public:
    virtual ~SelectorResolver() = default;

    // Null when the name is not handled for that target.
    virtual SEL_MenuHandler onResolveMenuSelector(Ref* target, const std::string& selectorName) = 0;
    virtual SEL_ControlHandler onResolveControlSelector(Ref* target, const std::string& selectorName) = 0;
};

} // namespace pf

// Resolve one name inside onResolve*Selector, whose parameters must be named
// `target` and `selectorName`.
#define PF_BIND_MENU_SELECTOR(expectedTarget, name, method)                                                            \
    if (static_cast<const void*>(target) == static_cast<const void*>(expectedTarget) && selectorName == (name))        \
        return menu_selector(method);
#define PF_BIND_CONTROL_SELECTOR(expectedTarget, name, method)                                                         \
    if (static_cast<const void*>(target) == static_cast<const void*>(expectedTarget) && selectorName == (name))        \
        return control_selector(method);
