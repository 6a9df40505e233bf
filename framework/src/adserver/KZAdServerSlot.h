#pragma once
// One advertising place of the game, known to the ad server by its slot id.
// While started it loops: ask the server for an ad, build it, show it in the
// display node the game gives, and ask again after the delay the ad names.

#include "pf/base/Ref.h"

#include <json/json.h>

#include <string>

namespace pf {
class Node;
}

namespace kz {

class KZAdServerAd;
class KZHTTPClient;
class KZHTTPResponse;

class KZAdServerSlot : public pf::Ref {
public:
    enum Arch {
        kArchDevelopment = 0,
        kArchLive = 1,
        kArchProduction = 2,
    };

    static constexpr const char* kDevelopmentAppPath = "vantelo-account/public";
    static constexpr const char* kServicePath = "adserver/mobileadservice";
    static constexpr const char* kClickPath = "/click";
    // Seconds before asking again after a reply the slot cannot use.
    static constexpr float kRetryDelay = 10.0f;
    // Seconds from a start, or from dropping an invalid ad, to the first request.
    static constexpr float kStartDelay = 1.0f;

    // Fails the framework's consistency check before the framework has started.
    KZAdServerSlot(int slotId, Arch arch);
    ~KZAdServerSlot() override;

    // Scheme and host of each environment; live and production share one.
    static void setDevelopmentBaseAddress(const std::string& address);
    static void setProductionBaseAddress(const std::string& address);
    static std::string getBaseAddress(Arch arch);

    void update(float dt) override;
    virtual int getSlotID() const { return m_slotId; }
    virtual int getRefreshMaxCount() const { return m_refreshMaxCount; }
    virtual int getRefreshCount() const { return m_refreshCount; }
    virtual bool getIsCaching() const { return m_isCaching; }
    virtual bool getIsStarted() const { return m_isStarted; }
    virtual KZAdServerAd* getCachedAd() const { return m_cachedAd; }
    virtual pf::Node* getDisplayTarget() const { return m_displayTarget; }
    virtual void setDisplayTarget(pf::Node* target);
    virtual Arch getArch() const { return m_arch; }
    // Stored only: the URLs keep what the constructor built.
    virtual void setArch(Arch arch) { m_arch = arch; }
    virtual const std::string& getFetchURL() const { return m_fetchURL; }
    virtual const std::string& getClickURL() const { return m_clickURL; }
    virtual void jSONDataFetched(KZHTTPClient* client, KZHTTPResponse* response);

    void start();
    void stop(bool releaseTarget, bool dropCache);
    void refreshSlotWithDelay(float seconds);
    void fetchJSONData();
    void checkRefresh(const Json::Value& json);

    static bool isInterstitial(const Json::Value& json);
    static bool isImageBanner(const Json::Value& json);
    static bool isTextBanner(const Json::Value& json);
    void makeInterstitialAd(const Json::Value& json);
    void makeImageBannerAd(const Json::Value& json);
    void makeTextBannerAd(const Json::Value& json);

    std::string makeFetchURL() const;
    std::string makeClickURL() const;
    // The ad request's form: ten key=value pairs joined by "&", every value escaped.
    std::string makeRequestBody() const;
    enum ReplyStatus {
        kReplyOK,
        kReplyNotJSON,
        kReplyNoType,
    };
    // Reads an ad reply: an object with a text "type", or why not (the
    // parser's messages in `errors`). Never throws, whatever the body.
    static ReplyStatus readReply(const std::string& body, Json::Value& reply, std::string& errors);
    // Seconds to the next request named by "refresh": an integer, or a text
    // read as digits up to the first non-digit; 0 for anything else.
    static float readRefreshDelay(const Json::Value& json);

private:
    void fetchTimer(float dt);
    // Makes `ad` the cached ad and builds it from the reply.
    void cacheAd(KZAdServerAd* ad, const Json::Value& json);
    void scheduleUpdate();

    int m_slotId;
    int m_refreshMaxCount = 0;
    int m_refreshCount = 0;
    bool m_isCaching = false;
    bool m_isStarted = false;
    KZAdServerAd* m_cachedAd = nullptr;  // one reference
    pf::Node* m_displayTarget = nullptr; // retained
    Arch m_arch;
    std::string m_fetchURL;
    std::string m_clickURL;
};

} // namespace kz
