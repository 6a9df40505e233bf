/*
 * Declares a table row whose pieces come from a designer layout: the reader hands over named nodes
 * through onAssignMember and asks for button handlers through the two resolver methods. One class
 * serves the different kinds of row, so the table passes a SettingsType to refreshCell. The node
 * pointers start null and are filled during layout reading, which has to come before the row is
 * drawn.
 */
#pragma once
// One row of the settings screen: effects or music on/off, the fan-page
// button, or the cloud account with its id, the social user name and the
// login/logout button. Built from "SettingsCell.ccbi".

#include "Scenes/SettingsScene/SettingsType.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"

namespace pf {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
} // namespace pf

class SettingsCell : public pf::TableViewCell, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    static constexpr const char* kDesignerFile = "SettingsCell.ccbi";
    static constexpr const char* kDesignerClass = "SettingsCell";
    static constexpr int kConnectionTag = 77;

    static SettingsCell* create();

    SettingsCell() = default;
    ~SettingsCell() override;

    // The getters lend the stored pointer without passing ownership, and give null until the
    // layout has supplied the node.
    virtual pf::LayerColor* getBg() const { return bg; }
    virtual void setBg(pf::LayerColor* layer);
    virtual pf::ControlButton* getBtActivation() const { return btActivation; }
    virtual void setBtActivation(pf::ControlButton* button);
    virtual pf::ControlButton* getBtLoginFb() const { return btLoginFb; }
    virtual void setBtLoginFb(pf::ControlButton* button);
    virtual pf::ControlButton* getBtFb() const { return btFb; }
    virtual void setBtFb(pf::ControlButton* button);
    virtual pf::ControlButton* getBtTwitter() const { return btTwitter; }
    virtual void setBtTwitter(pf::ControlButton* button);
    virtual pf::Sprite* getImgIcon() const { return imgIcon; }
    virtual void setImgIcon(pf::Sprite* sprite);
    virtual pf::LabelTTF* getInfo1Lbl() const { return info1Lbl; }
    virtual void setInfo1Lbl(pf::LabelTTF* label);
    virtual pf::LabelTTF* getInfo2Lbl() const { return info2Lbl; }
    virtual void setInfo2Lbl(pf::LabelTTF* label);
    virtual pf::LabelTTF* getNameSetting() const { return nameSetting; }
    virtual void setNameSetting(pf::LabelTTF* label);
    virtual SettingsType getSettingType() const { return settingType; }
    // Stores the kind and nothing else; the visible row does not change until a refresh.
    virtual void setSettingType(SettingsType type) { settingType = type; }
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    void refreshCell(SettingsType type);
    void refreshButton();
    // 1 is white, anything else light turquoise.
    void setBackgroundColor(int parity);
    // Has the signature of a control handler, so it can be returned from onResolveControlSelector.
    void activateAction(pf::Ref* sender, pf::ControlEvent event);

    bool getState() const { return state; }
    // The cloud row's connection picture, made once and then only placed.
    pf::Sprite* getConnectionSprite() const;

private:
    pf::LayerColor* bg = nullptr;
    pf::ControlButton* btActivation = nullptr;
    pf::ControlButton* btLoginFb = nullptr;
    pf::ControlButton* btFb = nullptr;
    pf::ControlButton* btTwitter = nullptr;
    pf::Sprite* imgIcon = nullptr;
    pf::LabelTTF* info1Lbl = nullptr;
    pf::LabelTTF* info2Lbl = nullptr;
    pf::LabelTTF* nameSetting = nullptr;
    // A new row has no kind until one is set.
    SettingsType settingType = kSettingsNone;
    // Starts false and is readable through getState; the class offers no setter for it.
    bool state = false;
};
