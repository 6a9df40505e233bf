/*
 * Declares a table row that takes its nodes and its button's selector from the designer and
 * reports taps to a Delegate. The texts and the gift display are handled by FacebookConnectionUi,
 * which works on the private members here. The row does not touch the social session:
 * setHasLostConnection changes just what is shown.
 */
#pragma once
// The results strip's small social-login row (a table row)
// shown while the social session is closed: the gift, the text and the connect button.
// Built from "FacebookConnectionCellMini.ccbi".

#include "Scenes/Cells/FacebookConnectionUi.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"

namespace pf {
class LabelTTF;
class Menu;
class Sprite;
} // namespace pf

class FacebookConnectionCellMini : public pf::TableViewCell, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    // Implemented by whoever should start the login when the button is tapped.
    class Delegate {
    public:
        virtual void FacebookConnectionCellMini_connectToFb(FacebookConnectionCellMini* cell) = 0;

    protected:
        // Protected and not virtual, so a delegate can't be deleted through this interface; the
        // row does not own it.
        ~Delegate() = default;
    };

    static constexpr const char* kDesignerFile = "FacebookConnectionCellMini.ccbi";
    static constexpr const char* kDesignerClass = "FacebookConnectionCellMini";
    // The shared enter reads this as Cell::kGiftAmount and shows it as " 20". A row class used
    // with that template needs a constant of this name.
    static constexpr int kGiftAmount = 20;

    static FacebookConnectionCellMini* create();

    FacebookConnectionCellMini();
    ~FacebookConnectionCellMini() override;

    virtual pf::LabelTTF* getInfoFbLbl() const { return infoFbLbl; }
    virtual void setInfoFbLbl(pf::LabelTTF* node);
    virtual pf::LabelTTF* getNbCreditsLbl() const { return nbCreditsLbl; }
    virtual void setNbCreditsLbl(pf::LabelTTF* node);
    virtual pf::LabelTTF* getFreeWordLbl() const { return freeWordLbl; }
    virtual void setFreeWordLbl(pf::LabelTTF* node);
    virtual pf::LabelTTF* getTitleconnectionWordLbl() const { return titleconnectionWordLbl; }
    virtual void setTitleconnectionWordLbl(pf::LabelTTF* node);
    virtual pf::Node* getViewCredits() const { return viewCredits; }
    virtual void setViewCredits(pf::Node* node);
    virtual pf::Node* getBackgroundNode() const { return backgroundNode; }
    virtual void setBackgroundNode(pf::Node* node);
    virtual pf::Sprite* getBackground() const { return background; }
    virtual void setBackground(pf::Sprite* node);
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    // Not retained: the delegate must outlive the row or be cleared with null before it goes.
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    Delegate* getDelegate() const { return m_delegate; }
    void connectToFbAction(pf::Ref* sender);
    void setHasLostConnection(bool lost);
    // Gives the value last passed to setHasLostConnection, and false before the first call.
    bool getHasLostConnection() const { return hasLostConnection; }

    pf::Sprite* getImgBones() const { return imgBones; }
    pf::Menu* getBtFacebookConnection() const { return btFacebookConnection; }

private:
    // The shared template reads and writes the members below by name, so renaming one means
    // renaming it there and in the larger row too.
    friend class FacebookConnectionUi<FacebookConnectionCellMini>;

    pf::LabelTTF* infoFbLbl = nullptr;
    pf::LabelTTF* nbCreditsLbl = nullptr;
    pf::LabelTTF* freeWordLbl = nullptr;
    pf::LabelTTF* titleconnectionWordLbl = nullptr;
    pf::Node* viewCredits = nullptr;
    pf::Node* backgroundNode = nullptr;
    pf::Sprite* background = nullptr;
    // This menu and imgBones have no setter; they are filled through onAssignMember.
    pf::Menu* btFacebookConnection = nullptr;
    pf::Sprite* imgBones = nullptr;
    Delegate* m_delegate = nullptr;
    bool hasLostConnection = false;
};
