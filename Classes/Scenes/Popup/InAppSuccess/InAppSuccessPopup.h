#pragma once
// Confirms a store purchase: the product's picture spins in under a shower of
// stars and, for a coin or bone pack, the embedded currency button counts up
// from the old total to the new one. Closes itself after five seconds; every
// closing marks the popup as seen for the screens that show it only once.

#include "KZPopup.h"

namespace pf {
class Action;
class LabelTTF;
class ParticleSystem;
class Sprite;
} // namespace pf

class InAppButton;
class InAppData;

class InAppSuccessPopup : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "InAppSuccessPopup.ccbi";
    static constexpr const char* kDesignerClass = "InAppSuccessPopup";
    static const float durationAnimation;      // 3.5
    static const float totalDurationAnimation; // 5.0

    PF_CREATE_FUNC(InAppSuccessPopup)
    // For a catalogue entry; not shown. Null when the layout gives no popup.
    static InAppSuccessPopup* createPopup(InAppData* entry);

    InAppSuccessPopup();
    ~InAppSuccessPopup() override;

    void closePopup() override;
    virtual InAppData* getInAppData() const { return m_inAppData; }
    virtual void setInAppData(InAppData* entry);

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    void updateValue(float dt);
    void stopPlopOnButton(float dt);

    int getShownValue() const { return m_shown; }
    int getRemaining() const { return m_remaining; }
    bool isStarted() const { return m_started; }
    const pf::Sprite* getPicture() const { return m_picture; }
    const pf::ParticleSystem* getStars() const { return m_stars; }
    const pf::ParticleSystem* getGains() const { return m_gains; }
    const pf::LabelTTF* getDescriptionLabel() const { return descriptionLbl; }
    const pf::LabelTTF* getTitleLabel() const { return titlePopup; }
    InAppButton* getInAppButton() const { return inAppButton; }

private:
    void closeAfterDelay(float dt);
    void addStars();
    void addGains();
    bool isBonePack() const;
    // The shown value on the currency button, remembered as written.
    void showOnButton();

    InAppData* m_inAppData = nullptr;
    pf::Sprite* m_picture = nullptr;
    // The bounce after the spin, built with the picture.
    pf::Action* m_bounce = nullptr;
    pf::ParticleSystem* m_stars = nullptr;
    pf::ParticleSystem* m_gains = nullptr;
    float m_elapsed = 0.0f;
    bool m_started = false;
    int m_remaining = 0;
    int m_shown = 0;
    int m_buttonShown = 0;
    pf::Node* containerInfos = nullptr;
    InAppButton* inAppButton = nullptr;
    pf::LabelTTF* descriptionLbl = nullptr;
    pf::LabelTTF* titlePopup = nullptr;
};
