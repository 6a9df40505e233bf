/*
 * Shows one line of the settings table and handles its on/off button. refreshCell stores the type,
 * sets the texts and icon for it and ends in refreshButton, which picks the visible button and
 * reads the current state from the sound manager or the Facebook session. A tap goes to
 * activateAction, which switches the sound and calls refreshButton again. The shared state is
 * settingType and state, so refreshCell has to run before the button means anything.
 */
#include "Scenes/Cells/SettingsCell.h"

#include "Services/BCloudConnector.h"
#include "App/BSoundManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "facebook/KZFacebookConnector.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Scale9Sprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

namespace {

void show(pf::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

// Asked anew on each refresh, so the row follows a login or logout that happened elsewhere once it
// is refreshed.
bool loggedIn()
{
    return kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen();
}

// A picture that does not load leaves the button's present background for that state. button must
// not be null; refreshButton checks it before calling.
void setBackgrounds(pf::ControlButton* button, const char* normal, const char* selected)
{
    if (pf::Scale9Sprite* off = pf::Scale9Sprite::create(normal))
        button->setBackgroundSpriteForState(off, pf::kControlStateNormal);
    if (pf::Scale9Sprite* on = pf::Scale9Sprite::create(selected))
        button->setBackgroundSpriteForState(on, pf::kControlStateSelected);
}

} // namespace

SettingsCell* SettingsCell::create()
{
    return pf::createAutoreleased<SettingsCell>();
}

// Releases the bound nodes. The connection picture is missing here because it is a plain child,
// held by the row's child list.
SettingsCell::~SettingsCell()
{
    pf::safeRelease(bg);
    pf::safeRelease(btActivation);
    pf::safeRelease(btLoginFb);
    pf::safeRelease(btFb);
    pf::safeRelease(btTwitter);
    pf::safeRelease(imgIcon);
    pf::safeRelease(info1Lbl);
    pf::safeRelease(info2Lbl);
    pf::safeRelease(nameSetting);
}

// This setter and the ones below go through assignRetained, so that the member holds a reference
// for the destructor to release.
void SettingsCell::setBg(pf::LayerColor* layer)
{
    pf::assignRetained(bg, layer);
}
void SettingsCell::setBtActivation(pf::ControlButton* button)
{
    pf::assignRetained(btActivation, button);
}
void SettingsCell::setBtLoginFb(pf::ControlButton* button)
{
    pf::assignRetained(btLoginFb, button);
}
void SettingsCell::setBtFb(pf::ControlButton* button)
{
    pf::assignRetained(btFb, button);
}
void SettingsCell::setBtTwitter(pf::ControlButton* button)
{
    pf::assignRetained(btTwitter, button);
}
void SettingsCell::setImgIcon(pf::Sprite* sprite)
{
    pf::assignRetained(imgIcon, sprite);
}
void SettingsCell::setInfo1Lbl(pf::LabelTTF* label)
{
    pf::assignRetained(info1Lbl, label);
}
void SettingsCell::setInfo2Lbl(pf::LabelTTF* label)
{
    pf::assignRetained(info2Lbl, label);
}
void SettingsCell::setNameSetting(pf::LabelTTF* label)
{
    pf::assignRetained(nameSetting, label);
}

bool SettingsCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "bg", pf::LayerColor, bg)
    PF_BIND_MEMBER(this, "btActivation", pf::ControlButton, btActivation)
    PF_BIND_MEMBER(this, "btLoginFb", pf::ControlButton, btLoginFb)
    PF_BIND_MEMBER(this, "btFb", pf::ControlButton, btFb)
    PF_BIND_MEMBER(this, "btTwitter", pf::ControlButton, btTwitter)
    PF_BIND_MEMBER(this, "imgIcon", pf::Sprite, imgIcon)
    PF_BIND_MEMBER(this, "info1Lbl", pf::LabelTTF, info1Lbl)
    PF_BIND_MEMBER(this, "info2Lbl", pf::LabelTTF, info2Lbl)
    PF_BIND_MEMBER(this, "nameSetting", pf::LabelTTF, nameSetting)
    return false;
}

pf::SEL_MenuHandler SettingsCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

// One handler serves whichever controls the designer file wires to this name; it goes by
// settingType and not by the sender.
pf::SEL_ControlHandler SettingsCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "activateAction", SettingsCell::activateAction)
    return nullptr;
}

void SettingsCell::onEnter()
{
    pf::TableViewCell::onEnter();
    // These two get their font here, while btFb gets its font in refreshButton together with its
    // title.
    if (btActivation) btActivation->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
    if (btLoginFb) btLoginFb->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
    for (pf::ControlButton* button : {btActivation, btLoginFb, btFb, btTwitter})
        SocialUi::setTouchPriority(button, SocialUi::kControlPriority);
}

// Found by tag instead of a member, so it is null until the first refresh as a cloud row has
// created it.
pf::Sprite* SettingsCell::getConnectionSprite() const
{
    return dynamic_cast<pf::Sprite*>(getChildByTag(kConnectionTag));
}

// Parity 1 gives white and any other value, 0 included, turquoise.
void SettingsCell::setBackgroundColor(int parity)
{
    if (bg) bg->setColor(parity == 1 ? SocialUi::kWhite : SocialUi::kTurquoise);
}

// Can be called repeatedly on the same row with different types. Both info labels are hidden first
// because only the cloud type uses them and a reused row may still show them.
void SettingsCell::refreshCell(SettingsType type)
{
    show(info1Lbl, false);
    show(info2Lbl, false);
    settingType = type;
    // Hidden and not removed for other types, so a row that turns back into a cloud row can use
    // the same picture again.
    if (pf::Sprite* connection = getConnectionSprite()) connection->setVisible(type == kSettingsCloud);
    switch (type) {
    case kSettingsEffects:
        if (nameSetting) nameSetting->setString(SocialUi::translation("OPTIONS_EFFECTS"));
        HomeUi::setPicture(imgIcon, "img-icon-sound.png");
        break;
    case kSettingsMusic:
        if (nameSetting) nameSetting->setString(SocialUi::translation("OPTIONS_MUSIC"));
        HomeUi::setPicture(imgIcon, "img-icon-music.png");
        break;
    case kSettingsFanPage:
        if (nameSetting) nameSetting->setString(SocialUi::translation("OPTIONS_FACEBOOK_FANPAGE"));
        HomeUi::setPicture(imgIcon, "img-icon-fb.png");
        break;
    // The cloud type puts two info lines, the user name and the AUID, in place of the setting's
    // name.
    case kSettingsCloud: {
        show(nameSetting, false);
        show(info1Lbl, true);
        BCloudConnector* cloud = BCloudConnector::sharedConnector();
        kz::KZCloudUserDataDocument* user = cloud ? cloud->getUserDataDocument() : nullptr;
        // Without a connector or a user document this is empty, and the second line then reads
        // just "AUID : ".
        const std::string auid = user ? user->getAUID() : std::string();
        if (info2Lbl) {
            info2Lbl->setString(kz::createWithFormat("AUID : %s", auid.c_str()));
            info2Lbl->setVisible(true);
        }
        const float s = HomeUi::scale();
        // One connection picture per row, however often the table reloads.
        pf::Sprite* connection = getConnectionSprite();
        // The tag given here is what getConnectionSprite searches for; without it each refresh
        // would add another picture on top.
        if (!connection) {
            connection = pf::Sprite::create("img-icon-connection.png");
            if (connection) addChild(connection, 0, kConnectionTag);
        }
        // If either picture is missing the layout is skipped and the labels keep their positions.
        if (connection && imgIcon) {
            connection->setScale(s);
            connection->setVisible(true);
            // Sizes are unscaled and get multiplied by s. With s = 2, an icon at x 30 and 40 wide
            // puts the picture at 30 + (40 + 2) * 2 = 114.
            connection->setPosition(pf::Point(imgIcon->getPositionX() + (imgIcon->getContentSize().width + 2.0f) * s,
                                              imgIcon->getPositionY()));
            // Half the picture's width plus a gap of 4, both scaled: from 114, with s = 2 and a
            // width of 20, the labels start at 114 + 20 + 8 = 142.
            const float x = connection->getPositionX() + (connection->getContentSize().width / 2.0f) * s + 4.0f * s;
            if (info1Lbl) info1Lbl->setPositionX(x);
            if (info2Lbl) info2Lbl->setPositionX(x);
        }
        if (info1Lbl) {
            // The label was made visible above, so it has to be hidden again without a session.
            // With a session but no user document it stays visible and empty.
            if (loggedIn()) {
                info1Lbl->setString(user ? user->getUserName() : std::string());
            } else {
                info1Lbl->setVisible(false);
            }
        }
        HomeUi::setPicture(imgIcon, "img-icon-fb.png");
        break;
    }
    default:
        break;
    }
    // Comes last because refreshButton decides by the settingType stored above.
    refreshButton();
}

// Leaves one kind of button visible: btFb for the fan page, btLoginFb for the cloud, btActivation
// for everything else. btTwitter is hidden in all cases.
void SettingsCell::refreshButton()
{
    // The fan page button opens something and has no yes or no, so this branch returns without
    // touching state.
    if (settingType == kSettingsFanPage) {
        show(btTwitter, false);
        show(btActivation, false);
        show(btLoginFb, false);
        if (btFb) {
            btFb->setVisible(true);
            btFb->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
            btFb->setTitleForState(SocialUi::spaced("OPTION_BUTTON_OPEN"), pf::kControlStateNormal);
        }
        return;
    }
    show(btTwitter, false);
    show(btFb, false);
    const bool cloud = settingType == kSettingsCloud;
    show(btLoginFb, cloud);
    show(btActivation, !cloud);
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    // Only full volume counts as on: 1.0 shows yes, while 0.5 or 0 shows no.
    if (settingType == kSettingsEffects) state = sound->getEffectsVolume() == 1.0f;
    if (settingType == kSettingsMusic) state = sound->getBackgroundMusicVolume() == 1.0f;
    if (cloud) state = loggedIn();
    // The same choice as the visibility above, so the title and backgrounds go to the button the
    // player sees.
    pf::ControlButton* button = cloud ? btLoginFb : btActivation;
    // state has been updated by now, even when there is no button to draw it on.
    if (!button) return;
    if (state) {
        button->setTitleForState(SocialUi::spaced("OPTION_BUTTON_YES"), pf::kControlStateNormal);
        setBackgrounds(button, "bt-buy-credits-off.png", "bt-buy-credits-on.png");
    } else {
        button->setTitleForState(SocialUi::spaced("OPTION_BUTTON_NO"), pf::kControlStateNormal);
        setBackgrounds(button, "bt-choice-off.png", "bt-choice-on.png");
    }
}

// The flipped state is provisional: for effects, music and cloud refreshButton reads the real
// value again, so the button shows what the sound manager or session reports. The cloud and fan
// page types switch nothing here.
void SettingsCell::activateAction(pf::Ref*, pf::ControlEvent)
{
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    // Called before the switch, so the click is requested at the volume in force when the button
    // was tapped.
    sound->onClick();
    state = !state;
    if (settingType == kSettingsEffects) {
        sound->switchEffectsVolume();
        HomeUi::addOptionsEvent(1);
    } else if (settingType == kSettingsMusic) {
        sound->switchBackgroundMusicVolume();
        HomeUi::addOptionsEvent(2);
    }
    // Has to follow the switch; run earlier, it would read the old volume and draw the old answer.
    refreshButton();
}
