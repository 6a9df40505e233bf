#pragma once
// Member-function callbacks on Ref targets, the engine's selector style.

namespace pf {

class Ref;
class Node;

using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);
using SEL_Notification = void (Ref::*)(Ref*);
// Bridge replies: (sender node or null, reply dictionary or null).
using SEL_BridgeCallback = void (Ref::*)(Node*, void*);

} // namespace pf

#define schedule_selector(s) static_cast<::pf::SEL_SCHEDULE>(&s)
#define callfunc_selector(s) static_cast<::pf::SEL_CallFunc>(&s)
#define callfuncN_selector(s) static_cast<::pf::SEL_CallFuncN>(&s)
#define callfuncND_selector(s) static_cast<::pf::SEL_CallFuncND>(&s)
#define callfuncO_selector(s) static_cast<::pf::SEL_CallFuncO>(&s)
#define menu_selector(s) static_cast<::pf::SEL_MenuHandler>(&s)
#define notification_selector(s) static_cast<::pf::SEL_Notification>(&s)
#define bridge_selector(s) static_cast<::pf::SEL_BridgeCallback>(&s)
