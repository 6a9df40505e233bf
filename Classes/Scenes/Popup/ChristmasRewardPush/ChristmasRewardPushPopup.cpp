#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopup.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopupLoader.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/system/Clock.h"

#include <ctime>

namespace {

constexpr const char* kBooster = "mushroom1";
constexpr int kRewardFTUQuantity = 3;
constexpr int kChristmasQuantity = 20;

void setText(pf::LabelTTF* label, const std::string& text)
{
    if (label) label->setString(text);
}

// Local midnight of the day, the daylight-saving flag left to the library.
std::time_t localMidnight(std::tm day)
{
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

} // namespace

ChristmasRewardPushPopup* ChristmasRewardPushPopup::createPopup()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, ChristmasRewardPushPopupLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<ChristmasRewardPushPopup*>(root);
    if (!popup) kz::log("ChristmasRewardPushPopup: %s gave no reward popup", kDesignerFile);
    return popup;
}

ChristmasRewardPushPopup* ChristmasRewardPushPopup::create()
{
    auto* popup = new ChristmasRewardPushPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ChristmasRewardPushPopup::~ChristmasRewardPushPopup()
{
    pf::safeRelease(titleLbl);
    pf::safeRelease(titleShadowLbl);
    pf::safeRelease(descriptionLbl);
    pf::safeRelease(btAccept);
    pf::safeRelease(mushroomContainer);
    pf::safeRelease(titleShadowLblSuit);
    pf::safeRelease(titleLblSuit);
    pf::safeRelease(descriptionLblSuit);
    pf::safeRelease(shopContainer);
    pf::safeRelease(btClose);
}

bool ChristmasRewardPushPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "titleLbl", pf::LabelTTF, titleLbl)
    PF_BIND_MEMBER(this, "titleShadowLbl", pf::LabelTTF, titleShadowLbl)
    PF_BIND_MEMBER(this, "descriptionLbl", pf::LabelTTF, descriptionLbl)
    PF_BIND_MEMBER(this, "btAccept", pf::ControlButton, btAccept)
    PF_BIND_MEMBER(this, "mushroom_container", pf::Node, mushroomContainer)
    PF_BIND_MEMBER(this, "titleShadowLbl_suit", pf::LabelTTF, titleShadowLblSuit)
    PF_BIND_MEMBER(this, "titleLbl_suit", pf::LabelTTF, titleLblSuit)
    PF_BIND_MEMBER(this, "descriptionLbl_suit", pf::LabelTTF, descriptionLblSuit)
    PF_BIND_MEMBER(this, "shop_container", pf::Node, shopContainer)
    PF_BIND_MEMBER(this, "btClose", pf::ControlButton, btClose)
    return false;
}

pf::SEL_ControlHandler ChristmasRewardPushPopup::onResolveControlSelector(pf::Ref* target,
                                                                          const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "acceptReward", ChristmasRewardPushPopup::acceptReward)
    PF_BIND_CONTROL_SELECTOR(this, "closePopupSuit", ChristmasRewardPushPopup::closePopupSuit)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void ChristmasRewardPushPopup::onEnter()
{
    kz::KZPopup::onEnter();
    SocialUi::setFont(titleLbl);
    SocialUi::setFont(titleShadowLbl);
    SocialUi::setFont(titleLblSuit);
    SocialUi::setFont(titleShadowLblSuit);
    if (btAccept) btAccept->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);

    switch (popupType) {
    case kTypeRewardFTU:
        showReward("POPUP_FTU_CHAMPIBOOST", "POPUP_REWARD_FTU_DESCRIPTION");
        break;
    case kTypeChristmas:
        showReward("POPUP_XMAS2013_TITLE", "POPUP_XMAS2013_DESCRIPTION");
        break;
    case kTypeOutfits:
        if (mushroomContainer) mushroomContainer->removeFromParent();
        if (shopContainer) shopContainer->setVisible(true);
        setText(titleLblSuit, SocialUi::translation("OUTFITS_HOME_POPUP_TITLE"));
        setText(titleShadowLblSuit, SocialUi::translation("OUTFITS_HOME_POPUP_TITLE"));
        setText(descriptionLblSuit, SocialUi::translation("OUTFITS_HOME_POPUP_DESCRIPTION"));
        SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
        break;
    default:
        break;
    }
}

void ChristmasRewardPushPopup::showReward(const char* titleKey, const char* descriptionKey)
{
    if (mushroomContainer) mushroomContainer->setVisible(true);
    if (shopContainer) shopContainer->setVisible(false);
    const std::string title = SocialUi::translation(titleKey);
    setText(titleLbl, title);
    setText(titleShadowLbl, title);
    setText(descriptionLbl, SocialUi::translation(descriptionKey));
    // Served before the popup's own swallowing registration.
    SocialUi::setTouchPriority(btAccept, SocialUi::kControlPriority);
    if (btAccept) btAccept->setTitleForState(SocialUi::spaced("POPUP_XMAS2013_BUTTON"), pf::kControlStateNormal);
}

void ChristmasRewardPushPopup::acceptReward(pf::Ref*, pf::ControlEvent)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    // The flag goes in before giveMushroom saves, so one write holds both:
    // a kill between two writes would pay the reward twice.
    if (popupType == kTypeRewardFTU) {
        document->setHasBeenRewardedSuccesFTU(true);
        ItemsManager::sharedItemsManager()->giveMushroom(kBooster, kRewardFTUQuantity);
    } else if (popupType == kTypeChristmas) {
        document->setHasBeenRewardedChristmas2013(true);
        ItemsManager::sharedItemsManager()->giveMushroom(kBooster, kChristmasQuantity);
    }
    if (popupType == kTypeRewardFTU || popupType == kTypeChristmas) document->save();
    closePopup();
}

void ChristmasRewardPushPopup::closePopupSuit(pf::Ref*, pf::ControlEvent)
{
    closePopup();
}

bool ChristmasRewardPushPopup::shouldPushOnHomeRewardFTU()
{
    BGameManager* game = BGameManager::sharedBManager();
    return !BGameSaveDocument::sharedDocument()->getHasBeenRewardedSuccesFTU() && game->getFtuIsCompleted() &&
           game->getLevel() == 2;
}

bool ChristmasRewardPushPopup::shouldPushOnHome()
{
    BGameManager* game = BGameManager::sharedBManager();
    if (!game->getFtuIsCompleted()) return false;
    if (game->getDayCountSinceFirstTimeSave() != 0) return false;
    if (BGameSaveDocument::sharedDocument()->getHasBeenRewardedChristmas2013()) return false;

    const std::time_t now = pf::sys::time(nullptr);
    std::tm today{};
    if (!localtime_r(&now, &today)) return false;
    std::tm giftDay{};
    giftDay.tm_year = 2013 - 1900;
    giftDay.tm_mon = 11;
    giftDay.tm_mday = 23;
    return localMidnight(today) == localMidnight(giftDay);
}
