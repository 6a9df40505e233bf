#include "Scenes/Popup/AppRatingPopup/AppRatingPopup.h"

#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "Scenes/Popup/AppRatingPopup/AppRatingPopupLoader.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "App/TranslatedFormat.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"

AppRatingPopup* AppRatingPopup::createAppRatingPopup()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, AppRatingPopupLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<AppRatingPopup*>(root);
    if (!popup) kz::log("AppRatingPopup: %s gave no rating popup", kDesignerFile);
    return popup;
}

AppRatingPopup::~AppRatingPopup()
{
    pf::safeRelease(btClose);
    pf::safeRelease(btRateApp);
    pf::safeRelease(rateDescription);
}

bool AppRatingPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "btRateApp", pf::ControlButton, btRateApp)
    PF_BIND_MEMBER(this, "rateDescription", pf::LabelTTF, rateDescription)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

pf::SEL_ControlHandler AppRatingPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "rateAppAction", AppRatingPopup::rateAppAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void AppRatingPopup::onEnter()
{
    kz::KZPopup::onEnter();
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
    if (btRateApp) {
        btRateApp->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
        if (pf::LabelTTF* title = btRateApp->getTitleLabel())
            title->enableShadow(pf::Size(0.0f, 2.0f), 255.0f, 0.0f, true);
        SocialUi::setTouchPriority(btRateApp, SocialUi::kControlPriority);
        btRateApp->setTitleForState(SocialUi::spaced("RATE_BUTTON_RATE_NOW"), pf::kControlStateNormal);
    }
    if (rateDescription) {
        SocialUi::setFont(rateDescription);
        const std::string text = TranslatedFormat::withArgs(SocialUi::translation("RATE_DESCRIPTION"),
                                                            {SocialUi::translation("GAME_TITLE")});
        rateDescription->setString(kz::createWithFormat(" %s", text.c_str()));
    }
}

void AppRatingPopup::rateAppAction(pf::Ref*, pf::ControlEvent)
{
    BimRate* rate = BimRate::getInstance();
    kz::KZNetworkManager::sharedManager()->openURL(rate->getRatingUrl());
    rate->updateRatingState(true);
    HomeUi::addPushEvent(1);
    closePopup();
}
