/*
 * Shows one way of earning free coins and carries it out when its button is tapped. displayCell
 * looks the kind up in a fixed table, turns on one of the two buttons and passes texts and images
 * to refreshCell. onOpenOffer later acts on the kind and coins left by that call. The social kinds
 * pay once: a flag per network in BGameManager is set on the first tap, and socialFlag reads it
 * both for drawing the row and for the tap.
 */
#include "Scenes/Cells/FreeCreditsCell.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "KZFormat.h"
#include "KZPopup.h"
#include "Economy/ListenerManager.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Scale9Sprite.h"
#include "tapjoy/KZTapJoyManager.h"

namespace {
const pf::Color3B kWhite(255, 255, 255);
const pf::Color3B kTurquoise(180, 242, 236);
// Used both for the amount shown and for the payment in onOpenOffer, so the two can't drift apart.
constexpr int kSocialCoins = 2000;

struct Kind {
    // Chooses btOpenOfferWithIcon instead of btOpenOffer.
    bool withIcon;
    // With 0, refreshCell leaves the title alone and displayCell has to write it.
    int coins;
    const char* picture;
    const char* description;
    // Stem of the image names: "bt-freecredit-video" becomes "bt-freecredit-video-off.png" and
    // "bt-freecredit-video-on.png".
    const char* buttonImage;
    const char* buttonText; // translation key, or null
    const char* url;        // translation key of the page, or null
};

// Indexed directly by the FreeCreditCell value, so the entries must keep the order of that enum.
// An entry left out at the end would still compile and be filled with null pointers.
const Kind kKinds[FreeCreditsCell::kKindCount] = {
    {true, 0, "img-coin-4.png", "FREECREDITS_OFFERS_DESCRIPTION", "bt-freecredit-tapjoy", "FREECREDITS_OFFERS_BUTTON",
     nullptr},
    {true, 200, "img-coin-2.png", "FREECREDITS_VIDEO_DESCRIPTION", "bt-freecredit-video", "FREECREDITS_VIDEO_BUTTON",
     nullptr},
    {false, kSocialCoins, "img-coin-3.png", "FREECREDITS_FBLIKE_DESCRIPTION", "bt-freecredit-facebook", nullptr,
     "FREECREDITS_FBLIKE_URL"},
    {false, kSocialCoins, "img-coin-3.png", "FREECREDITS_TWITTER_DESCRIPTION", "bt-freecredit-twitter", nullptr,
     "FREECREDITS_TWITTER_URL"},
    {false, kSocialCoins, "img-coin-3.png", "FREECREDITS_GPLUS_DESCRIPTION", "bt-freecredit-googleplus", nullptr,
     "FREECREDITS_GPLUS_URL"},
};
} // namespace

FreeCreditsCell::FreeCreditsCell() = default;

FreeCreditsCell::~FreeCreditsCell()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(bg);
    pf::safeRelease(btOpenOffer);
    pf::safeRelease(btOpenOfferWithIcon);
    pf::safeRelease(titleCredits);
    pf::safeRelease(descriptionTxt);
    pf::safeRelease(rewardImg);
    pf::safeRelease(cocheLink);
}

bool FreeCreditsCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "bg", pf::LayerColor, bg)
    PF_BIND_MEMBER(this, "btOpenOffer", pf::ControlButton, btOpenOffer)
    PF_BIND_MEMBER(this, "btOpenOfferWithIcon", pf::ControlButton, btOpenOfferWithIcon)
    PF_BIND_MEMBER(this, "titleCredits", pf::LabelTTF, titleCredits)
    PF_BIND_MEMBER(this, "descriptionTxt", pf::LabelTTF, descriptionTxt)
    PF_BIND_MEMBER(this, "rewardImg", pf::Sprite, rewardImg)
    PF_BIND_MEMBER(this, "cocheLink", pf::Sprite, cocheLink)
    return false;
}

pf::SEL_ControlHandler FreeCreditsCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "onOpenOffer", FreeCreditsCell::onOpenOffer)
    return nullptr;
}

pf::SEL_MenuHandler FreeCreditsCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void FreeCreditsCell::onEnter()
{
    pf::TableViewCell::onEnter();
    for (pf::ControlButton* button : {btOpenOffer, btOpenOfferWithIcon}) {
        if (!button) continue;
        button->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
        // Puts the row's buttons on the same touch level as the popup's menus.
        button->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    }
    if (titleCredits) titleCredits->setFontName(shopui::kFont);
}

// Returns whether the current kind is a social one and, if so, puts into flag whether it has been
// used. For the other kinds flag is not written, so callers set it to false first.
bool FreeCreditsCell::socialFlag(bool& flag) const
{
    BGameManager* rules = BGameManager::sharedBManager();
    switch (m_kind) {
    case kFreeCreditCellFacebook:
        flag = rules->getasFacebook();
        return true;
    case kFreeCreditCellTwitter:
        flag = rules->getasTwitter();
        return true;
    case kFreeCreditCellGoogle:
        flag = rules->getasGoogle();
        return true;
    default:
        return false;
    }
}

void FreeCreditsCell::displayCell(FreeCreditCell kind)
{
    // Refused before anything is stored, so a bad value reaches neither m_kind nor the index into
    // kKinds.
    if (kind < 0 || kind >= kKindCount) {
        kz::log("FreeCreditsCell: no free-coins kind %d", static_cast<int>(kind));
        return;
    }
    m_kind = kind;
    m_coins = 0;
    if (titleCredits) titleCredits->setVisible(true);
    // Both buttons are switched off before one is switched on, since a reused row may have shown
    // the other. refreshCell depends on this, because it finds the button to dress by its
    // visibility.
    for (pf::ControlButton* button : {btOpenOffer, btOpenOfferWithIcon}) {
        if (!button) continue;
        button->setTouchEnabled(false);
        button->setVisible(false);
    }
    if (cocheLink) cocheLink->setVisible(false);
    const Kind& k = kKinds[kind];
    if (pf::ControlButton* button = k.withIcon ? btOpenOfferWithIcon : btOpenOffer) {
        button->setTouchEnabled(true);
        button->setVisible(true);
    }
    // The table has 0 coins for the offers, so refreshCell does not overwrite this text.
    if (kind == kFreeCreditCellOffers && titleCredits) titleCredits->setString(" 400");
    // Both strings are kept in locals because refreshCell receives pointers into them.
    const std::string description = shopui::translate(k.description);
    const std::string text = k.buttonText ? shopui::translate(k.buttonText) : std::string();
    refreshCell(k.coins, k.picture, description.c_str(), k.buttonImage, k.buttonText ? text.c_str() : nullptr);
    bool flag = false;
    // A used social row gets its mark and a faded button, 102 of 255 being 40 percent opacity.
    // Social kinds have no icon button, so btOpenOffer is the one to fade.
    if (socialFlag(flag) && flag) {
        if (cocheLink) cocheLink->setVisible(true);
        if (btOpenOffer) btOpenOffer->setOpacity(102);
    }
}

void FreeCreditsCell::refreshCell(int coins, const char* picture, const char* description, const char* buttonImage,
                                  const char* buttonText)
{
    // Kept for onOpenOffer, which passes it to the ad player for the video kind.
    m_coins = coins;
    if (coins > 0 && titleCredits) titleCredits->setString(kz::createWithFormat(" %d", coins));
    if (descriptionTxt) descriptionTxt->setString(description ? description : "");
    if (rewardImg && picture)
        if (pf::Sprite* source = pf::Sprite::create(picture)) rewardImg->setTexture(source->getTexture());
    // Falls back to the icon button when the plain one is hidden or absent; the result may still
    // be null.
    pf::ControlButton* shown = btOpenOffer && btOpenOffer->isVisible() ? btOpenOffer : btOpenOfferWithIcon;
    if (shown && buttonImage) {
        const std::string off = kz::createWithFormat("%s-off.png", buttonImage);
        const std::string on = kz::createWithFormat("%s-on.png", buttonImage);
        // Normal and disabled use the same "off" image, but each state gets its own sprite. Where
        // an image can't be loaded, that state keeps its former background.
        if (pf::Scale9Sprite* normal = pf::Scale9Sprite::create(off))
            shown->setBackgroundSpriteForState(normal, pf::kControlStateNormal);
        if (pf::Scale9Sprite* highlighted = pf::Scale9Sprite::create(on))
            shown->setBackgroundSpriteForState(highlighted, pf::kControlStateHighlighted);
        if (pf::Scale9Sprite* disabled = pf::Scale9Sprite::create(off))
            shown->setBackgroundSpriteForState(disabled, pf::kControlStateDisabled);
    }
    // A null text becomes an empty title on both buttons, which clears what another kind may have
    // left there.
    const std::string title = buttonText ? kz::createWithFormat("%s", buttonText) : std::string();
    for (pf::ControlButton* button : {btOpenOffer, btOpenOfferWithIcon})
        if (button) button->setTitleForState(title, pf::kControlStateNormal);
}

void FreeCreditsCell::setBackgroundColor(int odd)
{
    // The value 1 means white; other values, 0 among them, mean turquoise.
    if (bg) bg->setColor(odd == 1 ? kWhite : kTurquoise);
}

void FreeCreditsCell::onOpenOffer(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    BGameManager* rules = BGameManager::sharedBManager();
    switch (m_kind) {
    case kFreeCreditCellOffers:
        kz::KZTapJoyManager::sharedManager()->showOffers();
        shopui::addSpecialPurchaseEvent(1);
        break;
    case kFreeCreditCellVideo:
        // For the video kind this is the 200 from the table, stored by refreshCell.
        ListenerManager::sharedListenerManager()->playAdIfAvailable(m_coins);
        shopui::addSpecialPurchaseEvent(2);
        break;
    default: {
        bool flag = false;
        // Leaves the switch, not the method: for a network already used nothing is paid, but the
        // flags below are still passed on and saved.
        if (!socialFlag(flag) || flag) break;
        // The check above must stay in front of this line, because the offers and video entries
        // have a null url.
        kz::KZNetworkManager::sharedManager()->openURL(shopui::translate(kKinds[m_kind].url));
        // Coins and flag change in the same pass, so the next tap finds the flag set and pays
        // nothing.
        rules->addCoins(kSocialCoins);
        if (m_kind == kFreeCreditCellFacebook) rules->setasFacebook(true);
        if (m_kind == kFreeCreditCellTwitter) rules->setasTwitter(true);
        if (m_kind == kFreeCreditCellGoogle) rules->setasGoogle(true);
        if (cocheLink) cocheLink->setVisible(true);
        if (btOpenOffer) btOpenOffer->setOpacity(102);
        // Continues the numbers 1 and 2 used above: Facebook, at table index 2, reports 3, and
        // Google, at index 4, reports 5.
        shopui::addSpecialPurchaseEvent(static_cast<unsigned int>(m_kind) + 1);
        break;
    }
    }
    // Reached by each kind after the switch. It comes after the flags are set, and save runs last
    // so that new coins and flags are stored together.
    rules->modifLinkSocialNetwork(rules->getasFacebook(), rules->getasTwitter(), rules->getasGoogle());
    rules->save();
}
