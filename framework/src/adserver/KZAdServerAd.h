#pragma once
// The common part of the ad server's ads: a layer built from the server's
// reply that prepares itself, reports when it is ready to show, and sends the
// impression, click-count and click reports and opens the advertised link.

#include "network/KZHTTPRequest.h"

#include "pf/scene/Layer.h"

#include <json/json.h>

#include <string>

namespace pf {
class Texture2D;
}

namespace kz {

class KZAdServerSlot;
class KZHTTPResponse;

class KZAdServerAd : public pf::Layer {
public:
    enum Type {
        kTypeBanner = 1,
        kTypeInterstitial = 3,
    };

    KZAdServerAd(Type type, KZAdServerSlot* slot);
    ~KZAdServerAd() override;

    virtual bool getIsCached() const { return m_isCached; }
    virtual bool getDisplayed() const { return m_displayed; }
    virtual Type getType() const { return m_type; }
    virtual KZAdServerSlot* getSlot() const { return m_slot; }
    virtual bool getIsValid() const { return m_isValid; }
    virtual const Json::Value& getJson() const { return m_json; }
    // The reply with the slot's "clickurl" and "slot" added.
    virtual bool initWithJSON(const Json::Value& json) = 0;
    virtual void onClick() = 0;

    bool isInterstitial() const { return m_type == kTypeInterstitial; }

    void onEnter() override;

    // Impression and click-count pings: GETs nobody answers.
    void doPixel();
    void doClickCount();
    // The click report, sent only when the reply names the ad ("cid").
    void doClickURL();
    void doOpenLink();

    // The click report's address, or "" without a "cid"; every value in the
    // query is escaped, so identifiers holding "&", "=" or spaces stay one value.
    std::string makeClickReportURL() const;

protected:
    // A GET of the reply's "image", answered to `selector` on this ad; false
    // when the reply names no picture.
    bool requestImage(SEL_HttpResponse selector);
    // Image, then texture, from the response body; null when the bytes are
    // not a picture. The texture is autoreleased: sprites made from it keep it.
    static pf::Texture2D* textureFromResponse(KZHTTPResponse* response);
    // Menu items call the ad's click through this.
    void menuClicked(pf::Ref* sender);

    bool m_isCached = false;
    bool m_displayed = false;
    Type m_type;
    KZAdServerSlot* m_slot; // not owned and never used here: a shown ad may outlive its slot
    bool m_isValid = true;
    Json::Value m_json;
};

} // namespace kz
