#pragma once
// Turns ad rewards into coins: plays a rewarded video when the currency shop
// asks for one and credits its coins once watched, and converts the offer
// wall's points into coins (one point, one coin).

#include "pf/base/Ref.h"
#include "tapjoy/KZTapJoyListener.h"
#include "vungle/KZVungleListener.h"

#include <string>

class ListenerManager : public pf::Ref, public kz::KZVungleListener, public kz::KZTapJoyListener {
public:
    static ListenerManager* sharedListenerManager();

    ~ListenerManager() override;

    // Remembers the coins, then asks whether a video is ready; the answer
    // comes back through onVideoAvailable.
    void playAdIfAvailable(int coins);
    void showRewardAlert(int coins);

    void onVideoWatched(bool completed) override;
    void onVideoAvailable(bool available) override;
    void onVideoStart() override;
    void onVideoEnd() override;

    void earnedTapPointsCallback(int points) override;
    void getUpdatePointsCallback(std::string& currencyName, int points) override;
    void getUpdatePointsFailedCallback(std::string& error) override;
    void spendTapPointsCallback(bool success) override;

    bool isWaitingForVideo() const { return m_waitingForVideo; }
    int getVideoReward() const { return m_videoReward; }
    int getOfferWallReward() const { return m_offerWallReward; }

private:
    ListenerManager() = default;

    bool m_waitingForVideo = false;
    int m_videoReward = 0;
    int m_offerWallReward = 0;
    // Set when this manager asks for a video to be played, cleared by the
    // next watched report: the revive offer plays videos too, and its video
    // must not pay out a reward remembered for the shop.
    bool m_playingOwnVideo = false;
};
