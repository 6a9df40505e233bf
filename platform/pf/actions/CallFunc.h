#pragma once
// Instant actions that call back: a member of a target (retained until the
// action dies) or a std::function. The N form passes the running node, ND
// adds a user pointer, O passes a retained object. execute() may be called
// directly, without running the action.

#include "pf/actions/ActionInstant.h"
#include "pf/base/Selectors.h"

#include <functional>

namespace pf {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);

    CallFunc(Ref* target, SEL_CallFunc selector);
    explicit CallFunc(std::function<void()> function);
    ~CallFunc() override;

    virtual void execute();
    void update(float t) override;
    CallFunc* copy() override;
    const char* kindName() const override { return "CallFunc"; }

    Ref* getTargetCallback() const { return m_callbackTarget; }

protected:
    CallFunc() = default;
    void setCallbackTarget(Ref* target);

private:
    Ref* m_callbackTarget = nullptr;
    SEL_CallFunc m_selector = nullptr;
    std::function<void()> m_function;
};

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);

    CallFuncN(Ref* target, SEL_CallFuncN selector);
    explicit CallFuncN(std::function<void(Node*)> function);

    void execute() override;
    CallFuncN* copy() override;
    const char* kindName() const override { return "CallFuncN"; }

private:
    SEL_CallFuncN m_selector = nullptr;
    std::function<void(Node*)> m_function;
};

class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);

    CallFuncND(Ref* target, SEL_CallFuncND selector, void* data);

    void execute() override;
    CallFuncND* copy() override;
    const char* kindName() const override { return "CallFuncND"; }

private:
    SEL_CallFuncND m_selector = nullptr;
    void* m_data = nullptr;
};

class CallFuncO : public CallFunc {
public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);

    CallFuncO(Ref* target, SEL_CallFuncO selector, Ref* object);
    ~CallFuncO() override;

    void execute() override;
    CallFuncO* copy() override;
    const char* kindName() const override { return "CallFuncO"; }

    Ref* getObject() const { return m_object; }
    void setObject(Ref* object);

private:
    SEL_CallFuncO m_selector = nullptr;
    Ref* m_object = nullptr;
};

} // namespace pf
