#pragma once
// The popup the cloud client shows when the player must choose between the
// local save and the one found in the cloud: a designer-built layer with the
// two saves' areas and three buttons, each posting the notification the
// client answers, then removing the popup. Blocks every touch under it.

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/scene/Layer.h"

#include <climits>
#include <string>

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
} // namespace pf

namespace kz {

class KZCloudConflictPopup : public pf::Layer, public pf::SelectorResolver, public pf::MemberAssigner {
public:
    static const char* const kUseLocalDataNotification;
    static const char* const kUseDistantDataNotification;
    static const char* const kCloseNotification;
    static constexpr const char* kDesignerFile = "CloudConflictPopup.ccbi";
    static constexpr const char* kDesignerClass = "CloudConflictPopup";
    // The buttons one step more urgent than the popup, which blocks the rest.
    static constexpr int kTouchPriority = INT_MIN + 2;
    static constexpr int kButtonTouchPriority = INT_MIN + 1;

    KZCloudConflictPopup();
    ~KZCloudConflictPopup() override;

    static void setIsPopupDisplayed(bool displayed);
    static bool getIsPopupDisplayed();

    // Succeeds even when the designer file gives no node.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(pf::Touch* touch) override;

    virtual pf::Layer* getLocalContent() const;
    virtual pf::Layer* getDistantContent() const;
    virtual pf::LabelTTF* getPopupTitle() const;
    virtual pf::Menu* getCloseMenu() const;
    virtual pf::ControlButton* getUseLocalButton() const;
    virtual pf::ControlButton* getUseDistantButton() const;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    virtual void useLocal();
    virtual void useDistant();
    virtual void closePopup();

private:
    // Designer handlers carry a sender (and an event); the actions take none.
    void closePopupFromMenu(pf::Ref* sender);
    void useLocalFromButton(pf::Ref* sender, pf::ControlEvent event);
    void useDistantFromButton(pf::Ref* sender, pf::ControlEvent event);

    static bool s_isPopupDisplayed;

    pf::Layer* localContent = nullptr;
    pf::Layer* distantContent = nullptr;
    pf::LabelTTF* popupTitle = nullptr;
    pf::Menu* closeMenu = nullptr;
    pf::ControlButton* useLocalButton = nullptr;
    pf::ControlButton* useDistantButton = nullptr;
};

} // namespace kz
