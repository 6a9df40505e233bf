#pragma once
// The full-screen ad: the picture in a white frame as high as the window less
// twice the close button, over a dimmed background that swallows every other
// tap; the close button shows after the minimum time and the ad closes itself
// after the maximum time.

#include "adserver/KZAdServerAd.h"

namespace pf {
class Menu;
class Node;
} // namespace pf

namespace kz {

class KZAdServerInterstitialAd : public KZAdServerAd {
public:
    static constexpr const char* kCloseButtonFile = "adserver_close_button.png";
    // Each side's margin around the picture, in points before the GL scale.
    static constexpr float kMargin = 4.0f;
    static constexpr unsigned char kDimmerOpacity = 128;
    // Touch priorities below the menus' default, so taps reach the close
    // button, then the picture, then the dimmer, before any menu beneath.
    static constexpr int kDimmerTouchPriority = -129;
    static constexpr int kPictureTouchPriority = kDimmerTouchPriority - 1;
    static constexpr int kCloseTouchPriority = kDimmerTouchPriority - 2;

    explicit KZAdServerInterstitialAd(KZAdServerSlot* slot);
    ~KZAdServerInterstitialAd() override;

    bool initWithJSON(const Json::Value& json) override;
    void onClick() override;
    void onEnter() override;

    void pictureDownloaded(KZHTTPClient* client, KZHTTPResponse* response);

    void showCloseButton();
    // Leaves the parent, which stops the pending timers.
    void close();
    // Absorbs taps on the dimmed background.
    void voidClick();

    float getMinTime() const { return m_minTime; }
    float getMaxTime() const { return m_maxTime; }
    pf::Node* getContainer() const { return m_container; }
    pf::Menu* getCloseMenu() const { return m_closeMenu; }

    // A decimal text keeps its fraction ("2.5"), a number only its integer
    // part (2.5 gives 2); anything else, or a value no float holds, gives 0.
    static float readTime(const Json::Value& value);

private:
    void showCloseButtonTimer(float dt);
    void closeTimer(float dt);
    void closeClicked(pf::Ref* sender);
    void voidClicked(pf::Ref* sender);

    float m_minTime = 0.0f;
    float m_maxTime = 0.0f;
    pf::Node* m_container = nullptr; // child, not retained
    pf::Menu* m_closeMenu = nullptr; // in the container, not retained
};

} // namespace kz
