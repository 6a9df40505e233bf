#pragma once
// What the JNI entry points keep between calls: the Java VM handed over at
// load time and the factory of the one application object, which the game
// registers before the first surface arrives.

#include <jni.h>

#include <functional>

namespace pf {

class Application;

class JniHelper {
public:
    using ApplicationFactory = std::function<Application*()>;

    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // Called once, on the first surface; the helper owns what it returns.
    static void setApplicationFactory(ApplicationFactory factory);
    // Creates and runs the application unless one was created already;
    // false when no factory is set or one exists.
    static bool createApplication();
    static Application* getApplication();
};

} // namespace pf
