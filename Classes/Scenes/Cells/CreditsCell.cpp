/*
 * Fills one pack row of the shop and starts the purchase behind its button. The designer's nodes
 * arrive through onAssignMember, onEnter sets fonts, the offer strip and the purchase observer,
 * and displayCell writes one pack's texts and picture before refreshCell restores colours and
 * sizes. A row can be reused for another pack, so displayCell sets its visibility choices anew
 * instead of trusting what the previous pack left. The button leads to buy, which works on the
 * pack that displayCell stored last.
 */
#include "Scenes/Cells/CreditsCell.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "KZFormat.h"
#include "KZPopup.h"
#include "KZStringUtils.h"
#include "KZUtils.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "pf/designer/LayoutReader.h"
#include "pf/events/NotificationCenter.h"

namespace {
const pf::Color3B kWhite(255, 255, 255);
const pf::Color3B kTurquoise(180, 242, 236);
const pf::Color3B kTextColour(23, 163, 153);
constexpr int kBadgeTag = 1001;

std::string amount(int value)
{
    // The format puts a space in front, so 12000 goes to addSeparatorToNumber as " 12000", with
    // groups of three parted by a space.
    return kz::addSeparatorToNumber(kz::createWithFormat(" %d", value), ' ', 3);
}
} // namespace

CreditsCell::CreditsCell() = default;

CreditsCell::~CreditsCell()
{
    // Drops the observer added in onEnter, so that the notification centre keeps no entry for a
    // row that is gone.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // These releases balance the references the row holds. m_credit is absent because setCredit
    // stores a bare pointer.
    pf::safeRelease(m_bgBetterOffer);
    pf::safeRelease(bg);
    pf::safeRelease(bgCoinDoubler);
    pf::safeRelease(titleCredits);
    pf::safeRelease(betterOffer);
    pf::safeRelease(btBuy);
    pf::safeRelease(bgImgValue);
    pf::safeRelease(subTitle);
    pf::safeRelease(containerBetterOffer);
}

bool CreditsCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // A name that none of these lines takes falls through to false.
    PF_BIND_MEMBER(this, "bg", pf::LayerColor, bg)
    PF_BIND_MEMBER(this, "bgCoinDoubler", pf::LayerGradient, bgCoinDoubler)
    PF_BIND_MEMBER(this, "titleCredits", pf::LabelTTF, titleCredits)
    PF_BIND_MEMBER(this, "betterOffer", pf::LabelTTF, betterOffer)
    PF_BIND_MEMBER(this, "btBuy", pf::ControlButton, btBuy)
    PF_BIND_MEMBER(this, "bgImgValue", pf::Sprite, bgImgValue)
    PF_BIND_MEMBER(this, "subTitle", pf::LabelTTF, subTitle)
    PF_BIND_MEMBER(this, "containerBetterOffer", pf::Node, containerBetterOffer)
    return false;
}

pf::SEL_ControlHandler CreditsCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "buy", CreditsCell::buy)
    return nullptr;
}

pf::SEL_MenuHandler CreditsCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void CreditsCell::onEnter()
{
    pf::TableViewCell::onEnter();
    if (btBuy) btBuy->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    if (titleCredits) titleCredits->setFontName(shopui::kFont);
    if (betterOffer) betterOffer->setFontName(shopui::kFont);
    // The texture has to be set before the row enters. Without it no strip is made on this entry,
    // though a later entry can still make one.
    if (containerBetterOffer && m_bgBetterOffer) {
        // Made once: a recycled row entering again only places it anew.
        const float rs = pf::LayoutReader::getResolutionScale();
        pf::Node* strip = containerBetterOffer->getChildByTag(kStripTag);
        if (!strip) {
            strip = pf::Sprite::createWithTexture(m_bgBetterOffer);
            if (strip) {
                strip->setAnchorPoint(pf::Point(0, 0));
                containerBetterOffer->addChild(strip, 0, kStripTag);
            }
        }
        if (strip) {
            // At a resolution scale of 2 the strip starts at x = 39.
            strip->setPosition(pf::Point(20 * rs - 1, 0));
            // Z-order is compared between siblings, so the label is lifted above the strip just
            // when both share this container.
            if (betterOffer && betterOffer->getParent() == containerBetterOffer)
                betterOffer->setZOrder(strip->getZOrder() + 1);
        }
    }
    shopui::raiseTouchPriority(btBuy);
    if (betterOffer) betterOffer->setString(shopui::translate("CREDITS_BESTOFFER"));
    // A purchase of another pack resets this row too, since refreshCell does not look at the
    // object it is sent.
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(CreditsCell::refreshCell),
                                                  InAppManager::kProductPurchaseSucceededNotification);
}

void CreditsCell::displayCell(InAppData* pack)
{
    // Stored before the null check: a null pack clears the old one, which turns buy into a no-op,
    // and the nodes are left as they are.
    setCredit(pack);
    if (!pack) return;
    if (titleCredits) titleCredits->setString(amount(pack->getValue()));
    if (btBuy)
        btBuy->setTitleForState(kz::createWithFormat(" %s", pack->getDisplayedPrice().c_str()),
                                pf::kControlStateNormal);
    // Hidden first, so that a row that last showed a best offer does not keep its band for an
    // ordinary pack.
    if (containerBetterOffer) containerBetterOffer->setVisible(false);
    if (betterOffer) betterOffer->setVisible(false);
    const float height = getContentSize().height;
    if (pack->getIsBestOffer()) {
        if (containerBetterOffer) containerBetterOffer->setVisible(true);
        if (betterOffer) betterOffer->setVisible(true);
        // In a row 100 high the bonus line sits at 72.8 beside the band and at 50 without it.
        if (subTitle) subTitle->setPositionY(height * 0.728f);
    } else if (subTitle) {
        subTitle->setPositionY(height / 2);
    }
    // The sprite serves just to load the texture, which then goes onto the node already placed by
    // the designer. If the image can't be loaded, the former picture stays.
    if (pf::Sprite* picture = pf::Sprite::create(kz::createWithFormat("%s.png", pack->getImg().c_str())))
        if (bgImgValue) bgImgValue->setTexture(picture->getTexture());
    if (subTitle) {
        // A bonus of zero or less hides the line. The other branch has to show it again, because
        // the pack before may have hidden it.
        if (pack->getBonus() < 1) {
            subTitle->setVisible(false);
        } else {
            subTitle->setVisible(true);
            subTitle->setString(kz::createWithFormat(" %s %s", amount(pack->getBonus()).c_str(),
                                                     shopui::translate("CREDITS_FREE").c_str()));
        }
        subTitle->setFontName(shopui::kFont);
    }
    refreshCell(nullptr);
}

// Needs no pack, so both displayCell and the purchase notification can call it. It leaves the
// visibility of the band and the bonus line as displayCell chose them.
void CreditsCell::refreshCell(pf::Ref*)
{
    if (btBuy) btBuy->setVisible(true);
    if (subTitle) subTitle->setColor(kTextColour);
    if (titleCredits) titleCredits->setColor(kTextColour);
    if (bgCoinDoubler) bgCoinDoubler->setVisible(false);
    if (bg) bg->setVisible(true);
    if (pf::Node* badge = getChildByTag(kBadgeTag)) badge->setVisible(true);
    if (titleCredits) titleCredits->setFontSize(21);
    // Without a game manager the scale counts as 1 and the size is 12; a scale of 2 gives 24. The
    // title above stays at 21 either way.
    BGameManager* rules = BGameManager::sharedBManager();
    if (subTitle) subTitle->setFontSize(12 * (rules ? rules->getScale() : 1.0f));
}

void CreditsCell::setBackgroundColor(int odd)
{
    // Compares with exactly 1, so callers pass the remainder and not the row index: row 3 passed
    // as 3 % 2 is white, passed as 3 it would be turquoise.
    if (bg) bg->setColor(odd == 1 ? kWhite : kTurquoise);
}

void CreditsCell::buy(pf::Ref*, pf::ControlEvent)
{
    if (!m_credit) return;
    kz::KZBillingManager* billing = kz::KZBillingManager::sharedManager();
    kz::KZBillingProduct* product = billing->getProductById(m_credit->getProductId());
    // An id the billing manager does not know ends in an alert, and no purchase is started.
    if (!product) {
        kz::showAlert(shopui::translate("ERROR_TITLE"), shopui::translate("ERROR_NETWORK_SHOPINAPP"), "OK");
        return;
    }
    // Set before purchase, so the source is in place by the time anything reacts to the purchase.
    m_credit->setPurchaseSource("store");
    billing->purchase(product);
}
