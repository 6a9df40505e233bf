/*
 * Turns calls from the Java renderer into engine calls. The first nativeInit sets the frame size
 * and creates the application; a later one refreshes GL state instead. Touch positions go through
 * toGL and reach the touch dispatcher one at a time, while frames, the back key, pause and resume
 * are handed straight to their singletons.
 */
#include "pf/jni/JniEntryPoints.h"

#include "pf/events/NotificationCenter.h"
#include "pf/input/KeypadDispatcher.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/jni/JniHelper.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Application.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"

namespace {

constexpr jint kAndroidKeycodeBack = 4;

// View pixels (y down) to GL points (y up).
pf::Point toGL(jfloat x, jfloat y)
{
    pf::Director* director = pf::Director::shared();
    pf::Size frame = pf::GLView::shared()->getFrameSize();
    pf::Size win = director->getWinSize();
    // Scales view pixels to the window size before the flip to y up: with a 1080-pixel frame and a
    // 540-point window, x = 200 becomes 100. A frame side of zero gives scale 1 instead of a
    // division by zero.
    float sx = frame.width > 0 ? win.width / frame.width : 1.0f;
    float sy = frame.height > 0 ? win.height / frame.height : 1.0f;
    return director->convertToGL(pf::Point(x * sx, y * sy));
}

void surfaceRecreated()
{
    pf::GLView* view = pf::GLView::shared();
    view->initPrimitives();
    view->invalidateStateCache();
    view->reloadDefaultShaders();
    pf::TextureCache::shared()->reloadAllTextures();
    // Posted after the shader and texture reload calls, so observers run once those have returned.
    pf::NotificationCenter::shared()->postNotification("event_come_to_foreground");
    pf::Director::shared()->setGLDefaultValues();
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    pf::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeInit)(JNIEnv*, jobject, jint width, jint height)
{
    // A second application is never made, even if the first left no GL view.
    if (!pf::Director::shared()->hasOpenGLView() && !pf::JniHelper::getApplication()) {
        // Set first because createApplication also runs the application, which may read the frame
        // size. If no application results, the next surface tries again, as long as there is still
        // no GL view.
        pf::GLView::shared()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        pf::JniHelper::createApplication();
        return;
    }
    surfaceRecreated();
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeRender)(JNIEnv*, jobject)
{
    pf::Director* director = pf::Director::shared();
    // The step is the nominal interval, not measured time, so a late frame still passes one
    // interval.
    director->mainLoop(static_cast<float>(director->getAnimationInterval()));
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesBegin)(JNIEnv*, jobject, jint id, jfloat x, jfloat y)
{
    pf::TouchDispatcher::shared()->touchesBegan({{static_cast<int>(id), toGL(x, y)}});
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesMove)(JNIEnv*, jobject, jint id, jfloat x, jfloat y)
{
    pf::TouchDispatcher::shared()->touchesMoved({{static_cast<int>(id), toGL(x, y)}});
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesEnd)(JNIEnv*, jobject, jint id, jfloat x, jfloat y)
{
    pf::TouchDispatcher::shared()->touchesEnded({{static_cast<int>(id), toGL(x, y)}});
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesCancel)(JNIEnv*, jobject, jint id, jfloat, jfloat)
{
    // Cancelling needs the id alone, so the position is dropped.
    pf::TouchDispatcher::shared()->touchesCancelled({static_cast<int>(id)});
}

JNIEXPORT jboolean JNICALL PF_JNI_RENDERER(nativeKeyDown)(JNIEnv*, jobject, jint keyCode)
{
    if (keyCode != kAndroidKeycodeBack) return JNI_FALSE;
    pf::KeypadDispatcher::shared()->dispatchBackClicked();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeOnPause)(JNIEnv*, jobject)
{
    // Pausing can come before the first surface has created an application, hence the null test.
    if (pf::Application* app = pf::Application::sharedApplication()) app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeOnResume)(JNIEnv*, jobject)
{
    if (pf::Application* app = pf::Application::sharedApplication()) app->applicationWillEnterForeground();
}
}
