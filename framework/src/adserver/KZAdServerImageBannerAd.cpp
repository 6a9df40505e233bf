/*
 * Builds a clickable banner from a downloaded picture. Initialising stores the reply and starts
 * the download; the callback then wraps the sprite in a menu item, whose taps end in onClick.
 */
#include "adserver/KZAdServerImageBannerAd.h"

#include "KZFormat.h"
#include "adserver/KZAdServerConnector.h"
#include "network/KZHTTPResponse.h"

#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/Sprite.h"

namespace kz {

KZAdServerImageBannerAd::KZAdServerImageBannerAd(KZAdServerSlot* slot) : KZAdServerBannerAd(kTypeBanner, slot) {}

bool KZAdServerImageBannerAd::initWithJSON(const Json::Value& json)
{
    // The base call must come first: it stores the reply from which requestImage reads the
    // address.
    KZAdServerBannerAd::initWithJSON(json);
    requestImage(httpresponse_selector(KZAdServerImageBannerAd::pictureDownloaded));
    return true;
}

void KZAdServerImageBannerAd::onClick()
{
    doClickCount();
    doClickURL();
    doOpenLink();
}

void KZAdServerImageBannerAd::pictureDownloaded(KZHTTPClient*, KZHTTPResponse* response)
{
    pf::Texture2D* texture = textureFromResponse(response);
    pf::Sprite* sprite = texture ? pf::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) {
        if (KZAdServerConnector::getIsLogEnabled()) log("Ad banner: the picture could not be decoded");
        return;
    }
    const pf::Size size = sprite->getContentSize();
    sprite->setAnchorPoint(pf::Point(0.0f, 0.0f));

    pf::MenuItem* item = pf::MenuItem::create(this, menu_selector(KZAdServerImageBannerAd::menuClicked));
    item->setContentSize(size);
    item->setAnchorPoint(pf::Point(0.0f, 0.0f));
    item->setPosition(pf::Point(0.0f, 0.0f));
    item->addChild(sprite);

    pf::Menu* menu = pf::Menu::createWithItem(item);
    menu->setPosition(pf::Point(0.0f, 0.0f));
    menu->setContentSize(size);
    addChild(menu);
    // The banner takes the picture's size because onEnter divides by it: a 320 by 50 picture in a
    // 640 by 100 node is scaled by 2 on both axes.
    setContentSize(size);
    // Set last, since the slot may display the ad as soon as it reads true.
    m_isCached = true;
}

} // namespace kz
