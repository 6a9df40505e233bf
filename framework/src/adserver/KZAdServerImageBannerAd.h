#pragma once
// A banner made of one downloaded picture; ready once the picture decodes.

#include "adserver/KZAdServerBannerAd.h"

namespace kz {

class KZAdServerImageBannerAd : public KZAdServerBannerAd {
public:
    explicit KZAdServerImageBannerAd(KZAdServerSlot* slot);

    bool initWithJSON(const Json::Value& json) override;
    void onClick() override;

    // The picture's answer; a body that is not a picture leaves the banner uncached.
    void pictureDownloaded(KZHTTPClient* client, KZHTTPResponse* response);
};

} // namespace kz
