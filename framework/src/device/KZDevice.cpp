/*
 * Gathers facts about the device from the Java side and derives a GL scale and an asset tier from
 * the screen. The two halves run separately: update() sends a request and updateCallback() stores
 * the answer whenever it arrives, while initialize() computes at once from the frame, the base
 * resolution and the thresholds, so the setters have to run before it. Results live in class-wide
 * statics that the getters read without an instance. The first answer also marks the device as
 * initialised and posts a notification.
 */
#include "device/KZDevice.h"

#include "KZFormat.h"
#include "initializer/KZInitializer.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/GLView.h"
#include "pf/test/Harness.h"

namespace kz {

std::string KZDevice::s_DeviceIdentifier;
std::string KZDevice::s_UserAgent;
std::string KZDevice::s_Locale;
std::string KZDevice::s_ODIN;
std::string KZDevice::s_OpenUDID;
std::string KZDevice::s_IdentifierForAdvertising;
bool KZDevice::s_IsAdvertisingTrackingEnabled = false;
std::string KZDevice::s_model;
std::string KZDevice::s_appVersion;
bool KZDevice::s_isJailbroken = false;
bool KZDevice::s_IsInitialized = false;
pf::Size KZDevice::s_baseResolutionForGLScale;
float KZDevice::s_GLScale = 1.0f;
// Lowest scale for the HD tier; the next field is the lowest scale for XHD.
float KZDevice::s_LDAssetsResolutionThreshold = 1.5f;
float KZDevice::s_HDAssetsResolutionThreshold = 3.0f;
// Zero is none of the tiers, so it means initialize() has not run yet.
int KZDevice::s_assetsResolution = 0;

namespace {

KZDevice* s_sharedDevice = nullptr;

// A present text replaces the stored one; any other kind is logged and the
// stored value kept. Returns whether the value was replaced.
bool readText(const pf::Dictionary* reply, const char* key, std::string& value)
{
    // A missing key is passed over without a log line; only a value of the wrong kind is reported.
    pf::Ref* object = reply->objectForKey(key);
    if (!object) return false;
    const auto* text = dynamic_cast<const pf::String*>(object);
    if (!text) {
        kz::log("KZDevice: \"%s\" in the device facts is not a text; ignored", key);
        return false;
    }
    value = text->getString();
    return true;
}

// Works like readText but reports nothing back: an absent key or a value of another kind leaves
// the flag as it was.
void readFlag(const pf::Dictionary* reply, const char* key, bool& value)
{
    pf::Ref* object = reply->objectForKey(key);
    if (!object) return;
    const auto* flag = dynamic_cast<const pf::Bool*>(object);
    if (!flag) {
        kz::log("KZDevice: \"%s\" in the device facts is not a boolean; ignored", key);
        return;
    }
    value = flag->getValue();
}

} // namespace

KZDevice* KZDevice::sharedDevice()
{
    if (!s_sharedDevice) {
        s_sharedDevice = new KZDevice();
        s_sharedDevice->init();
        // Before the bridge and the notification centre it uses.
        pf::SingletonRegistry::add(&s_sharedDevice, pf::SingletonRegistry::kServices - 1, [] {
            KZDevice* device = s_sharedDevice;
            // Cleared before the release, so the static does not point at the object while its
            // destructor runs.
            s_sharedDevice = nullptr;
            device->release();
        });
    }
    return s_sharedDevice;
}

KZDevice::~KZDevice()
{
    // Without this the bridge would keep a callback to a deleted object. The bridge may already be
    // gone at teardown, hence the null check.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZDevice::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge::shared()->registerCallback(kUpdateCallback, kCallbackGroup, this,
                                               bridge_selector(KZDevice::updateCallback));
    return true;
}

// Every method that writes the statics calls this before writing. The values repeat the
// initialisers at the top of the file, so a new or changed static has to be edited in both places.
void KZDevice::registerTestReset()
{
    pf::SingletonRegistry::add(&s_IsInitialized, pf::SingletonRegistry::kServices, [] {
        s_DeviceIdentifier.clear();
        s_UserAgent.clear();
        s_Locale.clear();
        s_ODIN.clear();
        s_OpenUDID.clear();
        s_IdentifierForAdvertising.clear();
        s_IsAdvertisingTrackingEnabled = false;
        s_model.clear();
        s_appVersion.clear();
        s_isJailbroken = false;
        s_IsInitialized = false;
        s_baseResolutionForGLScale = pf::Size();
        s_GLScale = 1.0f;
        s_LDAssetsResolutionThreshold = 1.5f;
        s_HDAssetsResolutionThreshold = 3.0f;
        s_assetsResolution = 0;
    });
}

void KZDevice::update()
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("update"), "method");
    // Must be the name init() registered, or the answer does not reach updateCallback().
    params->setObject(pf::String::create(kUpdateCallback), "connectorCallback");
    pf::JavaBridge::shared()->send(kChannel, params);
}

// Takes over the dictionary and releases it at the end. Facts absent from the answer keep their
// earlier values, so a partial answer updates only what it carries. A null answer changes nothing
// and does not count as initialisation.
void KZDevice::updateCallback(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    if (!reply) return;
    registerTestReset();

    // The identifier follows the player: it stays out of a log that is always on.
    readText(reply, "deviceIdentifier", s_DeviceIdentifier);
    if (readText(reply, "userAgent", s_UserAgent)) pf::log("userAgent : %s", s_UserAgent.c_str());
    if (readText(reply, "locale", s_Locale)) pf::log("locale : %s", s_Locale.c_str());
    readText(reply, "ODIN", s_ODIN);
    readText(reply, "openUDID", s_OpenUDID);
    if (readText(reply, "identifierForAdvertising", s_IdentifierForAdvertising))
        pf::log("identifierForAdvertising : %s", s_IdentifierForAdvertising.c_str());
    readFlag(reply, "isAdvertisingTrackingEnabled", s_IsAdvertisingTrackingEnabled);
    if (readText(reply, "model", s_model)) pf::log("model : %s", s_model.c_str());
    readText(reply, "appVersion", s_appVersion);
    readFlag(reply, "isJailbroken", s_isJailbroken);

    // Kept alive through the post: an observer may tear the bridge's objects down.
    retain();
    // Only the first answer posts; later calls of update() refresh the facts without a
    // notification.
    if (!s_IsInitialized) {
        // Set first, so observers already see the device as initialised.
        s_IsInitialized = true;
        pf::NotificationCenter::shared()->postNotification(KZInitializer::kDeviceInitializedNotification);
    }
    reply->release();
    release();
}

// Picks the smaller of the two side ratios, so the scaled base fits inside the frame. With a base
// of 480x320 and a frame of 1920x1080, 1.78 is wider than 1.5, so the height decides: 1080 / 320 =
// 3.375.
void KZDevice::initialize()
{
    registerTestReset();
    const pf::Size frame = pf::GLView::shared()->getFrameSize();
    const pf::Size& base = s_baseResolutionForGLScale;
    if (base.width <= 0.0f || base.height <= 0.0f || frame.width <= 0.0f || frame.height <= 0.0f) {
        // Without both sizes there is nothing to fit; stay at the unscaled size.
        kz::log("KZDevice: no base resolution or frame size (%gx%g on %gx%g); GL scale stays 1", frame.width,
                frame.height, base.width, base.height);
        s_GLScale = 1.0f;
    } else if (frame.width / frame.height > base.width / base.height) {
        // Fitted by the limiting side.
        s_GLScale = frame.height / base.height;
    } else {
        s_GLScale = frame.width / base.width;
    }

    const int maxTextureSize = pf::GLView::shared()->getMaxTextureSize();
    // The highest tier is tried first, since its scales normally pass the HD test too. A tier also
    // needs a texture limit of at least 4096 or 2048: scale 3.375 gives XHD with 4096, but only HD
    // with 2048.
    if (s_GLScale >= s_HDAssetsResolutionThreshold && maxTextureSize > 4095) {
        s_assetsResolution = kAssetsResolutionXHD;
        pf::log("XHD");
    } else if (s_GLScale >= s_LDAssetsResolutionThreshold && maxTextureSize > 2047) {
        s_assetsResolution = kAssetsResolutionHD;
        pf::log("HD");
    } else {
        s_assetsResolution = kAssetsResolutionLD;
        pf::log("LD");
    }
}

void KZDevice::setBaseResolutionForGLScale(const pf::Size& size)
{
    registerTestReset();
    s_baseResolutionForGLScale = size;
}

// Only stores the value; the tier changes at the next initialize().
void KZDevice::setLDAssetsResolutionThreshold(float threshold)
{
    registerTestReset();
    s_LDAssetsResolutionThreshold = threshold;
}

void KZDevice::setHDAssetsResolutionThreshold(float threshold)
{
    registerTestReset();
    s_HDAssetsResolutionThreshold = threshold;
}

} // namespace kz
