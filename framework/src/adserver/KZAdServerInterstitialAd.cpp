/*
 * Builds a full-screen ad from a downloaded picture and runs its timed life on screen. The reply
 * supplies the two times and the picture's address; the download callback then assembles dimmer,
 * framed picture and hidden close button inside a container node. Entering the scene centres that
 * container and starts the timers. A tap on the picture, a tap on the close button and the maximum
 * time all end in close().
 */
#include "adserver/KZAdServerInterstitialAd.h"

#include "KZFormat.h"
#include "adserver/KZAdServerConnector.h"
#include "adserver/KZAdServerJson.h"
#include "device/KZDevice.h"
#include "network/KZHTTPResponse.h"

#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kz {

KZAdServerInterstitialAd::KZAdServerInterstitialAd(KZAdServerSlot* slot) : KZAdServerAd(kTypeInterstitial, slot)
{
    // The picture's parts are laid out around this node's origin, so onEnter can centre them all
    // by moving one node.
    m_container = pf::Node::create();
    addChild(m_container);
    setTouchEnabled(true);
}

KZAdServerInterstitialAd::~KZAdServerInterstitialAd() = default;

// Worked cases: "2.5" gives 2.5, "12s" gives 12 because strtod stops at the letter, "abc" gives 0,
// and "1e39" gives 0 because it exceeds the largest float.
float KZAdServerInterstitialAd::readTime(const Json::Value& value)
{
    double seconds = 0.0;
    if (value.isString()) {
        seconds = std::strtod(value.asCString(), nullptr);
    } else if (value.isNumeric()) {
        seconds = std::trunc(value.asDouble());
    }
    // "inf" and "nan" read as numbers too, and a float cannot hold every double; none is a time.
    if (!std::isfinite(seconds) || std::fabs(seconds) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(seconds);
}

bool KZAdServerInterstitialAd::initWithJSON(const Json::Value& json)
{
    m_json = json;
    doPixel();
    if (json.isObject() && json.isMember("minTime")) m_minTime = readTime(json["minTime"]);
    // A missing "maxTime" reads as a null value and gives 0, which onEnter takes as no automatic
    // closing.
    m_maxTime = readTime(adjson::member(json, "maxTime"));
    requestImage(httpresponse_selector(KZAdServerInterstitialAd::pictureDownloaded));
    return true;
}

void KZAdServerInterstitialAd::onClick()
{
    doClickCount();
    doClickURL();
    doOpenLink();
    // Closing comes last, after the reports and the link, because it takes the ad out of the
    // scene.
    close();
}

void KZAdServerInterstitialAd::pictureDownloaded(KZHTTPClient*, KZHTTPResponse* response)
{
    pf::Texture2D* texture = textureFromResponse(response);
    pf::Sprite* picture = texture ? pf::Sprite::createWithTexture(texture) : nullptr;
    pf::Sprite* closeSprite = picture ? pf::Sprite::create(kCloseButtonFile) : nullptr;
    // Everything that can fail is checked before any node is built, and the height check also
    // protects the division that gives the picture's scale.
    if (!picture || !closeSprite || picture->getContentSize().height <= 0.0f) {
        if (KZAdServerConnector::getIsLogEnabled()) {
            if (picture)
                log("Ad interstitial: no close button picture %s", kCloseButtonFile);
            else
                log("Ad interstitial: the picture could not be decoded");
        }
        // The slot's update() sees the invalid ad, drops it and starts over with a new fetch.
        m_isValid = false;
        return;
    }
    const float s = KZDevice::getGLScale();
    const pf::Size window = pf::Director::shared()->getWinSize();
    const float margin = kMargin * s;

    closeSprite->setScale(s);
    // The scale sits on the sprite and not on its menu item, so the item needs the scaled size
    // worked out here.
    const pf::Size closeSize(closeSprite->getContentSize().width * s, closeSprite->getContentSize().height * s);

    const pf::Size pictureSize = picture->getContentSize();
    // The frame ends up as high as the window less two close buttons. With a window height of 768,
    // a scaled button of 60 and a margin of 8, a 400 by 316 picture gets scale (768 - 120 - 16) /
    // 316 = 2 and a frame of 816 by 648, leaving 60 above and below.
    const float scale = (window.height - 2.0f * closeSize.height - 2.0f * margin) / pictureSize.height;
    const pf::Size frame(pictureSize.width * scale + 2.0f * margin, pictureSize.height * scale + 2.0f * margin);

    // The picture in its white frame, centred on the container's origin.
    pf::MenuItem* pictureItem = pf::MenuItem::create(this, menu_selector(KZAdServerInterstitialAd::menuClicked));
    pictureItem->setAnchorPoint(pf::Point(0.5f, 0.5f));
    pictureItem->setPosition(pf::Point(0.0f, 0.0f));
    pictureItem->setContentSize(frame);
    pictureItem->addChild(pf::LayerColor::create(pf::Color4B(255, 255, 255, 255), frame.width, frame.height));
    picture->setScale(scale);
    picture->setPosition(pf::Point(frame.width / 2.0f, frame.height / 2.0f));
    pictureItem->addChild(picture);
    pf::Menu* pictureMenu = pf::Menu::createWithItem(pictureItem);
    pictureMenu->setPosition(pf::Point(0.0f, 0.0f));
    pictureMenu->setContentSize(frame);
    pictureMenu->setTouchPriority(kPictureTouchPriority);

    // A window-sized dimmer: the menu keeps its default place at the window's
    // centre and honours its centre anchor, so its origin is the container's.
    pf::LayerColor* dim = pf::LayerColor::create(pf::Color4B(0, 0, 0, kDimmerOpacity), window.width, window.height);
    pf::MenuItem* dimItem = pf::MenuItem::create(this, menu_selector(KZAdServerInterstitialAd::voidClicked));
    dimItem->addChild(dim);
    dimItem->setContentSize(dim->getContentSize());
    pf::Menu* dimmer = pf::Menu::createWithItem(dimItem);
    dimmer->setAnchorPoint(pf::Point(0.5f, 0.5f));
    dimmer->ignoreAnchorPointForPosition(false);
    dimmer->setTouchPriority(kDimmerTouchPriority);

    // The close button, centred on the frame's upper-right corner.
    pf::MenuItem* closeItem = pf::MenuItem::create(this, menu_selector(KZAdServerInterstitialAd::closeClicked));
    closeItem->setContentSize(closeSize);
    closeSprite->setPosition(pf::Point(closeSize.width / 2.0f, closeSize.height / 2.0f));
    closeItem->addChild(closeSprite);
    m_closeMenu = pf::Menu::createWithItem(closeItem);
    m_closeMenu->setPosition(pf::Point(frame.width / 2.0f, frame.height / 2.0f));
    m_closeMenu->setContentSize(closeSize);
    // Hidden until showCloseButtonTimer fires, after the minimum time on screen.
    m_closeMenu->setVisible(false);
    m_closeMenu->setTouchPriority(kCloseTouchPriority);

    // The order of adding is the drawing order: the picture covers the dimmer and the close button
    // covers the picture's corner.
    m_container->addChild(dimmer);
    m_container->addChild(pictureMenu);
    m_container->addChild(m_closeMenu);
    // Set only once the whole tree is in place, because the slot displays the ad when it sees this
    // flag.
    m_isCached = true;
}

void KZAdServerInterstitialAd::onEnter()
{
    KZAdServerAd::onEnter();
    if (pf::Node* parent = getParent()) setContentSize(parent->getContentSize());
    const pf::Size& size = getContentSize();
    m_container->setPosition(pf::Point(size.width / 2.0f, size.height / 2.0f));
    // Both times count from the moment the ad enters the scene, so the time spent downloading is
    // not included.
    scheduleOnce(schedule_selector(KZAdServerInterstitialAd::showCloseButtonTimer), m_minTime);
    if (m_maxTime > 0.0f) scheduleOnce(schedule_selector(KZAdServerInterstitialAd::closeTimer), m_maxTime);
}

void KZAdServerInterstitialAd::showCloseButton()
{
    // The menu exists only after the picture has been decoded; an earlier call does nothing.
    if (m_closeMenu) m_closeMenu->setVisible(true);
}

void KZAdServerInterstitialAd::close()
{
    // Leaving the parent may drop the last reference; the frame keeps the ad
    // alive until the caller's callback has returned.
    retain();
    autorelease();
    removeFromParent();
}

void KZAdServerInterstitialAd::voidClick() {}

void KZAdServerInterstitialAd::showCloseButtonTimer(float)
{
    showCloseButton();
}

void KZAdServerInterstitialAd::closeTimer(float)
{
    close();
}

void KZAdServerInterstitialAd::closeClicked(pf::Ref*)
{
    close();
}

// The tap ends here without closing the ad or reporting a click.
void KZAdServerInterstitialAd::voidClicked(pf::Ref*)
{
    voidClick();
}

} // namespace kz
