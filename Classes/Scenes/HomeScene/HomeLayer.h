#pragma once
// The home overlay laid over the waiting run: level and stars, the blinking
// play prompt, the menu bar, the best-distance badge, the daily widget, the
// dog house, the cloud badge and the info banners. Each arrival pushes at
// most one popup; touching the play area starts the run.

#include "Social/UsersManager.h"
#include "mopub/KZMoPubListener.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/scene/Layer.h"

#include <deque>

class HomeInfo;
class PlayButton;

namespace kz {
class KZPopup;
}

namespace pf {
class Array;
class LabelTTF;
class Menu;
class MenuItem;
class SpriteBatchNode;
} // namespace pf

class HomeLayer : public pf::Layer,
                  public pf::MemberAssigner,
                  public pf::SelectorResolver,
                  public kz::KZMoPubListener,
                  public UsersManager::Listener {
public:
    static constexpr const char* kDesignerFile = "HomeLayerv2.ccbi";
    static constexpr const char* kDesignerClass = "HomeLayer";
    static constexpr const char* kDogHouseSheet = "dog_house.plist";
    static constexpr const char* kStarOn = "img-star-home-on.png";
    static constexpr const char* kStarOff = "img-star-home-off.png";
    static constexpr int kDogHouseBatchTag = 1;
    static constexpr int kDogHouseMenuTag = 0;
    // Seconds a banner stays in place, and of each slide.
    static constexpr float kBannerShown = 5.0f;
    static constexpr float kSlide = 0.2f;

    static HomeLayer* create();

    HomeLayer() = default;
    ~HomeLayer() override;
    bool init() override;

    virtual void interstitialDidLoadCallback() override {}
    virtual void UsersManager_getFriendsCallback() override;
    virtual void UsersManager_getRankingCallback() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void refreshLayer(pf::Ref* sender = nullptr);
    void gameStart(pf::Ref* sender = nullptr);
    void displaySettings(pf::Ref* sender);
    void displayMissions(pf::Ref* sender);
    void onOpenSuitShop(pf::Ref* sender);
    void showUpdates();
    void UpdateFinished();

    pf::LabelTTF* getCurrentLvl() const { return currentLvl; }
    pf::LabelTTF* getTapToPlayLbl() const { return tapToPlayLbl; }
    pf::LabelTTF* getTapToPlayLblShadow() const { return tapToPlayLblShadow; }
    pf::LabelTTF* getLevel() const { return level; }
    pf::Node* getContainerStars() const { return containerStars; }
    pf::Array* getStars() const { return stars; }
    PlayButton* getPlayButton() const { return playButton; }
    pf::Node* getBestScore() const { return bestScore; }
    pf::MenuItem* getDogHouseButton() const { return dogHouseButton; }
    pf::SpriteBatchNode* getDogHouseBatch() const { return dogHouseBatch; }
    HomeInfo* getCurrentBanner() const { return currentBanner; }
    std::size_t getQueuedBanners() const { return bannerQueue.size(); }
    bool getBannerBusy() const { return bannerBusy; }
    // The popup the arrival chain showed, if it is still up.
    kz::KZPopup* getArrivalPopup() const;

private:
    void runArrivalChain();
    void showPopup(kz::KZPopup* popup);
    void takeUpdates();
    void buildDogHouse();

    pf::LabelTTF* currentLvl = nullptr;
    pf::LabelTTF* tapToPlayLbl = nullptr;
    pf::LabelTTF* tapToPlayLblShadow = nullptr;
    pf::LabelTTF* level = nullptr;
    pf::Node* containerStars = nullptr;
    pf::Array* stars = nullptr;
    PlayButton* playButton = nullptr;
    pf::Node* bestScore = nullptr;
    pf::MenuItem* dogHouseButton = nullptr;
    pf::Menu* dogHouseMenu = nullptr;
    pf::SpriteBatchNode* dogHouseBatch = nullptr;
    std::deque<UsersManager::Update> bannerQueue;
    HomeInfo* currentBanner = nullptr;
    bool bannerBusy = false;
    kz::KZPopup* arrivalPopup = nullptr;
    // Where the cloud connector shows its conflict popup while home is up.
    pf::Node* popupTarget = nullptr;
    bool hasEntered = false;
};
