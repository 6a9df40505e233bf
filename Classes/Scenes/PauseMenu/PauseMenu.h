#pragma once
// The menu over a paused run, read from "PauseMenu.ccbi": resume, retry, the
// missions tab, the help tab and the sound and music toggles. It swallows
// every touch inside it so the run beneath gets none; the run itself is
// paused and resumed by the game rules.

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/scene/Layer.h"

#include <climits>

namespace pf {
class Menu;
class MenuItemImage;
class ScrollView;
} // namespace pf

class MissionsView;

class PauseMenu : public pf::Layer, public pf::SelectorResolver, public pf::MemberAssigner {
public:
    static constexpr const char* kDesignerFile = "PauseMenu.ccbi";
    static constexpr int kTouchPriority = INT_MIN + 2;
    static constexpr int kMenuTouchPriority = INT_MIN + 1;

    static PauseMenu* create();
    // The menu read for that owner (the running scene), not yet added
    // anywhere; null, with the reader's log line, when the file gives none.
    static PauseMenu* createPauseMenu(pf::Node* owner);

    ~PauseMenu() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(pf::Touch* touch) override;

    void leaveMenuAction(pf::Ref* sender = nullptr);
    void buttonRetryAction(pf::Ref* sender = nullptr);
    void buttonMissionsAction(pf::Ref* sender = nullptr);
    void buttonHelpAction(pf::Ref* sender = nullptr);
    void buttonSoundAction(pf::Ref* sender = nullptr);
    void buttonMusicAction(pf::Ref* sender = nullptr);
    void backHomeAction(pf::Ref* sender = nullptr);

    pf::MenuItemImage* getSoundButton() const { return btSound; }
    pf::MenuItemImage* getMusicButton() const { return btMusic; }
    pf::ScrollView* getScrollHelp() const { return scrollHelp; }
    MissionsView* getMissionsView() const { return missionsView; }
    pf::Menu* getMenu() const { return menu; }
    pf::Node* getMissionsContainer() const { return missionsContainer; }
    pf::Node* getHelpContainer() const { return helpContainer; }

private:
    void refreshToggles();
    void leave();

    pf::MenuItemImage* btSound = nullptr;
    pf::MenuItemImage* btMusic = nullptr;
    pf::ScrollView* scrollHelp = nullptr;
    MissionsView* missionsView = nullptr;
    pf::Menu* menu = nullptr;
    pf::Node* missionsContainer = nullptr;
    pf::Node* helpContainer = nullptr;
};
