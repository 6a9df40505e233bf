#include "adserver/KZAdServerBannerAd.h"

namespace kz {

KZAdServerBannerAd::KZAdServerBannerAd(Type type, KZAdServerSlot* slot) : KZAdServerAd(type, slot)
{
    setTouchEnabled(true);
}

bool KZAdServerBannerAd::initWithJSON(const Json::Value& json)
{
    m_json = json;
    doPixel();
    return true;
}

void KZAdServerBannerAd::onEnter()
{
    KZAdServerAd::onEnter();
    pf::Node* parent = getParent();
    const pf::Size& own = getContentSize();
    // An empty banner has nothing to stretch; dividing by its size would give infinities.
    if (!parent || own.width <= 0.0f || own.height <= 0.0f) return;
    const pf::Size& target = parent->getContentSize();
    setScaleX(target.width / own.width);
    setScaleY(target.height / own.height);
}

} // namespace kz
