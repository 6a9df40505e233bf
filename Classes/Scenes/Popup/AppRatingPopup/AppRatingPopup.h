#pragma once
// The rating prompt's popup: a short text and the rate-now button, which
// opens the store page and records the running version as rated.

#include "KZPopup.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
} // namespace pf

class AppRatingPopup : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "AppRatingPopup.ccbi";
    static constexpr const char* kDesignerClass = "AppRatingPopup";

    PF_CREATE_FUNC(AppRatingPopup)
    // Not shown; null (logged) when the layout gives no popup.
    static AppRatingPopup* createAppRatingPopup();

    AppRatingPopup() = default;
    ~AppRatingPopup() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    void onEnter() override;

    void rateAppAction(pf::Ref* sender, pf::ControlEvent event);

    pf::Menu* getBtClose() const { return btClose; }
    pf::ControlButton* getBtRateApp() const { return btRateApp; }
    pf::LabelTTF* getRateDescription() const { return rateDescription; }

private:
    pf::Menu* btClose = nullptr;
    pf::ControlButton* btRateApp = nullptr;
    pf::LabelTTF* rateDescription = nullptr;
};
