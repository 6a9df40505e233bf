/*
 * Runs a layer timer that pushes one numbered set of made-up data through the shared analytics
 * tracker at each tick.
 */
#include "googleanalytics/KZGoogleAnalyticsSampleScene.h"

#include "KZFormat.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "googleanalytics/KZGoogleAnalyticsTransaction.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"

#include <string>

namespace kz {

KZGoogleAnalyticsSampleScene* KZGoogleAnalyticsSampleScene::create()
{
    auto* layer = new KZGoogleAnalyticsSampleScene();
    // Until autorelease is called the layer belongs to this method, so a failed init has to delete
    // it here.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

pf::Scene* KZGoogleAnalyticsSampleScene::scene()
{
    pf::Scene* scene = pf::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (KZGoogleAnalyticsSampleScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool KZGoogleAnalyticsSampleScene::init()
{
    if (!pf::Layer::init()) return false;
    schedule(schedule_selector(KZGoogleAnalyticsSampleScene::sendAnalytics), kSendInterval);
    return true;
}

void KZGoogleAnalyticsSampleScene::sendAnalytics(float)
{
    kz::log("Sending Analytics");
    const unsigned int n = ++m_sendCount;
    KZGoogleAnalyticsTracker* tracker = KZGoogleAnalyticsTracker::sharedTracker();

    tracker->sendView(createWithFormat("Sample View #%u", n).c_str());
    tracker->sendSocial("Facebook", "share", "Sample View");
    tracker->setCustomDimension(3, createWithFormat("%u", n).c_str());
    // A named variable because setCustomMetric takes a pointer, where null means no value.
    const long long metric = 50;
    tracker->setCustomMetric(1, &metric);

    // The clock in whole seconds serves as the id; ticks five seconds apart get different ones.
    const std::string transactionId = createWithFormat("%ld", static_cast<long>(pf::sys::time(nullptr)));
    KZGoogleAnalyticsTransaction* transaction = KZGoogleAnalyticsTransaction::create(transactionId, "", nullptr);
    // Amounts are in millionths: 1490000 is 1.49, which equals the single item below at quantity 1
    // with no tax or shipping.
    transaction->setRevenueMicros(1490000);
    transaction->setTaxMicros(0);
    transaction->setShippingMicros(0);
    transaction->addItem("sample_product", "Sample Product", "cred1/2", 1490000, 1);
    tracker->sendTransaction(transaction);

    tracker->sendEvent("mission", "MISSION_SAMPLE", createWithFormat("MISSION_SAMPLE_%u", n).c_str(), nullptr);
}

} // namespace kz
