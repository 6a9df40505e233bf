/*
 * Turns arbitrary bytes into a reply body and passes it through the reads that a slot and its ads
 * make, without a slot, a scene or a server. readReply() parses first and stops at a refused body;
 * an accepted one gets the two fields a slot adds and is then read field by field. The verdict
 * ends up in sound, and the fuzzer entry aborts when it is false.
 */
#include "AdServerReplyFuzzEntry.h"

#include "adserver/KZAdServerInterstitialAd.h"
#include "adserver/KZAdServerJson.h"
#include "adserver/KZAdServerSlot.h"
#include "adserver/KZAdServerTextBannerAd.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace adfuzz {

ReplyReading readReply(const std::uint8_t* data, std::size_t size)
{
    using kz::KZAdServerSlot;
    ReplyReading reading;
    // Built with its size, so zero bytes inside the input stay part of the body.
    const std::string body(reinterpret_cast<const char*>(data), size);
    Json::Value reply;
    std::string errors;
    reading.status = KZAdServerSlot::readReply(body, reply, errors);
    if (reading.status != KZAdServerSlot::kReplyOK) {
        // A refused body is sound if it merely lacks a type or if the parser gave a reason.
        reading.sound = reading.status == KZAdServerSlot::kReplyNoType || !errors.empty();
        return reading;
    }
    // What the slot adds before an ad reads the reply.
    reply["clickurl"] = "http://127.0.0.1/adserver/mobileadservice/click";
    reply["slot"] = 357;
    // Each true counts as 1: a "video" reply gives 0, which is allowed, while 2 would mean two
    // kinds claim one reply.
    reading.kinds = KZAdServerSlot::isInterstitial(reply) + KZAdServerSlot::isImageBanner(reply) +
                    KZAdServerSlot::isTextBanner(reply);
    reading.refresh = KZAdServerSlot::readRefreshDelay(reply);
    reading.minTime = kz::KZAdServerInterstitialAd::readTime(kz::adjson::member(reply, "minTime"));
    reading.maxTime = kz::KZAdServerInterstitialAd::readTime(kz::adjson::member(reply, "maxTime"));
    kz::KZAdServerTextBannerAd::readColor(kz::adjson::member(reply, "bgcolor"), pf::Color3B(255, 255, 255));
    kz::KZAdServerTextBannerAd::readColor(kz::adjson::member(reply, "textcolor"), pf::Color3B(0, 0, 0));
    std::string text;
    for (const char* key : {"pixel", "clickcount", "cid", "url", "image", "text"})
        kz::adjson::text(reply, key, text);
    kz::adjson::integer(reply, "slot");
    reading.sound = reading.kinds <= 1 && reading.refresh >= 0.0f && std::isfinite(reading.refresh) &&
                    std::isfinite(reading.minTime) && std::isfinite(reading.maxTime);
    return reading;
}

} // namespace adfuzz

#ifdef BIM_ADSERVER_REPLY_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A read out of its range would stall a slot or schedule nonsense: a finding.
    if (!adfuzz::readReply(data, size).sound) std::abort();
    return 0;
}
#endif
