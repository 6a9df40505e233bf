/*
 * Asks the Java side to play a video and turns its report of the end into a notification. The
 * shared player is created on first use, and its init registers videoFinished with the bridge, so
 * it must exist before an end can be reported. The notification does not say which video ended.
 */
#include "KZVideoPlayer.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

namespace kz {

namespace {

KZVideoPlayer* s_sharedPlayer = nullptr;

} // namespace

KZVideoPlayer* KZVideoPlayer::sharedManager()
{
    if (!s_sharedPlayer) {
        s_sharedPlayer = new KZVideoPlayer();
        s_sharedPlayer->init();
        pf::SingletonRegistry::add(&s_sharedPlayer, pf::SingletonRegistry::kServices, [] {
            s_sharedPlayer->release();
            s_sharedPlayer = nullptr;
        });
    }
    return s_sharedPlayer;
}

KZVideoPlayer::~KZVideoPlayer()
{
    // The bridge's callback is bound to this object and must not outlast it; with no bridge there
    // is nothing to remove.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZVideoPlayer::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge::shared()->registerCallback("KZVideoPlayer::videoFinished", kCallbackGroup, this,
                                               bridge_selector(KZVideoPlayer::videoFinished));
    return true;
}

void KZVideoPlayer::playVideo(const std::string& videoPath, const std::string& text)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("playVideo"), "method");
    params->setObject(pf::String::create(videoPath), "videoPath");
    params->setObject(pf::String::create(text), "text");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZVideoPlayer::videoFinished(pf::Node*, void* data)
{
    // The callee owns the reply, which may be null; nothing in it is read, so it is released at
    // once.
    if (data) static_cast<pf::Dictionary*>(data)->release();
    pf::NotificationCenter::shared()->postNotification(kKZVideoPlayerVideoFinishedNotification);
    pf::log("KZVideoPlayer::videoFinished");
}

} // namespace kz
