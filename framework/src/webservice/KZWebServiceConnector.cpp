/*
 * Sends a token to the Java side over the JavaBridge and takes the answer through a callback
 * registered under a fixed name. The shared instance is made on first use; init() registers the
 * callback with `this`, and the destructor removes the whole group, so the bridge is left with no
 * pointer to a destroyed node.
 */
#include "KZWebServiceConnector.h"

#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

namespace {

KZWebServiceConnector* s_sharedConnector = nullptr;

} // namespace

KZWebServiceConnector* KZWebServiceConnector::sharedConnector()
{
    if (!s_sharedConnector) {
        s_sharedConnector = new KZWebServiceConnector();
        s_sharedConnector->init();
        // The cleanup also clears the pointer, so a later sharedConnector() builds a new instance
        // instead of returning a released one.
        pf::SingletonRegistry::add(&s_sharedConnector, pf::SingletonRegistry::kServices, [] {
            s_sharedConnector->release();
            s_sharedConnector = nullptr;
        });
    }
    return s_sharedConnector;
}

KZWebServiceConnector::~KZWebServiceConnector()
{
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZWebServiceConnector::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge::shared()->registerCallback("KZWebServiceConnector::setFBTokenCallback", kCallbackGroup, this,
                                               bridge_selector(KZWebServiceConnector::setFBTokenCallback));
    return true;
}

void KZWebServiceConnector::setFBToken(const char* token)
{
    pf::Dictionary* params = pf::Dictionary::create();
    if (token) params->setObject(pf::String::create(token), "provenance");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZWebServiceConnector::setFBTokenCallback(pf::Node*, void* data)
{
    // The dictionary arrives with a reference that this handler has to give up; its content is not
    // read.
    if (data) static_cast<pf::Dictionary*>(data)->release();
}
