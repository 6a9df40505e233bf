#pragma once
// The C entry points the Java side calls: library load, the renderer's
// surface, frames, touches, the back key, pause and resume. Touch positions
// arrive in view pixels, y down.

#include <jni.h>

#define PF_JNI_RENDERER(name) Java_org_bimhophop_engine_EngineRenderer_##name

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

// First surface: frame size, application created and run. Later surfaces:
// the GL re-initialisation no-ops and "event_come_to_foreground".
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeInit)(JNIEnv* env, jobject thiz, jint width, jint height);
// One frame of the director's animation interval.
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeRender)(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesBegin)(JNIEnv* env, jobject thiz, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesMove)(JNIEnv* env, jobject thiz, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesEnd)(JNIEnv* env, jobject thiz, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeTouchesCancel)(JNIEnv* env, jobject thiz, jint id, jfloat x, jfloat y);
// True when the key was the back key and went to the keypad delegates.
JNIEXPORT jboolean JNICALL PF_JNI_RENDERER(nativeKeyDown)(JNIEnv* env, jobject thiz, jint keyCode);
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeOnPause)(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL PF_JNI_RENDERER(nativeOnResume)(JNIEnv* env, jobject thiz);
}
