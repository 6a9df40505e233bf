#pragma once
// Yes / no popup for a lost social session. Nothing opens it yet; it reads
// "btYes" and "btNo" from whatever designer file shows it.

#include "KZPopup.h"

namespace pf {
class ControlButton;
} // namespace pf

class FacebookLostPopup : public kz::KZPopup {
public:
    static FacebookLostPopup* create();

    FacebookLostPopup() = default;
    ~FacebookLostPopup() override;

    virtual pf::ControlButton* getBtYes() const { return btYes; }
    virtual void setBtYes(pf::ControlButton* button);
    virtual pf::ControlButton* getBtNo() const { return btNo; }
    virtual void setBtNo(pf::ControlButton* button);

    void onEnter() override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    void continueYesAction(pf::Ref* sender, pf::ControlEvent event);
    void continueNoAction(pf::Ref* sender, pf::ControlEvent event);

private:
    pf::ControlButton* btYes = nullptr;
    pf::ControlButton* btNo = nullptr;
};
