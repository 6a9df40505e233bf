#pragma once
// The banners' common part: a banner fills its display node, whatever its
// own size, by scaling each axis on entry.

#include "adserver/KZAdServerAd.h"

namespace kz {

class KZAdServerBannerAd : public KZAdServerAd {
public:
    KZAdServerBannerAd(Type type, KZAdServerSlot* slot);

    // Keeps the reply and sends the impression.
    bool initWithJSON(const Json::Value& json) override;
    void onClick() override {}

    void onEnter() override;
};

} // namespace kz
