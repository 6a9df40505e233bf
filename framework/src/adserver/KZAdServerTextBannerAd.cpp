/*
 * Builds the banner in two stages. initWithJSON puts up the coloured strip and the text at once
 * and asks for the image; thumbnailDownloaded later adds the two thumbnails and a menu over the
 * strip, and sets m_isCached as its last step. If the image cannot be used, the second stage stops
 * early, so the banner keeps its strip and text but gets no menu here.
 */
#include "adserver/KZAdServerTextBannerAd.h"

#include "KZFormat.h"
#include "adserver/KZAdServerConnector.h"
#include "adserver/KZAdServerJson.h"
#include "device/KZDevice.h"
#include "network/KZHTTPResponse.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

#include <cstdint>

namespace kz {

KZAdServerTextBannerAd::KZAdServerTextBannerAd(KZAdServerSlot* slot) : KZAdServerBannerAd(kTypeBanner, slot) {}

KZAdServerTextBannerAd::~KZAdServerTextBannerAd() = default;

// "ff8000" gives 255, 128, 0. A short text is not widened: "f00" is read as 0x000f00 and gives 0,
// 15, 0. Past six digits the last six count, so "11223344" gives 0x22, 0x33, 0x44.
pf::Color3B KZAdServerTextBannerAd::readColor(const Json::Value& value, const pf::Color3B& fallback)
{
    if (!value.isString()) return fallback;
    const std::string text = value.asString();
    if (text.empty()) return fallback;
    // Hex digits only, up to the first other character: no "0x", sign or
    // leading space as a general number reader would take. Only the low 24
    // bits count, so a long run of digits cannot overflow.
    std::uint32_t rgb = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        rgb = ((rgb << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFFFFu;
    }
    return pf::Color3B(static_cast<unsigned char>((rgb >> 16) & 0xFF), static_cast<unsigned char>((rgb >> 8) & 0xFF),
                       static_cast<unsigned char>(rgb & 0xFF));
}

bool KZAdServerTextBannerAd::initWithJSON(const Json::Value& json)
{
    KZAdServerBannerAd::initWithJSON(json);

    m_strip = pf::LayerColor::create(pf::Color4B(255, 255, 255, 255), kWidth, kHeight);
    addChild(m_strip);
    setContentSize(pf::Size(kWidth, kHeight));
    // A reply without a usable "bgcolor" or "textcolor" still gives readable text: black on white.
    m_strip->setColor(readColor(adjson::member(json, "bgcolor"), pf::Color3B(255, 255, 255)));

    m_label = pf::LabelTTF::create(adjson::nonEmptyText(json, "text"), kFontName, kFontSize, pf::Size(kWidth, kHeight),
                                   pf::kTextAlignmentCenter, pf::kVerticalTextAlignmentCenter);
    m_label->setColor(readColor(adjson::member(json, "textcolor"), pf::Color3B(0, 0, 0)));
    m_label->setAnchorPoint(pf::Point(0.0f, 0.0f));
    addChild(m_label);

    requestImage(httpresponse_selector(KZAdServerTextBannerAd::thumbnailDownloaded));
    return true;
}

void KZAdServerTextBannerAd::onClick()
{
    doClickCount();
    doClickURL();
    doOpenLink();
}

void KZAdServerTextBannerAd::thumbnailDownloaded(KZHTTPClient*, KZHTTPResponse* response)
{
    pf::Texture2D* texture = textureFromResponse(response);
    // Two sprites share one texture, because a node has a single parent and a single position.
    pf::Sprite* first = texture ? pf::Sprite::createWithTexture(texture) : nullptr;
    pf::Sprite* second = texture ? pf::Sprite::createWithTexture(texture) : nullptr;
    // Empty sizes are turned away here because the scales below divide by the width and height.
    if (!first || !second || first->getContentSize().width <= 0.0f || first->getContentSize().height <= 0.0f) {
        if (KZAdServerConnector::getIsLogEnabled()) log("Ad text banner: the thumbnail could not be decoded");
        return;
    }
    const pf::Size thumbnail = first->getContentSize();
    const float inset = thumbnail.width * KZDevice::getGLScale() / 2.0f + 5.0f;
    const pf::Size& size = getContentSize();
    pf::Sprite* sprites[] = {first, second};
    const float xs[] = {inset, size.width - inset};
    for (int i = 0; i < 2; ++i) {
        addChild(sprites[i]);
        // Each axis is scaled on its own, so the result is 38 x 38 whatever the shape: a 76 x 38
        // image gets scales 0.5 and 1.
        sprites[i]->setScaleX(kThumbnailSide / thumbnail.width);
        sprites[i]->setScaleY(kThumbnailSide / thumbnail.height);
        sprites[i]->setPosition(pf::Point(xs[i], size.height / 2.0f));
    }

    // The item is given no picture to take a size from, so the strip's size is set by hand. Item
    // and menu both sit at the corner, which makes the click area match the strip.
    pf::MenuItem* item = pf::MenuItem::create(this, menu_selector(KZAdServerTextBannerAd::menuClicked));
    item->setContentSize(pf::Size(kWidth, kHeight));
    item->setAnchorPoint(pf::Point(0.0f, 0.0f));
    item->setPosition(pf::Point(0.0f, 0.0f));
    pf::Menu* menu = pf::Menu::createWithItem(item);
    menu->setContentSize(pf::Size(kWidth, kHeight));
    menu->setAnchorPoint(pf::Point(0.0f, 0.0f));
    menu->setPosition(pf::Point(0.0f, 0.0f));
    addChild(menu);
    m_isCached = true;
}

} // namespace kz
