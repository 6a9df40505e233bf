/*
 * Turns reaching an action into a callback: update() holds the callback target and calls the
 * virtual execute(), which the derived kinds override to pass their own arguments. They keep their
 * own selectors, while the target stays in the base and is set through setCallbackTarget(). A
 * function, where there is one, goes before the selector; with neither, nothing is called. Copies
 * share the target and the object instead of cloning them.
 */
#include "pf/actions/CallFunc.h"

#include "pf/scene/Node.h"

namespace pf {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector)
{
    return autoreleasedAction(new CallFunc(target, selector));
}

CallFunc* CallFunc::create(std::function<void()> function)
{
    return autoreleasedAction(new CallFunc(std::move(function)));
}

CallFunc::CallFunc(Ref* target, SEL_CallFunc selector) : m_selector(selector)
{
    setCallbackTarget(target);
}

CallFunc::CallFunc(std::function<void()> function) : m_function(std::move(function)) {}

CallFunc::~CallFunc()
{
    safeRelease(m_callbackTarget);
}

void CallFunc::setCallbackTarget(Ref* target)
{
    assignRetained(m_callbackTarget, target);
}

void CallFunc::execute()
{
    if (m_function)
        m_function();
    else if (m_callbackTarget && m_selector)
        (m_callbackTarget->*m_selector)();
}

void CallFunc::update(float)
{
    // The callback may drop the last outside reference to its target.
    Ref* keep = m_callbackTarget;
    // The release below uses the local pointer, so it reads nothing from this action after the
    // callback. A direct call to execute() goes without this hold.
    if (keep) keep->retain();
    execute();
    if (keep) keep->release();
}

CallFunc* CallFunc::copy()
{
    // No constructor sets both a function and a target with selector, so copying the one form
    // loses nothing.
    CallFunc* clone = m_function ? new CallFunc(m_function) : new CallFunc(m_callbackTarget, m_selector);
    clone->setTag(getTag());
    return clone;
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector)
{
    return autoreleasedAction(new CallFuncN(target, selector));
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    return autoreleasedAction(new CallFuncN(std::move(function)));
}

CallFuncN::CallFuncN(Ref* target, SEL_CallFuncN selector) : m_selector(selector)
{
    setCallbackTarget(target);
}

CallFuncN::CallFuncN(std::function<void(Node*)> function) : m_function(std::move(function)) {}

void CallFuncN::execute()
{
    // These are this class's own function and selector; the base's stay empty, since the
    // constructors here use the base's default one.
    if (m_function)
        m_function(getTarget());
    else if (getTargetCallback() && m_selector)
        (getTargetCallback()->*m_selector)(getTarget());
}

CallFuncN* CallFuncN::copy()
{
    CallFuncN* clone = m_function ? new CallFuncN(m_function) : new CallFuncN(getTargetCallback(), m_selector);
    clone->setTag(getTag());
    return clone;
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data)
{
    return autoreleasedAction(new CallFuncND(target, selector, data));
}

CallFuncND::CallFuncND(Ref* target, SEL_CallFuncND selector, void* data) : m_selector(selector), m_data(data)
{
    setCallbackTarget(target);
}

void CallFuncND::execute()
{
    if (getTargetCallback() && m_selector) (getTargetCallback()->*m_selector)(getTarget(), m_data);
}

CallFuncND* CallFuncND::copy()
{
    // The data pointer is copied as it is and never retained or freed here, so it must stay valid
    // for as long as the action or a copy may run.
    CallFuncND* clone = new CallFuncND(getTargetCallback(), m_selector, m_data);
    clone->setTag(getTag());
    return clone;
}

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object)
{
    return autoreleasedAction(new CallFuncO(target, selector, object));
}

CallFuncO::CallFuncO(Ref* target, SEL_CallFuncO selector, Ref* object) : m_selector(selector)
{
    setCallbackTarget(target);
    setObject(object);
}

CallFuncO::~CallFuncO()
{
    // The callback target is released afterwards, by the base destructor.
    safeRelease(m_object);
}

void CallFuncO::setObject(Ref* object)
{
    assignRetained(m_object, object);
}

void CallFuncO::execute()
{
    // A null object does not stop the call; the selector then receives null.
    if (getTargetCallback() && m_selector) (getTargetCallback()->*m_selector)(m_object);
}

CallFuncO* CallFuncO::copy()
{
    CallFuncO* clone = new CallFuncO(getTargetCallback(), m_selector, m_object);
    clone->setTag(getTag());
    return clone;
}

} // namespace pf
