/*
 * Implements the base that ad layers share: it reads addresses out of the stored server reply,
 * sends the report requests, downloads the picture and turns the answer into a texture. Everything
 * here works from m_json, so a subclass has to store the reply before it calls any of the report
 * or image methods.
 */
#include "adserver/KZAdServerAd.h"

#include "KZStringUtils.h"
#include "adserver/KZAdServerJson.h"
#include "device/KZDevice.h"
#include "initializer/KZSharedInfos.h"
#include "network/KZHTTPClient.h"
#include "network/KZHTTPRequest.h"
#include "network/KZHTTPResponse.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/platform/Image.h"
#include "pf/platform/Texture2D.h"

namespace kz {

namespace {

void sendPing(const std::string& url)
{
    // No callback is set, so the answer is ignored; release() gives up only the reference made by
    // new, once the client has been handed the request.
    auto* request = new KZHTTPRequest();
    request->setRequestType(KZHTTPRequest::kHttpGet);
    request->setUrl(url);
    KZHTTPClient::getInstance().send(request);
    request->release();
}

// escapeValue changes its argument in place, so taking the value by copy lets callers pass
// temporaries.
std::string escaped(std::string value)
{
    escapeValue(value);
    return value;
}

} // namespace

KZAdServerAd::KZAdServerAd(Type type, KZAdServerSlot* slot) : m_type(type), m_slot(slot)
{
    pf::Layer::init();
    setAnchorPoint(pf::Point(0.0f, 0.0f));
}

KZAdServerAd::~KZAdServerAd() = default;

void KZAdServerAd::onEnter()
{
    pf::Layer::onEnter();
    m_displayed = true;
}

void KZAdServerAd::doPixel()
{
    std::string url;
    if (adjson::text(m_json, "pixel", url)) sendPing(url);
}

void KZAdServerAd::doClickCount()
{
    std::string url;
    if (adjson::text(m_json, "clickcount", url)) sendPing(url);
}

std::string KZAdServerAd::makeClickReportURL() const
{
    std::string cid;
    // Without a text "cid" the result is empty, which doClickURL takes as nothing to send.
    if (!adjson::text(m_json, "cid", cid)) return std::string();
    std::string url;
    adjson::text(m_json, "clickurl", url);
    // The slot number goes in unescaped because it holds only digits and perhaps a sign: slot 7
    // gives "?slotId=7".
    url += "?slotId=" + std::to_string(adjson::integer(m_json, "slot"));
    url += "&cid=" + escaped(cid);
    url += "&uid=" + escaped(KZDevice::getDeviceIdentifier());
    url += "&auid=" + escaped(KZSharedInfos::getAUID());
    url += "&openudid=" + escaped(KZDevice::getOpenUDID());
    url += "&odin=" + escaped(KZDevice::getODIN());
    url += "&ifa=" + escaped(KZDevice::getIdentifierForAdvertising());
    // The std::string wrapper is needed because two C strings cannot be joined with +.
    url += std::string("&adtrackenabled=") + (KZDevice::getIsAdvertisingTrackingEnabled() ? "1" : "0");
    return url;
}

void KZAdServerAd::doClickURL()
{
    const std::string url = makeClickReportURL();
    if (!url.empty()) sendPing(url);
}

void KZAdServerAd::doOpenLink()
{
    std::string url;
    if (adjson::text(m_json, "url", url)) KZNetworkManager::sharedManager()->openURL(url);
}

// True means only that the request was sent; whether a picture arrived is known in the callback.
bool KZAdServerAd::requestImage(SEL_HttpResponse selector)
{
    std::string url;
    if (!adjson::text(m_json, "image", url)) return false;
    auto* request = new KZHTTPRequest();
    request->setRequestType(KZHTTPRequest::kHttpGet);
    request->setUrl(url);
    // The request holds the ad until its answer has been handled.
    request->setResponseCallback(this, selector);
    KZHTTPClient::getInstance().send(request);
    request->release();
    return true;
}

// A null response, an empty body and undecodable bytes all give null. On success the caller must
// put the texture in a sprite before the autorelease pool drains.
pf::Texture2D* KZAdServerAd::textureFromResponse(KZHTTPResponse* response)
{
    const std::vector<char>* body = response ? response->getResponseData() : nullptr;
    if (!body || body->empty()) return nullptr;
    auto* image = new pf::Image();
    pf::Texture2D* texture = nullptr;
    if (image->initWithImageData(reinterpret_cast<const unsigned char*>(body->data()), body->size())) {
        texture = new pf::Texture2D();
        if (texture->initWithImage(image)) {
            texture->autorelease();
        } else {
            // A texture that failed to initialise is not in the autorelease pool, so its creation
            // reference is dropped by hand.
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

void KZAdServerAd::menuClicked(pf::Ref*)
{
    onClick();
}

} // namespace kz
