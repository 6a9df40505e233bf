/*
 * Builds the costume popup from its designer file and gives it one of two faces, connect or
 * obtained. Reading the layout binds the named nodes and button handlers to the popup;
 * setTypeEvent then shows the matching container and fills in the texts, and onEnter applies the
 * fonts. From there a button starts the social login, opens the costume shop or just closes the
 * popup. The nodes are bound by name and may be null, so most uses check them first.
 */
#include "Scenes/Popup/SuitFacebookPopup.h"

#include "App/BSoundManager.h"
#include "Social/FacebookManager.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/Popup/SuitFacebookPopupLoader.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

// The loader has to be registered before the file is read, because the reader finds the class to
// build by its name in the library. The cast gives null both when the file yields nothing and when
// its root is of another class, so one check covers the two cases.
SuitFacebookPopup* SuitFacebookPopup::createPopup()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, SuitFacebookPopupLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<SuitFacebookPopup*>(root);
    if (!popup) kz::log("SuitFacebookPopup: %s gave no costume popup", kDesignerFile);
    return popup;
}

// Makes a bare popup without reading the layout: its node members stay null until onAssignMember
// fills them.
SuitFacebookPopup* SuitFacebookPopup::create()
{
    auto* popup = new SuitFacebookPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Gives back the references held on the bound nodes; a member the layout never named is still null
// here.
SuitFacebookPopup::~SuitFacebookPopup()
{
    pf::safeRelease(titleLbl);
    pf::safeRelease(titleShadowLbl);
    pf::safeRelease(descriptionLbl);
    pf::safeRelease(pushContainer);
    pf::safeRelease(getContainer);
    pf::safeRelease(btClose);
    pf::safeRelease(btOk);
    pf::safeRelease(btFacebook);
}

bool SuitFacebookPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // The strings must match the member names in the designer file exactly. Renaming one on one
    // side only leaves that pointer null.
    PF_BIND_MEMBER(this, "titleLbl", pf::LabelTTF, titleLbl)
    PF_BIND_MEMBER(this, "titleShadowLbl", pf::LabelTTF, titleShadowLbl)
    PF_BIND_MEMBER(this, "descriptionLbl", pf::LabelTTF, descriptionLbl)
    PF_BIND_MEMBER(this, "push_container", pf::Node, pushContainer)
    PF_BIND_MEMBER(this, "get_container", pf::Node, getContainer)
    PF_BIND_MEMBER(this, "btClose", pf::ControlButton, btClose)
    PF_BIND_MEMBER(this, "btOk", pf::ControlButton, btOk)
    PF_BIND_MEMBER(this, "btFacebook", pf::ControlButton, btFacebook)
    return false;
}

// Names not listed here go to the base class, so the handlers it resolves itself keep working.
pf::SEL_ControlHandler SuitFacebookPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "connectionFacebook", SuitFacebookPopup::connectionFacebook)
    PF_BIND_CONTROL_SELECTOR(this, "acceptSuit", SuitFacebookPopup::acceptSuit)
    PF_BIND_CONTROL_SELECTOR(this, "closePopupSuit", SuitFacebookPopup::closePopupSuit)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void SuitFacebookPopup::setTypeEvent(int type)
{
    // Stored before the type is checked, so getTypeEvent reports even a type that changes nothing
    // on screen.
    typeEvent = type;
    if (type != kTypeConnect && type != kTypeObtained) return;

    // Type 2 makes this false: the push container is hidden, the get container shown, and btOk is
    // the button prepared below.
    const bool connect = type == kTypeConnect;
    if (pushContainer) pushContainer->setVisible(connect);
    if (getContainer) getContainer->setVisible(!connect);
    const std::string title = SocialUi::translation("ITEM_MUSKETEER_TITLE");
    if (titleLbl) titleLbl->setString(title);
    if (titleShadowLbl) titleShadowLbl->setString(title);
    if (descriptionLbl)
        descriptionLbl->setString(SocialUi::translation(connect ? "FBCOSTUME_UNLOCK_POPUP_PUSH_DESCRIPTION"
                                                                : "FBCOSTUME_UNLOCK_POPUP_SUCCESS_DESCRIPTION"));
    // Only the button of the chosen face gets its title and touch priority; the other one belongs
    // to the container just hidden.
    pf::ControlButton* button = connect ? btFacebook : btOk;
    if (button)
        button->setTitleForState(SocialUi::spaced(connect ? "FBCONNECT_BUTTON" : "BUTTON_OK"), pf::kControlStateNormal);
    SocialUi::setTouchPriority(button, SocialUi::kControlPriority);
}

void SuitFacebookPopup::onEnter()
{
    kz::KZPopup::onEnter();
    SocialUi::setFont(titleLbl);
    SocialUi::setFont(titleShadowLbl);
    if (btOk) btOk->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
    if (btFacebook) btFacebook->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
    // The close button serves both faces, so its priority is raised here and does not depend on
    // the type.
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
}

void SuitFacebookPopup::connectionFacebook(pf::Ref*, pf::ControlEvent)
{
    // Offline the alert shows and the popup stays, so the player can retry.
    if (!SocialUi::checkNetwork()) return;
    BSoundManager::sharedSoundManager()->onClick();
    // The popup closes right after the login is asked for and does not look at its outcome.
    FacebookManager::sharedFacebookManager()->login();
    closePopup();
}

void SuitFacebookPopup::acceptSuit(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    // The conflict popup stays allowed here, unlike from the dog house.
    if (SuitShopLayer* shop = SuitShopLayer::createSuitShopLayer())
        shop->appearInView(pf::Director::shared()->getRunningScene());
    closePopup();
}

void SuitFacebookPopup::closePopupSuit(pf::Ref*, pf::ControlEvent)
{
    closePopup();
}
