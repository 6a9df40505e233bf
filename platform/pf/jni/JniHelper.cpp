/*
 * Keeps the Java VM, the application factory and the application in one function-local State that
 * the static methods share. setApplicationFactory has to come before createApplication, which
 * stores the new object and then runs it.
 */
#include "pf/jni/JniHelper.h"

#include "pf/base/Log.h"
#include "pf/scene/Application.h"
#include "pf/test/Harness.h"

#include <memory>

namespace pf {

namespace {

struct State {
    JavaVM* vm = nullptr;
    JniHelper::ApplicationFactory factory;
    std::unique_ptr<Application> application;
    bool registered = false;
};

State& state()
{
    static State s;
    if (!s.registered) {
        s.registered = true;
        SingletonRegistry::add(&s, SingletonRegistry::kServices, [] {
            State& st = state();
            // The application goes first, while the VM pointer is still set, so its destructor can
            // still read it.
            st.application.reset();
            st.factory = nullptr;
            st.vm = nullptr;
            st.registered = false;
        });
    }
    return s;
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm)
{
    state().vm = vm;
}

JavaVM* JniHelper::getJavaVM()
{
    return state().vm;
}

void JniHelper::setApplicationFactory(ApplicationFactory factory)
{
    state().factory = std::move(factory);
}

bool JniHelper::createApplication()
{
    State& s = state();
    if (s.application) return false;
    if (!s.factory) {
        pf::log("JNI: no application factory registered");
        return false;
    }
    s.application.reset(s.factory());
    if (!s.application) {
        pf::log("JNI: the application factory returned nothing");
        return false;
    }
    // Run after being stored, so getApplication already finds the object during run.
    s.application->run();
    return true;
}

Application* JniHelper::getApplication()
{
    return state().application.get();
}

} // namespace pf
