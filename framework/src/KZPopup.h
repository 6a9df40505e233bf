#pragma once
// Base of the designer-built popups: swallows the touches inside its box,
// announces entering and closing, and closes through its delegate or by
// removing itself. Binds the designer selector "closePopup" to closePopup().

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/scene/Layer.h"

#include <climits>
#include <string>
#include <vector>

namespace kz {

class KZPopupProtocol;

class KZPopup : public pf::Layer, public pf::SelectorResolver, public pf::MemberAssigner {
public:
    static const std::string kKZPopupOnEnterNotification;
    static const std::string kKZPopupOnCloseNotification;
    // Popups sit above menus' default priority; their menus go one lower still.
    static constexpr int kTouchPriority = INT_MIN + 2;
    static constexpr int kMenuTouchPriority = INT_MIN + 1;
    static constexpr int kZOrder = 100;

    PF_CREATE_FUNC(KZPopup)

    KZPopup();
    ~KZPopup() override;

    bool init() override;

    virtual KZPopupProtocol* getDelegate();
    virtual void setDelegate(KZPopupProtocol* delegate);

    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    virtual void closePopup();

    // Shows the popup as a child of node.
    void appearInView(pf::Node* node);

    void onEnter() override;
    bool touchBegan(pf::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    // Every popup alive, oldest first: watchers look at these instead of
    // walking a scene for them.
    static const std::vector<KZPopup*>& livePopups();

private:
    // Menu items call with a sender; the virtual closePopup takes none.
    void closePopupFromMenu(pf::Ref* sender);

    KZPopupProtocol* delegate = nullptr;
};

} // namespace kz
