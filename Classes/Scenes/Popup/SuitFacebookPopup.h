#pragma once
// The home overlay's arrival popup about the musketeer costume: type 1 asks
// the player to connect to the social network, type 2 says the costume was
// won and leads to the costume shop.

#include "KZPopup.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Node;
} // namespace pf

class SuitFacebookPopup : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "SuitFacebookPopup.ccbi";
    static constexpr const char* kDesignerClass = "SuitFacebookPopup";
    static constexpr int kTypeConnect = 1;
    static constexpr int kTypeObtained = 2;

    // Read from its designer file, not yet shown; null (logged) when the
    // file gives none.
    static SuitFacebookPopup* createPopup();
    static SuitFacebookPopup* create();

    SuitFacebookPopup() = default;
    ~SuitFacebookPopup() override;

    // Before the popup is shown; types other than 1 and 2 keep the designer's face.
    void setTypeEvent(int type);
    int getTypeEvent() const { return typeEvent; }

    void onEnter() override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    void connectionFacebook(pf::Ref* sender, pf::ControlEvent event);
    void acceptSuit(pf::Ref* sender, pf::ControlEvent event);
    void closePopupSuit(pf::Ref* sender, pf::ControlEvent event);

    pf::LabelTTF* getTitleLbl() const { return titleLbl; }
    pf::LabelTTF* getTitleShadowLbl() const { return titleShadowLbl; }
    pf::LabelTTF* getDescriptionLbl() const { return descriptionLbl; }
    pf::Node* getPushContainer() const { return pushContainer; }
    pf::Node* getGetContainer() const { return getContainer; }
    pf::ControlButton* getBtClose() const { return btClose; }
    pf::ControlButton* getBtOk() const { return btOk; }
    pf::ControlButton* getBtFacebook() const { return btFacebook; }

private:
    pf::LabelTTF* titleLbl = nullptr;
    pf::LabelTTF* titleShadowLbl = nullptr;
    pf::LabelTTF* descriptionLbl = nullptr;
    pf::Node* pushContainer = nullptr;
    pf::Node* getContainer = nullptr;
    pf::ControlButton* btClose = nullptr;
    pf::ControlButton* btOk = nullptr;
    pf::ControlButton* btFacebook = nullptr;
    int typeEvent = 0;
};
