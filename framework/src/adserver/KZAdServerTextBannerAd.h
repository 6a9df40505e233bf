#pragma once
// A 320 x 50 strip in the server's colour with its text and the downloaded
// thumbnail at both ends; ready (and clickable) once the thumbnail decodes.

#include "adserver/KZAdServerBannerAd.h"

#include "pf/base/Geometry.h"

namespace pf {
class LayerColor;
class LabelTTF;
} // namespace pf

namespace kz {

class KZAdServerTextBannerAd : public KZAdServerBannerAd {
public:
    static constexpr float kWidth = 320.0f;
    static constexpr float kHeight = 50.0f;
    static constexpr float kThumbnailSide = 38.0f;
    static constexpr const char* kFontName = "Arial Rounded MT Bold";
    static constexpr float kFontSize = 14.0f;

    explicit KZAdServerTextBannerAd(KZAdServerSlot* slot);
    ~KZAdServerTextBannerAd() override;

    bool initWithJSON(const Json::Value& json) override;
    void onClick() override;

    void thumbnailDownloaded(KZHTTPClient* client, KZHTTPResponse* response);

    // A non-empty text read as hexadecimal up to its first non-hex character
    // ("ff0000" is red, "#ff0000" reads as 0, black); anything else gives the fallback.
    static pf::Color3B readColor(const Json::Value& value, const pf::Color3B& fallback);

    pf::LayerColor* getStrip() const { return m_strip; }
    pf::LabelTTF* getLabel() const { return m_label; }

private:
    pf::LayerColor* m_strip = nullptr; // child, not retained
    pf::LabelTTF* m_label = nullptr;   // child, not retained
};

} // namespace kz
