/*
 * Forwards a launch source pushed over the Java bridge to the active insights connector for as
 * long as the object lives: the constructor registers the callback and the destructor withdraws
 * it.
 */
#include "install/KZSource.h"

#include "KZFormat.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"

KZSource::KZSource()
{
    pf::JavaBridge::shared()->registerCallback(kUpdateCallback, kCallbackGroup, this,
                                               bridge_selector(KZSource::sendSourceCallback));
}

KZSource::~KZSource()
{
    // existing() is used instead of shared(), so teardown does not ask for a bridge when there is
    // none.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

void KZSource::sendSourceCallback(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    if (!reply) return;
    pf::Ref* sourceObject = reply->objectForKey("source");
    const auto* source = dynamic_cast<const pf::String*>(sourceObject);
    if (source && source->length() > 0) {
        kz::KZInsightsConnector::getActiveConnector()->addEvent(
            kz::KZInsightsEventFactory::createSource(source->getString()));
    } else if (source) {
        // What the bridge makes of a null.
        kz::log("KZSource: an empty launch source is ignored");
    } else if (sourceObject) {
        kz::log("KZSource: a launch source that is not a text is ignored");
    } else {
        kz::log("KZSource: an update without a source is ignored");
    }
    // The reply is released here on every path but the null one, so a branch added above must not
    // return early.
    reply->release();
}
